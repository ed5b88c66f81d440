#pragma once
// The two lines that tell the user where they stand: the file line beside the
// path (rows, columns and how the file was read) and the summary under the
// value lists (what is chosen and what a run would save).

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/data_io.h"
#include "logic/group_selection.h"

namespace sorvane {

// What the file line shows of a loaded file.
struct FileFacts {
  std::size_t rows = 0;
  std::size_t columns = 0;
  bool workbook = false;
  std::optional<std::string> encoding;        // text tables
  std::optional<char> separator;              // text tables
  std::optional<std::string> sheet_name;      // workbooks, when the reader could tell it
  bool byte_order_mark = false;               // text tables that start with one
  std::uint64_t formulas_without_result = 0;  // workbooks: formula cells read as empty
};

FileFacts file_facts(const LoadResult& loaded);

// "1234567" -> "1,234,567".
QString grouped_number(std::size_t number);

// "700,000 行 × 13 列・Shift_JIS (Windows)・カンマ区切り" for a text table (タブ区切り,
// セミコロン区切り for the others); "シート: 売上明細・500 行 × 6 列" for a
// workbook, then 「計算結果が保存されていない数式 40 セル」 where it has such
// formulas.
QString file_info_text(const FileFacts& facts);
// What the status line adds after loading a workbook with formulas that
// hold no results (what they were read as, and what to do); empty otherwise.
QString formulas_note(const FileFacts& facts);

// Over the lists: "714,612 値", while searching "714,612 値中 12 件", and
// 「一致する値はありません」 when the search shows none; empty without values.
QString value_counts_text(std::size_t groups, std::size_t shown, const QString& search);

// The note a change of column adds to the summary when it dropped choices:
// 「列「区分」で選んでいた 3 値の選択は解除されました。」
QString dropped_choices_text(const QString& column, std::size_t dropped);

// The encoding as office users know it: "UTF-8", "UTF-8 (BOM付き)",
// "Shift_JIS (Windows)", "EUC-JP", "JIS (ISO-2022-JP)", "UTF-16"...; an
// unknown codec name as it is.
QString encoding_display_name(const std::string& codec, bool byte_order_mark);

// "選択中: 3 値・72 行 ／ 保存される行: 72 行（元 240 行）"; the saved rows as a
// run in `mode` would save them (see rows_saved).
QString choice_summary_text(const GroupSelection& selection, std::string_view mode, bool asks_beyond_groups = false);

}  // namespace sorvane
