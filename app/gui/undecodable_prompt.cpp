#include "gui/undecodable_prompt.h"

#include "gui/choice_texts.h"
#include "gui/dialog_provider.h"

namespace sorvane {

bool ask_to_replace_undecodable(DialogProvider& dialogs, QWidget* parent, const UndecodableBytesFailure& failure) {
  const QString question =
      QStringLiteral(
          "読めないバイトが %1 か所あります（最初: %2 行目）。読めない部分を「\uFFFD」に置き換えて開きますか？")
          .arg(grouped_number(failure.places()), grouped_number(failure.first_line()));
  return dialogs.ask_yes_no(parent, QStringLiteral("読み込みの確認"), question);
}

QString replaced_bytes_note(const LoadResult& loaded) {
  if (loaded.replaced == 0) return {};
  return QStringLiteral("読めないバイト %1 か所を「\uFFFD」に置き換えました（最初: %2 行目）。")
      .arg(grouped_number(loaded.replaced), grouped_number(loaded.first_replaced_line));
}

}  // namespace sorvane
