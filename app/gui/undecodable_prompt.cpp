#include "gui/undecodable_prompt.h"

#include <QApplication>
#include <exception>

#include "gui/dialog_provider.h"

namespace sorvane {

std::optional<LoadResult> open_replacing_on_request(DialogProvider& dialogs, QWidget* parent,
                                                    const std::filesystem::path& path,
                                                    const UndecodableBytesFailure& failure) {
  const QString question = QStringLiteral("読めないバイトが %1 か所あります（最初: %2 行目）。読めない部分を「\uFFFD」に置き換えて開きますか？")
                               .arg(static_cast<qulonglong>(failure.places()))
                               .arg(static_cast<qulonglong>(failure.first_line()));
  if (!dialogs.ask_yes_no(parent, QStringLiteral("読み込みの確認"), question)) return std::nullopt;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadResult loaded = load_table_file(path, {.replace_invalid = true});
    QApplication::restoreOverrideCursor();
    return loaded;
  } catch (const std::exception& again) {
    QApplication::restoreOverrideCursor();
    dialogs.show_error(parent, QStringLiteral("読み込みエラー"), QString::fromUtf8(again.what()));
    return std::nullopt;
  }
}

QString replaced_bytes_note(const LoadResult& loaded) {
  if (loaded.replaced == 0) return {};
  return QStringLiteral("読めないバイト %1 か所を「\uFFFD」に置き換えました（最初: %2 行目）。")
      .arg(static_cast<qulonglong>(loaded.replaced))
      .arg(static_cast<qulonglong>(loaded.first_replaced_line));
}

}  // namespace sorvane
