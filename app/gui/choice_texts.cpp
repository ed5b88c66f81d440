#include "gui/choice_texts.h"

#include <QStringList>

#include "files/files_messages.h"
#include "files/text_format.h"
#include "gui/gui_messages.h"
#include "gui/qt_conversions.h"
#include "table/table_messages.h"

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

QString grouped_number(std::size_t number) {
  QString digits = QString::number(static_cast<qulonglong>(number));
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits;
}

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
  if (codec == "utf-8" || codec == "utf-8-sig")
    return byte_order_mark ? to_qstring(files_messages::utf8_with_byte_order_mark()) : QStringLiteral("UTF-8");
  if (codec == "cp932") return QStringLiteral("Shift_JIS (Windows)");
  if (codec == "shift_jis") return QStringLiteral("Shift_JIS");
  if (codec == "euc-jp") return QStringLiteral("EUC-JP");
  if (codec == "iso-2022-jp") return QStringLiteral("JIS (ISO-2022-JP)");
  if (codec == "utf-16") return QStringLiteral("UTF-16");
  if (codec == "utf-16le") return QStringLiteral("UTF-16 LE");
  if (codec == "utf-16be") return QStringLiteral("UTF-16 BE");
  if (codec == "utf-32") return QStringLiteral("UTF-32");
  return to_qstring(codec);
}

QString choice_summary_text(const GroupSelection& selection, std::string_view mode) {
  return gui_messages::choice_summary(selection.chosen_count(), selection.chosen_rows(), rows_saved(selection, mode),
                                      selection.total_rows());
}

}  // namespace sorvane
