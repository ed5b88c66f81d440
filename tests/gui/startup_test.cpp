// Start-up: the failure log and box, and handler failures that must not end
// the program.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "common/errors.h"
#include "gui_test_support.h"
#include "program/row_filter_application.h"
#include "program/startup.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

using test::qt_path;

QByteArray read_all(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WindowFactory failing_factory(const std::string& message) {
  return [message]() -> std::unique_ptr<QWidget> { throw RuntimeFailure(message); };
}

class StartupTest : public ::testing::Test {
 protected:
  QString log_path() const { return QDir(qt_path(dir_)).filePath("row_filter_startup_error.log"); }
  QString expected_message(const QString& path) const {
    return "起動に失敗しました。\n\n詳細ログ: " + QDir::toNativeSeparators(path) +
           "\n\n（必要なら、このログをノクリに貼ってください）";
  }

  test::TempFolder dir_;
  test::ScriptedDialogs dialogs_;
};

TEST_F(StartupTest, AWindowThatFailsToBuildIsLoggedAndReported) {
  EXPECT_EQ(run_row_filter_app(failing_factory("画面を作れませんでした"), qt_path(dir_), dialogs_), 1);

  const QByteArray log = read_all(log_path());
  EXPECT_EQ(log.toStdString(), "sorvane::RuntimeFailure: 画面を作れませんでした\n");
  EXPECT_FALSE(log.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, "error");
  EXPECT_EQ(dialogs_.boxes[0].title, "Sorvane 起動エラー");
  EXPECT_EQ(dialogs_.boxes[0].message, expected_message(log_path()));
}

TEST_F(StartupTest, AFolderThatCannotBeWrittenIsStillNamed) {
  // Permissions do not stop root, so the folder simply does not exist.
  const QString folder = QDir(qt_path(dir_)).filePath("not/there");
  EXPECT_EQ(run_row_filter_app(failing_factory("x"), folder, dialogs_), 1);
  const QString path = QDir(folder).filePath("row_filter_startup_error.log");
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].message, expected_message(path));
}

TEST_F(StartupTest, ASecondFailureReplacesTheFirstLog) {
  run_row_filter_app(failing_factory("最初の長い失敗の説明"), qt_path(dir_), dialogs_);
  run_row_filter_app([]() -> std::unique_ptr<QWidget> { throw std::out_of_range("second"); }, qt_path(dir_), dialogs_);
  EXPECT_EQ(read_all(log_path()).toStdString(), "std::out_of_range: second\n");
  EXPECT_EQ(dialogs_.boxes.size(), 2u);
}

TEST_F(StartupTest, AFailingBoxIsSwallowed) {
  struct ThrowingDialogs : test::ScriptedDialogs {
    void show_error(QWidget*, const QString&, const QString&) override { throw std::runtime_error("no display"); }
  } dialogs;
  EXPECT_EQ(run_row_filter_app(failing_factory("x"), qt_path(dir_), dialogs), 1);
  EXPECT_TRUE(QFile::exists(log_path()));
}

TEST_F(StartupTest, AWindowThatClosesNormallyLeavesNoLog) {
  bool made = false;
  const auto factory = [&made]() {
    made = true;
    auto window = std::make_unique<QWidget>();
    QTimer::singleShot(0, window.get(), &QWidget::close);  // the last window closing ends the loop
    return window;
  };
  EXPECT_EQ(run_row_filter_app(factory, qt_path(dir_), dialogs_), 0);
  EXPECT_TRUE(made);
  EXPECT_FALSE(QFile::exists(log_path()));
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// Qt ends the process through qFatal when it has no usable platform plugin,
// before main could catch anything; the log is still written beside the
// program.
TEST(FatalStartup, AMissingPlatformPluginIsLoggedBesideTheProgram) {
  test::TempFolder folder;
  const QString program = qt_path(folder, QFileInfo(SORVANE_APP_PATH).fileName());
  ASSERT_TRUE(QFile::copy(SORVANE_APP_PATH, program));
  QProcess app;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "no-such-platform");
  app.setProcessEnvironment(environment);
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(program, {});
  ASSERT_TRUE(app.waitForFinished(60000));
  EXPECT_FALSE(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0);

  QFile log(qt_path(folder, STARTUP_LOG_NAME));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << app.readAll().toStdString();
  const QString report = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(report.startsWith("QtFatalMsg: ")) << report.toStdString();
  EXPECT_TRUE(report.contains("platform plugin")) << report.toStdString();
}

TEST(FailureReport, NamesNestedFailuresOnePerLine) {
  try {
    try {
      throw std::system_error(std::make_error_code(std::errc::permission_denied), "open");
    } catch (...) {
      std::throw_with_nested(RuntimeFailure("読み込みに失敗しました"));
    }
  } catch (const std::exception& failure) {
    const std::string report = failure_report(failure);
    const std::size_t outer = report.find("sorvane::RuntimeFailure");
    const std::size_t inner = report.find("\n原因: std::system_error: open");
    EXPECT_NE(outer, std::string::npos) << report;
    EXPECT_NE(inner, std::string::npos) << report;
    EXPECT_LT(outer, inner) << report;
    EXPECT_NE(report.find(": 読み込みに失敗しました\n"), std::string::npos) << report;
  }
}

TEST(AppBaseDir, IsTheExecutablesFolder) {
  EXPECT_EQ(app_base_dir(), QCoreApplication::applicationDirPath());
  EXPECT_FALSE(app_base_dir().isEmpty());
}

// A receiver whose handler fails for user events.
class FailingReceiver : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    if (e->type() == QEvent::Type(QEvent::User + 1)) {
      ++handled;
      return true;
    }
    return QObject::event(e);
  }
};

TEST(RowFilterApplication, AFailingHandlerEndsButTheProgramKeepsRunning) {
  test::TempFolder logs;
  auto* app = static_cast<RowFilterApplication*>(QCoreApplication::instance());
  app->set_failure_log_folder(test::qt_path(logs));
  FailingReceiver receiver;
  QEvent failing(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &failing));

  // Through the event loop too: later events are still delivered.
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::sendPostedEvents(&receiver);
  EXPECT_EQ(receiver.handled, 1);
  app->set_failure_log_folder({});

  // Each escape is logged, after what the log held.
  QFile log(QDir(test::qt_path(logs)).absoluteFilePath(STARTUP_LOG_NAME));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_EQ(text.count("処理されなかった失敗: std::runtime_error: handler failed"), 2) << text.toStdString();
}

TEST(RowFilterApplication, ShowsQtsOwnDialogTextsInJapanese) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm")) {
    GTEST_SKIP() << "Qt's Japanese texts are not installed";
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "はい(&Y)");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "いいえ(&N)");
}

}  // namespace
}  // namespace sorvane
