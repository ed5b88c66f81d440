// The real dialog provider's own parts: filter texts, the folder and name a
// file dialog is handed, and the completion dialog's life.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

#include "gui/dialog_provider.h"
#include "gui/file_dialog_start.h"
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

// Windows' dialog takes the folder with backslashes and refuses a name box
// holding a path ("Z:/…/売上_4月_filtered.csv"); both styles are checked on
// every system, since the function only reads text.
TEST(FileDialogStart, GivesTheFolderAndTheBareNameApart) {
  struct Case {
    const char* folder;
    const char* name;
    PathStyle style;
    const char* want_folder;
    const char* want_name;
  };
  const Case cases[] = {
      {"Z:/home/伊藤/売上", "売上_4月_filtered.csv", PathStyle::Windows, "Z:\\home\\伊藤\\売上",
       "売上_4月_filtered.csv"},
      {"C:\\Users\\伊藤\\", "a.csv", PathStyle::Windows, "C:\\Users\\伊藤", "a.csv"},
      {"C:/", "a.csv", PathStyle::Windows, "C:\\", "a.csv"},  // a drive's root keeps its separator
      {"C:", "a.csv", PathStyle::Windows, "C:", "a.csv"},
      {"//server/share/月次", "b.tsv", PathStyle::Windows, "\\\\server\\share\\月次", "b.tsv"},
      {"\\\\server\\share\\", "b.tsv", PathStyle::Windows, "\\\\server\\share", "b.tsv"},
      // A name that carries a folder: an absolute one replaces the folder,
      // a relative one goes under it.
      {"C:/work", "Z:/out/c.csv", PathStyle::Windows, "Z:\\out", "c.csv"},
      {"C:/work", "//nas/d/c.csv", PathStyle::Windows, "\\\\nas\\d", "c.csv"},
      {"C:/work", "sub\\c.csv", PathStyle::Windows, "C:\\work\\sub", "c.csv"},
      {"C:/work", "", PathStyle::Windows, "C:\\work", ""},
      {"", "d.csv", PathStyle::Windows, "", "d.csv"},
      {"/home/伊藤/売上/", "売上_filtered.csv", PathStyle::Posix, "/home/伊藤/売上", "売上_filtered.csv"},
      {"/", "a.csv", PathStyle::Posix, "/", "a.csv"},
      {"/home/a", "/tmp/x/c.csv", PathStyle::Posix, "/tmp/x", "c.csv"},
      {"/home/a", "back\\slash.csv", PathStyle::Posix, "/home/a", "back\\slash.csv"},  // a character here
  };
  for (const Case& c : cases) {
    const FileDialogStart got = file_dialog_start(QString::fromUtf8(c.folder), QString::fromUtf8(c.name), c.style);
    EXPECT_EQ(got.folder.toStdString(), c.want_folder) << c.folder << " + " << c.name;
    EXPECT_EQ(got.name.toStdString(), c.want_name) << c.folder << " + " << c.name;
  }
  EXPECT_EQ(native_path_style() == PathStyle::Windows, QDir::separator() == QLatin1Char('\\'));
}

// A bare name reaches an open dialog alone: on Windows as a relative file
// URL, which Qt's Windows dialog passes on as the URL's local file, so that
// must be the name itself; a dialog of Qt's widgets (as here) shows it in
// its folder.
TEST(FileDialogStart, AnOpenDialogGetsTheNameInItsFolder) {
  for (const QString& name : {QStringLiteral("売上_4月_filtered.csv"), QStringLiteral("a b#1%.tsv")}) {
    const QUrl url = QUrl::fromLocalFile(name);
    EXPECT_TRUE(url.isValid() && url.isLocalFile()) << name.toStdString();
    EXPECT_EQ(url.toLocalFile(), name);
  }
  QFileDialog dialog(nullptr, QStringLiteral("保存先を選択"), QDir::tempPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  show_name_in_dialog(dialog, QStringLiteral("売上_filtered.tsv"));
  ASSERT_EQ(dialog.selectedFiles().size(), 1);
  EXPECT_EQ(QDir::cleanPath(dialog.selectedFiles().front()), QDir(QDir::tempPath()).filePath("売上_filtered.tsv"));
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
