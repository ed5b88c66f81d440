#include "gui/choice_texts.h"

#include <QStringList>

#include "gui/qt_conversions.h"

namespace sorvane {

namespace {

QString separator_name(char separator) {
  switch (separator) {
    case ',': return QStringLiteral("カンマ区切り");
    case '\t': return QStringLiteral("タブ区切り");
    case ';': return QStringLiteral("セミコロン区切り");
    default: return QStringLiteral("「%1」区切り").arg(QChar(static_cast<char16_t>(separator)));
  }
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
  return facts;
}

QString grouped_number(std::size_t number) {
  QString digits = QString::number(static_cast<qulonglong>(number));
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits;
}

QString file_info_text(const FileFacts& facts) {
  const QString size = QStringLiteral("%1 行 × %2 列").arg(grouped_number(facts.rows), grouped_number(facts.columns));
  QStringList parts;
  if (facts.workbook) {
    if (facts.sheet_name) parts << QStringLiteral("シート: ") + to_qstring(*facts.sheet_name);
    parts << size;
  } else {
    parts << size;
    if (facts.encoding) parts << encoding_display_name(*facts.encoding, facts.byte_order_mark);
    if (facts.separator) parts << separator_name(*facts.separator);
  }
  return parts.join(QStringLiteral("・"));
}

QString value_counts_text(std::size_t groups, std::size_t shown, const QString& search) {
  if (groups == 0) return {};
  if (search.trimmed().isEmpty() && shown == groups) return QStringLiteral("%1 値").arg(grouped_number(groups));
  if (shown == 0) return QStringLiteral("一致する値はありません");
  return QStringLiteral("%1 値中 %2 件").arg(grouped_number(groups), grouped_number(shown));
}

QString dropped_choices_text(const QString& column, std::size_t dropped) {
  return QStringLiteral("列「%1」で選んでいた %2 値の選択は解除されました。").arg(column, grouped_number(dropped));
}

QString encoding_display_name(const std::string& codec, bool byte_order_mark) {
  if (codec == "utf-8" || codec == "utf-8-sig")
    return byte_order_mark ? QStringLiteral("UTF-8 (BOM付き)") : QStringLiteral("UTF-8");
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
  return QStringLiteral("選択中: %1 値・%2 行 ／ 保存される行: %3 行（元 %4 行）")
      .arg(grouped_number(selection.chosen_count()), grouped_number(selection.chosen_rows()),
           grouped_number(rows_saved(selection, mode)), grouped_number(selection.total_rows()));
}

}  // namespace sorvane
