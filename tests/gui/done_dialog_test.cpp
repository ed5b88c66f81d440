// The completion dialog: its content, its place over the main window, its
// modality and closing keys, and opening the saved file's folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "gui/dialog_provider.h"
#include "gui/done_dialog.h"
#include "gui/qt_conversions.h"
#include "gui_test_support.h"

namespace sorvane {
namespace {

template <typename W>
W* child(const QWidget& parent, const char* name) {
  return parent.findChild<W*>(QString::fromLatin1(name));
}

void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(CenteredPosition, HalvesTheDifferencesRoundingDown) {
  const QPoint master(100, 50);
  const QSize master_size(900, 610);
  const struct {
    int width, height, x, y;
  } cases[] = {
      {300, 200, 400, 255}, {301, 201, 399, 254},
      {1001, 611, 49, 49},  // (900 - 1001) div 2 = -51, (610 - 611) div 2 = -1
      {900, 610, 100, 50},  {1002, 612, 49, 49},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centered_position(master, master_size, QSize(c.width, c.height)), QPoint(c.x, c.y))
        << c.width << "x" << c.height;
  }
}

class DoneDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_.resize(900, 610);
    master_.move(100, 50);
  }

  QWidget master_;
  test::ResourceFolder folder_;
};

TEST_F(DoneDialogTest, ShowsPictureMessageAndBothButtons) {
  const std::string picture = folder_.write_png("done.png", 200, 120);
  auto* dialog = new DoneDialog(&master_, "完了", "ファイルを保存しました。\n/tmp/a <b>.csv",
                                std::filesystem::path("/tmp/a <b>.csv"), picture, SizeSpec{84, 84}, 16, "#123456");
  dialog->show();

  EXPECT_EQ(dialog->windowTitle(), "完了");
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
  EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor("#123456"));
  EXPECT_TRUE(dialog->autoFillBackground());

  ASSERT_TRUE(dialog->image().has_value());
  EXPECT_EQ(dialog->image()->size(), QSize(84, 84)) << "exactly image_size, aspect not kept";
  const QLabel* picture_label = child<QLabel>(*dialog, "done_image_label");
  ASSERT_NE(picture_label, nullptr);
  EXPECT_EQ(picture_label->pixmap().size(), QSize(84, 84));
  EXPECT_TRUE(picture_label->text().isEmpty());

  const QLabel* message = child<QLabel>(*dialog, "done_message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "ファイルを保存しました。\n/tmp/a <b>.csv");
  EXPECT_EQ(message->textFormat(), Qt::PlainText);
  EXPECT_TRUE(message->alignment() & Qt::AlignLeft);
  EXPECT_GE(message->geometry().top(), picture_label->geometry().bottom() + 8);

  const QPushButton* folder_button = child<QPushButton>(*dialog, "open_folder_button");
  const QPushButton* ok_button = child<QPushButton>(*dialog, "ok_button");
  ASSERT_NE(folder_button, nullptr);
  ASSERT_NE(ok_button, nullptr);
  EXPECT_EQ(folder_button->text(), "フォルダを開く");
  EXPECT_EQ(ok_button->text(), "OK");
  EXPECT_EQ(folder_button->geometry().left(), 16);
  EXPECT_EQ(ok_button->geometry().right(), dialog->width() - 16 - 1);
  delete dialog;
}

TEST_F(DoneDialogTest, WithoutSavePathOnlyOkAtTheRight) {
  auto* dialog = new DoneDialog(&master_, "完了", "ファイルを保存しました。");
  dialog->show();
  EXPECT_EQ(child<QPushButton>(*dialog, "open_folder_button"), nullptr);
  const QPushButton* ok_button = child<QPushButton>(*dialog, "ok_button");
  ASSERT_NE(ok_button, nullptr);
  EXPECT_EQ(ok_button->geometry().right(), dialog->width() - 16 - 1);
  EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor("#1f1f1f"));
  delete dialog;
}

TEST_F(DoneDialogTest, AMissingOrUnreadablePictureIsLeftOut) {
  const std::string broken = folder_.write_png("broken.png", 10, 10);
  QFile file(QCoreApplication::applicationDirPath() + '/' + QString::fromStdString(broken));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not a picture");
  file.close();

  for (const std::string& rel : {folder_.relative("absent.png"), broken}) {
    DoneDialog dialog(&master_, "完了", "ファイルを保存しました。", std::nullopt, rel);
    EXPECT_FALSE(dialog.image().has_value()) << rel;
    EXPECT_EQ(child<QLabel>(dialog, "done_image_label"), nullptr) << rel;
    ASSERT_NE(child<QLabel>(dialog, "done_message"), nullptr);
  }
}

TEST_F(DoneDialogTest, IsCentredOverItsMaster) {
  master_.show();
  DoneDialog dialog(&master_, "完了", "ファイルを保存しました。");
  const QPoint expected = centered_position(master_.mapToGlobal(QPoint(0, 0)), master_.size(), dialog.size());
  EXPECT_EQ(dialog.pos(), expected);
  master_.hide();
}

// Shown through the real provider, the dialog blocks the main window until a
// closing key; then it is gone and the main window takes input again.
TEST_F(DoneDialogTest, ReturnAndEscapeCloseItAndReleaseTheMainWindow) {
  auto* layout = new QVBoxLayout(&master_);
  auto* button = new QPushButton(QStringLiteral("main"));
  layout->addWidget(button);
  master_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&master_));
  QSignalSpy clicks(button, &QPushButton::clicked);
  // Through the window system, where a modal dialog blocks its input.
  const auto click_main = [&] {
    QTest::mouseClick(master_.windowHandle(), Qt::LeftButton, {}, button->mapTo(&master_, button->rect().center()));
  };
  QtDialogProvider provider;

  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QPointer<DoneDialog> dialog =
        new DoneDialog(&master_, "完了", "ファイルを保存しました。", std::filesystem::path("/tmp/x.csv"));
    provider.show_completion_dialog(std::unique_ptr<QDialog>(dialog.data()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
    click_main();
    EXPECT_EQ(clicks.count(), 0) << "blocked while the dialog is open";

    // Whatever has the focus inside the dialog, the key closes it.
    child<QPushButton>(*dialog, "open_folder_button")->setFocus();
    QTest::keyClick(child<QPushButton>(*dialog, "open_folder_button"), key);
    run_deferred_deletes();
    EXPECT_TRUE(dialog.isNull()) << key;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    click_main();
    EXPECT_EQ(clicks.count(), 1);
    clicks.clear();
  }
  master_.hide();
}

TEST_F(DoneDialogTest, OkClosesIt) {
  QPointer<DoneDialog> dialog = new DoneDialog(&master_, "完了", "ファイルを保存しました。");
  dialog->show();
  child<QPushButton>(*dialog, "ok_button")->click();
  run_deferred_deletes();
  EXPECT_TRUE(dialog.isNull());
}

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// Puts a recording `xdg-open` first on PATH for the test's lifetime, with no
// D-Bus session, so that the folder is opened by xdg-open.
class OpenFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_path_ = qgetenv("PATH");
    saved_bus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    record_ = test::qt_path(bin_, QStringLiteral("record.txt"));
    QFile script(test::qt_path(bin_, QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\nexit 3\n").arg(record_).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", test::qt_path(bin_).toUtf8());
  }
  void TearDown() override {
    qputenv("PATH", saved_path_);
    if (!saved_bus_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", saved_bus_);
  }

  QStringList recorded() const {
    QFile file(record_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  test::TempFolder bin_;
  test::TempFolder data_;
  QString record_;
  QByteArray saved_path_;
  QByteArray saved_bus_;
};

TEST_F(OpenFolderTest, PassesTheFolderAsOneArgumentWithoutAShell) {
  // A folder name a shell would split or run; here it must arrive verbatim.
  const QString folder = test::qt_path(data_, QStringLiteral("保存 先; touch pwned $(touch pwned2)"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QWidget master;
  QPointer<DoneDialog> dialog =
      new DoneDialog(&master, "完了", "ファイルを保存しました。", qstring_to_path(folder + QStringLiteral("/out.csv")));
  dialog->show();
  child<QPushButton>(*dialog, "open_folder_button")->click();

  QTRY_COMPARE(recorded(), (QStringList{QStringLiteral("1"), folder}));
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned2")));
  EXPECT_FALSE(dialog.isNull()) << "the dialog stays open";
  // Its exit status 3 says nothing opened the folder: the dialog says so.
  QTRY_VERIFY(child<QLineEdit>(*dialog, "folder_path_field")->isVisible());
  EXPECT_EQ(child<QLineEdit>(*dialog, "folder_path_field")->text(), folder);
}

TEST_F(OpenFolderTest, AnOpenerThatSucceedsAddsNothingToTheDialog) {
  QFile script(test::qt_path(bin_, QStringLiteral("xdg-open")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\nexit 0\n").arg(record_).toUtf8());
  script.close();
  QWidget master;
  QPointer<DoneDialog> dialog = new DoneDialog(&master, "完了", "ファイルを保存しました。", data_ / "out.csv");
  dialog->show();
  child<QPushButton>(*dialog, "open_folder_button")->click();
  QTRY_COMPARE(recorded(), (QStringList{QStringLiteral("1"), test::qt_path(data_)}));
  QTest::qWait(200);  // the opener's end has been seen
  EXPECT_FALSE(child<QLabel>(*dialog, "folder_failure_label")->isVisible());
  EXPECT_FALSE(child<QLineEdit>(*dialog, "folder_path_field")->isVisible());
}

// A file manager that stays in the foreground never holds the window: the
// button returns at once while the opener keeps running.
TEST_F(OpenFolderTest, ReturnsAtOnceWhileTheOpenerKeepsRunning) {
  QFile script(test::qt_path(bin_, QStringLiteral("xdg-open")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  script.write(
      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\nexec /bin/sleep 30\n").arg(record_).toUtf8());
  script.close();
  QWidget master;
  QPointer<DoneDialog> dialog = new DoneDialog(&master, "完了", "ファイルを保存しました。", data_ / "out.csv");
  dialog->show();

  QElapsedTimer clock;
  clock.start();
  child<QPushButton>(*dialog, "open_folder_button")->click();
  const qint64 took = clock.elapsed();

  QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{QStringLiteral("1"), test::qt_path(data_)}), 10000);
  EXPECT_LT(took, 5000) << "the opener runs for 30 s; waiting for it would show here";
  EXPECT_FALSE(dialog.isNull()) << "the dialog stays open";
}

TEST_F(OpenFolderTest, NoFileManagerAtAllSaysSoAndShowsThePathToCopy) {
  qputenv("PATH", test::qt_path(data_).toUtf8());  // no xdg-open anywhere
  QWidget master;
  QPointer<DoneDialog> dialog = new DoneDialog(&master, "完了", "ファイルを保存しました。", data_ / "out.csv");
  dialog->show();
  child<QPushButton>(*dialog, "open_folder_button")->click();
  QTRY_VERIFY(child<QLabel>(*dialog, "folder_failure_label")->isVisible());
  EXPECT_EQ(child<QLabel>(*dialog, "folder_failure_label")->text(),
            "フォルダを開けませんでした（ファイルマネージャーが応答しません）。\n保存先のフォルダ（コピーできます）:");
  const auto* field = child<QLineEdit>(*dialog, "folder_path_field");
  EXPECT_EQ(field->text(), QDir::toNativeSeparators(test::qt_path(data_)));
  EXPECT_TRUE(field->isReadOnly());
  EXPECT_EQ(field->selectedText(), field->text()) << "selected, ready to copy";
  EXPECT_TRUE(recorded().isEmpty());
}
#endif

}  // namespace
}  // namespace sorvane
