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
  const QString size =
      QStringLiteral("%1 行 × %2 列").arg(grouped_number(facts.rows), grouped_number(facts.columns));
  QStringList parts;
  if (facts.workbook) {
    if (facts.sheet_name) parts << QStringLiteral("シート: ") + to_qstring(*facts.sheet_name);
    parts << size;
  } else {
    parts << size;
    if (facts.encoding) parts << to_qstring(*facts.encoding);
    if (facts.separator) parts << separator_name(*facts.separator);
  }
  return parts.join(QStringLiteral("・"));
}

QString choice_summary_text(const GroupSelection& selection, std::string_view mode) {
  return QStringLiteral("選択中: %1 値・%2 行 ／ 保存される行: %3 行（元 %4 行）")
      .arg(grouped_number(selection.chosen_count()), grouped_number(selection.chosen_rows()),
           grouped_number(rows_saved(selection, mode)), grouped_number(selection.total_rows()));
}

}  // namespace sorvane
