#pragma once
// CSV writer: UTF-8 with a byte-order mark, comma separator, CRLF line ends,
// a header record of the column labels and no row-label column. Fields that
// hold a comma, a double quote, CR or LF are quoted with inner quotes doubled;
// text cells are written exactly as they are held, other cells in their text
// form, missing cells as empty fields.

#include <functional>
#include <string_view>

#include "table/table.h"

namespace sorvane {

class JobProgress;

// Receives the output in large chunks, in order. May throw; the writer stops.
using ByteSink = std::function<void(std::string_view chunk)>;

// Streams `table` as CSV into `sink`, one buffer at a time. With a
// progress, counts the rows written and stops with JobCancelled once it asks.
void write_csv(const Table& table, const ByteSink& sink, JobProgress* progress = nullptr);

}  // namespace sorvane
