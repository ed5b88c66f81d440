// The real dialog provider's own parts: filter texts and the completion
// dialog's life.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include "gui/dialog_provider.h"
#include "gui_test_support.h"

namespace sorvane {
namespace {

TEST(QtFilterText, JoinsLabelsAndPatterns) {
  const std::vector<FileFilter> filters{{"CSV / Excel", "*.csv *.tsv *.txt *.xls *.xlsx *.xlsm"},
                                        {"CSV", "*.csv *.tsv *.txt"},
                                        {"すべてのファイル", "*.*"}};
  // One form on every system: "*.*" would hide names without a dot.
  EXPECT_EQ(qt_filter_text(filters).toStdString(),
            "CSV / Excel (*.csv *.tsv *.txt *.xls *.xlsx *.xlsm);;CSV (*.csv *.tsv *.txt);;すべてのファイル (*)");
  EXPECT_EQ(qt_filter_text({}), "");
}

TEST(QtDialogProvider, ShowsTheCompletionDialogModallyAndDeletesItOnClose) {
  QtDialogProvider dialogs;
  auto dialog = std::make_unique<QDialog>();
  QPointer<QDialog> shown = dialog.get();
  dialogs.show_completion_dialog(std::move(dialog));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);

  shown->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull());
}

}  // namespace
}  // namespace sorvane
