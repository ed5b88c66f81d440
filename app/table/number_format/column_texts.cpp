/*
 * Shows the values of one table column as text in their number formats. The constructor does the
 * parsing up front: one format per cell kind, then the formats kept per cell, if there are some.
 * shown_text reads those lists, trying the cell's own format first and otherwise the format of the
 * value's kind. Whatever a format cannot show comes out in its text form.
 */
#include "table/number_format/column_texts.h"

#include "table/number_format/builtin_formats.h"

namespace sorvane {
namespace {

// The parsed format of `format`; null where it shows the text form.
std::shared_ptr<const ParsedNumberFormat> parsed_format(const NumberFormat& format) {
  // A code of its own wins over the built-in id, which is looked up when the code is empty.
  const std::string_view code = format.code.empty() ? builtin_format_code(format.builtin_id) : format.code;
  if (code.empty() || code == "General" || code == "@") return nullptr;
  return std::make_shared<const ParsedNumberFormat>(code);
}

bool is_date_or_time(CellKind kind) {
  return kind == CellKind::Date || kind == CellKind::DateTime || kind == CellKind::TimeOfDay ||
         kind == CellKind::Duration;
}

}  // namespace

ColumnTexts::ColumnTexts(const Table& table, std::size_t column) : column_(column) {
  // Integer is absent because shown_text looks integers up as Floating.
  constexpr CellKind kKinds[] = {CellKind::Text,     CellKind::Floating,  CellKind::Date,
                                 CellKind::DateTime, CellKind::TimeOfDay, CellKind::Duration};
  for (const CellKind kind : kKinds) {
    const NumberFormat* format = table.shown_format(column, kind);
    if (!format) continue;
    if (auto parsed = parsed_format(*format)) formats_.emplace_back(kind, std::move(parsed));
  }
  // A format that parses to null still gets its entry, since cell_format_index counts positions in
  // this list.
  for (const CellFormat& format : table.cell_formats(column))
    cell_formats_.push_back({parsed_format(format.format), format.numbers_only});
  if (!cell_formats_.empty()) table_ = table;  // shares its storage; no cell is copied
}

const ColumnTexts::CellFormatText* ColumnTexts::cell_format(CellKind kind, RowLabel row) const {
  if (cell_formats_.empty()) return nullptr;
  const std::optional<std::size_t> index = table_.cell_format_index(column_, row);
  if (!index) return nullptr;
  const CellFormatText& format = cell_formats_[*index];
  // A date under a format without dates is shown as the column shows dates.
  if (format.numbers_only && is_date_or_time(kind)) return nullptr;
  return &format;
}

std::string ColumnTexts::shown_text(const Value& value, std::optional<RowLabel> row) const {
  const CellView cell = to_view(value);
  const CellKind kind = cell.kind() == CellKind::Integer ? CellKind::Floating : cell.kind();
  std::string out;
  if (const CellFormatText* own = row ? cell_format(kind, *row) : nullptr) {
    // When the cell's own format fails, the text form follows, not the column's format for the
    // kind.
    if (own->parsed && own->parsed->append_shown(cell, out)) return out;
    append_text_form(cell, out);
    return out;
  }
  for (const auto& [k, format] : formats_)
    if (k == kind && format->append_shown(cell, out)) return out;
  append_text_form(cell, out);
  return out;
}

}  // namespace sorvane
