#include "launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <memory>

#include "support/temp_folder.h"

namespace {

// One installation for all tests of this file, as `./run.sh` makes it.
class InstallLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<sorvane::test::TempFolder>();
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(CMAKE_COMMAND_PATH, {"--install", BUILD_TREE, "--config", BUILD_CONFIG, "--prefix", dist()});
    ASSERT_TRUE(install.waitForFinished(120000)) << install.errorString().toStdString();
    install_output_ = install.readAll().toStdString();
    install_exit_code_ = install.exitCode();
  }
  static void TearDownTestSuite() { root_.reset(); }

  void SetUp() override { ASSERT_EQ(install_exit_code_, 0) << install_output_; }

  static QString dist() { return QString::fromStdU16String((*root_ / "Sorvane_v1.0").u16string()); }
  static QString in_dist(const QString& relative) { return QDir(dist()).filePath(relative); }

  static inline std::unique_ptr<sorvane::test::TempFolder> root_;
  static inline std::string install_output_;
  static inline int install_exit_code_ = -1;
};

TEST_F(InstallLayoutTest, LauncherIsAtTheTopOfTheDistribution) {
  const QFileInfo launcher(in_dist(QStringLiteral("launcher") + EXECUTABLE_SUFFIX));
  EXPECT_TRUE(launcher.isFile()) << launcher.filePath().toStdString();
  EXPECT_TRUE(launcher.isExecutable());
}

TEST_F(InstallLayoutTest, ApplicationIsWhereTheLauncherLooks) {
  const QFileInfo application(sorvane::launcher::target_path(dist()));
  EXPECT_TRUE(application.isFile()) << application.filePath().toStdString();
  EXPECT_TRUE(application.isExecutable());
}

// The application looks for its pictures under "assets/" in the folder of
// its own executable.
TEST_F(InstallLayoutTest, PicturesAreBesideTheApplicationAndLoad) {
  const QDir application_dir = QFileInfo(sorvane::launcher::target_path(dist())).absoluteDir();
  for (const char* name : {"assets/rowfilter_footer2.png", "assets/rowfilter_footer.png"}) {
    const QString path = application_dir.filePath(name);
    const QImage picture(path);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
    EXPECT_TRUE(picture.hasAlphaChannel()) << path.toStdString();
  }
}

TEST_F(InstallLayoutTest, CommandLineIsShippedBesideTheLauncher) {
  const QFileInfo cli(in_dist(QStringLiteral("sorvane-cli") + EXECUTABLE_SUFFIX));
  EXPECT_TRUE(cli.isFile()) << cli.filePath().toStdString();
  EXPECT_TRUE(cli.isExecutable());
}

#if defined(Q_OS_LINUX)
// "Open with" finds the entry once the share folder is where desktops look
// (the Debian package links it there); it starts this installation's launcher.
TEST_F(InstallLayoutTest, DesktopEntryStartsThisLauncherForTableFiles) {
  QFile entry(in_dist("share/applications/sorvane.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.contains("\nExec=\"" + in_dist("launcher") + "\" %f\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nIcon=sorvane\n"));
  for (const char* type : {"text/csv", "text/tab-separated-values", "text/plain",
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                           "application/vnd.ms-excel.sheet.macroEnabled.12", "application/vnd.ms-excel"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(type) + ";")) << type;
  EXPECT_TRUE(QFileInfo(in_dist("share/icons/hicolor/scalable/apps/sorvane.svg")).isFile());
}
#endif

}  // namespace
