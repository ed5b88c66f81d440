#pragma once
// Columns are identified by position: a table may carry two columns with
// the same label (`a,a`), and a choice by label alone would group or filter
// the wrong one. These name the columns for people and find them by label
// without ever picking one of several silently.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

namespace sorvane {

// The positions (0-based, ascending) of the columns whose label's text form
// is `text`.
std::vector<std::size_t> columns_labelled(const Table& df, std::string_view text);

// One name per column, in order, no two alike: a label as written where it
// is the only one of its text, else the second and later columns of a text
// get " (2)", " (3)", … (「a」「a (2)」), skipping numbers whose name another
// column already bears. A column without a header is named by its place,
// 「(3 列目・見出しなし)」; its label stays empty for every match by label.
std::vector<std::string> distinct_column_names(const std::vector<Value>& labels);

// The position of the one column labelled `text`. Throws LookupFailure
// 「列が存在しません: …」 when none is, and 「列名「a」の列が 2 つあります（1 列目・2 列目）。」
// when several are.
std::size_t column_labelled(const Table& df, std::string_view text);

}  // namespace sorvane
