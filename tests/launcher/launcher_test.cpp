#include "launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "common/utf8_path.h"
#include "support/temp_folder.h"

namespace sorvane::launcher {
namespace {

// The files the fake application writes beside itself (see fake_app.cpp).
constexpr char kStarted[] = "started.txt";
constexpr char kFinished[] = "finished.txt";
constexpr char kRelease[] = "release";

QString qt_path(const test::TempFolder& folder) { return QString::fromStdString(utf8_path(folder.path())); }

// The application starts detached, so its files appear some time later.
bool wait_for_file(const QString& path) {
  for (int i = 0; i < 300; ++i) {
    if (QFileInfo::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

QString read_text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

struct Box {
  QString title;
  QString message;
};

// A distribution folder in a temporary place, with recorded error boxes.
class LauncherTest : public ::testing::Test {
 protected:
  // The distribution folder has a canonical path so that it compares
  // equal to the working directory the application reports.
  QString base() const { return QFileInfo(qt_path(dist_)).canonicalFilePath(); }
  QString app_dir() const { return QDir(base()).filePath("app"); }
  QString in_app(const char* name) const { return QDir(app_dir()).filePath(name); }

  void install_fake_app(const QString& where) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(where).absolutePath()));
    ASSERT_TRUE(QFile::copy(FAKE_APP_PATH, where));
  }

  ErrorBox recorder() {
    return [this](const QString& title, const QString& message) { boxes_.push_back({title, message}); };
  }

  // Lets a started fake application end before the folder is removed.
  void release_app() {
    QFile release(in_app(kRelease));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    EXPECT_TRUE(wait_for_file(in_app(kFinished)));
  }

  test::TempFolder dist_;
  std::vector<Box> boxes_;
};

TEST_F(LauncherTest, MissingApplicationNamesTheExpectedLayout) {
  const QString expected = QString::fromUtf8(
      "アプリ本体が見つかりません。\n\n次の構成になっているか確認してください：\n"
      "Sorvane_v1.0/app/SorvaneApp");
  EXPECT_EQ(missing_application_message(), expected);

  // Alone in an empty folder, beside an empty app folder, and beside the
  // application itself instead of below it: none is the expected layout.
  EXPECT_EQ(launch(base(), recorder()), 1);
  ASSERT_TRUE(QDir(base()).mkdir("app"));
  EXPECT_EQ(launch(base(), recorder()), 1);
  install_fake_app(QDir(base()).filePath(QFileInfo(target_path(base())).fileName()));
  EXPECT_EQ(launch(base(), recorder()), 1);

  ASSERT_EQ(boxes_.size(), 3u);
  for (const Box& box : boxes_) {
    EXPECT_EQ(box.title, QString::fromUtf8("起動エラー"));
    EXPECT_EQ(box.message, expected);
  }
}

TEST_F(LauncherTest, StartsApplicationInItsFolderAndDoesNotWaitForIt) {
  install_fake_app(target_path(base()));

  ASSERT_EQ(launch(base(), recorder()), 0);
  EXPECT_TRUE(boxes_.empty());

  ASSERT_TRUE(wait_for_file(in_app(kStarted)));
  // The application waits for its release, so it cannot have finished
  // unless the launcher waited for it.
  EXPECT_FALSE(QFileInfo::exists(in_app(kFinished)));
  const QStringList started = read_text(in_app(kStarted)).split('\n');
  ASSERT_GE(started.size(), 3);
  EXPECT_EQ(started[0], "1") << "no arguments after the program's own path";
  EXPECT_EQ(started[1], QDir::toNativeSeparators(target_path(base())));
  EXPECT_EQ(QDir::fromNativeSeparators(started[2]), app_dir());
  release_app();
}

// "Open with" and `sorvane FILE` name a file; the application starts in its
// own folder, so a relative name is passed on made absolute.
TEST_F(LauncherTest, PassesItsArgumentsOnMadeAbsolute) {
  install_fake_app(target_path(base()));
  const QString absolute = QDir(base()).filePath("売上 2024.csv");

  ASSERT_EQ(launch(base(), recorder(), {absolute, "relative.csv"}), 0);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_TRUE(wait_for_file(in_app(kStarted)));
  const QStringList started = QString::fromUtf8(read_text(in_app(kStarted)).toLocal8Bit()).split('\n');
  ASSERT_GE(started.size(), 5);
  EXPECT_EQ(started[0], "3");
  EXPECT_EQ(QDir::fromNativeSeparators(started[3]), absolute);
  EXPECT_EQ(QDir::fromNativeSeparators(started[4]), QDir::current().absoluteFilePath("relative.csv"));
  release_app();
}

TEST_F(LauncherTest, StartFailureShowsTheSystemsReason) {
  // A folder named like the application counts as present and cannot be
  // started; neither can a file that is not a program.
  ASSERT_TRUE(QDir().mkpath(target_path(base())));
  EXPECT_EQ(launch(base(), recorder()), 1);
  ASSERT_TRUE(QDir().rmdir(target_path(base())));
  QFile not_a_program(target_path(base()));
  ASSERT_TRUE(not_a_program.open(QIODevice::WriteOnly));
  not_a_program.write("text\n");
  not_a_program.close();
  EXPECT_EQ(launch(base(), recorder()), 1);

  const QString prefix = QString::fromUtf8("起動に失敗しました。\n\n");
  ASSERT_EQ(boxes_.size(), 2u);
  for (const Box& box : boxes_) {
    EXPECT_EQ(box.title, QString::fromUtf8("起動エラー"));
    EXPECT_TRUE(box.message.startsWith(prefix)) << box.message.toStdString();
    const std::string reason = std::generic_category().message(EACCES);
    EXPECT_TRUE(box.message.mid(prefix.size()).contains(QString::fromStdString(reason))) << box.message.toStdString();
  }
}

// The real program, started through a link in another folder: it finds the
// application beside its own executable and ends at once.
TEST_F(LauncherTest, ProgramStartedThroughLinkFindsItsDistribution) {
  const QString launcher = QDir(base()).filePath("launcher");
  ASSERT_TRUE(QFile::copy(LAUNCHER_PATH, launcher));
  install_fake_app(target_path(base()));
  const test::TempFolder elsewhere;
  const QString link = QDir(qt_path(elsewhere)).filePath("launcher");
  ASSERT_TRUE(QFile::link(launcher, link));

  QProcess process;
  process.setWorkingDirectory(qt_path(elsewhere));
  process.start(link, {});
  ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

  ASSERT_TRUE(wait_for_file(in_app(kStarted)));
  EXPECT_FALSE(QFileInfo::exists(in_app(kFinished)));
  EXPECT_EQ(read_text(in_app(kStarted)).split('\n').value(2), app_dir());
  release_app();
}

}  // namespace
}  // namespace sorvane::launcher
