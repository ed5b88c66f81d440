// Builds the Debian package from the build tree with cpack, unpacks it into a
// temporary root (as dpkg would install it) and checks what a user gets:
// the distribution folder in /opt/sorvane, the commands in /usr/bin, the
// desktop entry and icon where desktops look, and the declared dependencies.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include "support/temp_folder.h"

namespace {

// Runs a program to its end; its output, or why it could not run.
struct Finished {
  int exit_code = -1;
  QString output;
};
Finished run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(300000)) return {-1, process.errorString()};
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class DebianPackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = std::make_unique<sorvane::test::TempFolder>();
    const Finished packed =
        run(CPACK_COMMAND_PATH, {"-G", "DEB", "--config", QString(BUILD_TREE) + "/CPackConfig.cmake", "-B", work()});
    log_ = packed.output;
    const QStringList debs = QDir(work()).entryList({"*.deb"}, QDir::Files);
    if (packed.exit_code != 0 || debs.size() != 1) return;
    deb_ = QDir(work()).filePath(debs.front());
    const Finished unpacked = run("dpkg-deb", {"-x", deb_, root()});
    log_ += unpacked.output;
    if (unpacked.exit_code != 0) deb_.clear();
  }
  static void TearDownTestSuite() { work_.reset(); }

  void SetUp() override { ASSERT_FALSE(deb_.isEmpty()) << log_.toStdString(); }

  static QString root() { return QDir(work()).filePath("root"); }
  static QString in_root(const QString& path) { return root() + path; }

  static inline std::unique_ptr<sorvane::test::TempFolder> work_;
  static QString work() { return QString::fromStdU16String(work_->path().u16string()); }
  static inline QString deb_;
  static inline QString log_;
};

TEST_F(DebianPackageTest, InstallsTheDistributionFolderIntoOpt) {
  for (const char* file : {"/opt/sorvane/launcher", "/opt/sorvane/app/SorvaneApp", "/opt/sorvane/sorvane-cli"}) {
    const QFileInfo info(in_root(file));
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << file;
  }
  for (const char* picture : {"rowfilter_footer.png", "rowfilter_footer2.png"})
    EXPECT_TRUE(QFileInfo(in_root("/opt/sorvane/app/assets/") + picture).isFile()) << picture;
}

TEST_F(DebianPackageTest, LinksCommandsDesktopEntryAndIconIntoTheSystem) {
  const struct {
    const char* link;
    const char* target;
  } links[] = {
      {"/usr/bin/sorvane", "/opt/sorvane/launcher"},
      {"/usr/bin/sorvane-cli", "/opt/sorvane/sorvane-cli"},
      {"/usr/share/applications/sorvane.desktop", "/opt/sorvane/share/applications/sorvane.desktop"},
      {"/usr/share/icons/hicolor/scalable/apps/sorvane.svg",
       "/opt/sorvane/share/icons/hicolor/scalable/apps/sorvane.svg"},
  };
  for (const auto& [link, target] : links) {
    const QFileInfo info(in_root(link));
    EXPECT_TRUE(info.isSymLink()) << link;
    EXPECT_EQ(info.symLinkTarget(), QString(target)) << link;
    EXPECT_TRUE(QFileInfo(in_root(target)).isFile()) << target;
  }
  QFile entry(in_root("/opt/sorvane/share/applications/sorvane.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains("\nExec=\"/opt/sorvane/launcher\" %f\n"));
}

TEST_F(DebianPackageTest, DeclaresItsDependencies) {
  const Finished depends = run("dpkg-deb", {"--field", deb_, "Depends"});
  ASSERT_EQ(depends.exit_code, 0) << depends.output.toStdString();
  for (const char* package :
       {"libqt6widgets6", "libqt6gui6", "libuchardet0", "libzip4", "libexpat1", "libxlsxwriter", "fonts-noto-cjk"})
    EXPECT_TRUE(depends.output.contains(package)) << package << " in " << depends.output.toStdString();
}

}  // namespace
