#include "gui/choice_texts.h"

#include <QStringList>

#include "common/thousands.h"
#include "files/files_messages.h"
#include "files/text_format.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"
#include "table/table_messages.h"
#include "text/encode.h"

namespace sorvane {

namespace {

// Comma, tab and semicolon by the names a save offers them under.
QString separator_name(char separator) {
  const std::string named = separator_display_name(separator);
  if (!named.empty()) return to_qstring(named);
  return gui_messages::separator_named(QChar(static_cast<char16_t>(separator)));
}

}  // namespace

FileFacts file_facts(const LoadResult& loaded) {
  FileFacts facts;
  facts.rows = loaded.table.row_count();
  facts.columns = loaded.table.column_count();
  facts.workbook = loaded.file_type == "excel";
  facts.encoding = loaded.encoding;
  facts.separator = loaded.separator;
  facts.sheet_name = loaded.sheet_name;
  facts.formulas_without_result = loaded.table.formulas_without_result();
  return facts;
}

QString grouped_number(std::size_t number) { return QString::fromStdString(with_thousands(number)); }

QString file_info_text(const FileFacts& facts) {
  const QString size = gui_messages::table_size(facts.rows, facts.columns);
  QStringList parts;
  if (facts.workbook) {
    if (facts.sheet_name) parts << gui_messages::sheet_named(to_qstring(*facts.sheet_name));
    parts << size;
    if (facts.formulas_without_result > 0)
      parts << gui_messages::formulas_without_result(facts.formulas_without_result);
  } else {
    parts << size;
    if (facts.encoding) parts << encoding_display_name(*facts.encoding, facts.byte_order_mark);
    if (facts.separator) parts << separator_name(*facts.separator);
  }
  return parts.join(gui_messages::fact_separator());
}

QString formulas_note(const FileFacts& facts) {
  if (facts.formulas_without_result == 0) return {};
  return to_qstring(table_messages::formulas_without_result(facts.formulas_without_result));
}

QString value_counts_text(std::size_t groups, std::size_t shown, const QString& search) {
  if (groups == 0) return {};
  if (search.trimmed().isEmpty() && shown == groups) return gui_messages::value_count(groups);
  if (shown == 0) return gui_messages::no_matching_values();
  return gui_messages::shown_value_count(groups, shown);
}

QString dropped_choices_text(const QString& column, std::size_t dropped) {
  return gui_messages::dropped_choices(column, dropped);
}

QString encoding_display_name(const std::string& codec, bool byte_order_mark) {
  // The files layer names encodings for every message; the codec's own mark
  // ("utf-8-sig") says nothing about whether this file had one.
  if (const std::optional<EncodingChoice> choice = encoding_by_name(codec))
    return to_qstring(encoding_display_name(choice->encoding, byte_order_mark));
  return to_qstring(encoding_display_name(std::string_view(codec)));
}

QString choice_summary_text(const GroupSelection& selection, std::string_view mode, bool asks_beyond_groups) {
  return gui_messages::choice_summary(selection.chosen_count(), selection.chosen_rows(),
                                      rows_saved(selection, mode, asks_beyond_groups), selection.total_rows());
}

}  // namespace sorvane
