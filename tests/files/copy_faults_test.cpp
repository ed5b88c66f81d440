// The filtered copy of a workbook under failing file operations: every step
// of the copy (the temporary sheet, each part written into the archive, the
// archive's close, the sync, the rename) fails or is cancelled in turn, and
// the save must say why, leave the target as it was and leave no file
// behind; only content the copy cannot keep may end in a values-only file.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "common/job_progress.h"
#include "common/utf8_path.h"
#include "files/data_io.h"
#include "files/safe_write.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"

namespace sorvane {
namespace {

using test::TempFolder;

// Where a step of the copy is met among the file operations.
enum class Step {
  SheetCreate,  // the second file created: the temporary sheet (the first is the archive)
  SheetWrite,   // a write into the temporary sheet
  SheetClose,
  PartWrite,  // the archive's write of the local header of `part`, at its name
  ArchiveClose,
  Sync,
  Rename,
};

// Real file operations that, at one step, throw `error` or ask `progress`
// to cancel (and then go on, as a real cancel arrives while work goes on).
class StepOps : public FileOps {
 public:
  StepOps(Step step, std::string part, int error, JobProgress* cancel)
      : step_(step), part_(std::move(part)), error_(error), cancel_(cancel) {}

  File create_new(const std::filesystem::path& path) override {
    if (++creates_ == 2) at(Step::SheetCreate);
    File file = FileOps::create_new(path);
    (creates_ == 1 ? archive_ : sheet_) = file.get();
    return file;
  }
  void write(std::FILE* file, std::string_view bytes) override {
    if (file == sheet_) at(Step::SheetWrite);
    if (file == archive_) {
      // libzip writes a local header's fixed part, then the member's name.
      if (after_header_ && bytes == part_) at(Step::PartWrite);
      after_header_ = bytes.size() == 30 && bytes.substr(0, 4) == std::string_view("PK\3\4", 4);
    }
    FileOps::write(file, bytes);
  }
  void close(File& file) override {
    const std::FILE* closing = file.get();
    FileOps::close(file);
    if (closing == sheet_) at(Step::SheetClose);
    if (closing == archive_) at(Step::ArchiveClose);
  }
  void sync(const std::filesystem::path& path) override {
    at(Step::Sync);
    FileOps::sync(path);
  }
  void replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    at(Step::Rename);
    FileOps::replace(from, to);
  }

  bool met() const { return met_; }

 private:
  void at(Step step) {
    if (step != step_ || met_) return;
    met_ = true;
    if (cancel_) {
      cancel_->request_cancel();
      return;
    }
    throw std::system_error(error_, std::generic_category(), "injected");
  }

  Step step_;
  std::string part_;
  int error_;
  JobProgress* cancel_;
  int creates_ = 0;
  const std::FILE* archive_ = nullptr;
  const std::FILE* sheet_ = nullptr;
  bool after_header_ = false;
  bool met_ = false;
};

// A workbook with a few rows (written by the values-only writer), read
// back as the window reads it, and the table without its "b" rows.
struct Fixture {
  TempFolder dir;
  std::filesystem::path input = dir / "入力.xlsx";
  std::filesystem::path target = dir / "出力.xlsx";
  Table filtered;

  Fixture() {
    TableBuilder b(2);
    b.set_column_labels({std::string("区分"), std::string("金額")});
    for (int i = 0; i < 40; ++i) {
      b.column(0).append_text(i % 3 == 0 ? "b" : "a");
      b.column(1).append_integer(i * 100);
    }
    save_dataframe(std::move(b).build(), input, "excel");
    const Table loaded = load_table_file(input).table;
    std::vector<std::uint8_t> flags(loaded.row_count());
    for (std::size_t r = 0; r < flags.size(); ++r) flags[r] = loaded.cell(0, r).as_text() == "b";
    filtered = loaded.select_rows(flags, false);
    dir.write("出力.xlsx", "the file that was there");
  }
  std::vector<std::string> entries() const { return dir.entries(); }
};

// The members the copy writes, in order, from a copy that went well.
std::vector<std::string> copied_members() {
  Fixture f;
  const SaveOutcome outcome = save_dataframe(f.filtered, f.target, "excel", f.input);
  EXPECT_FALSE(outcome.values_only_note) << *outcome.values_only_note;
  std::vector<std::string> names;
  const std::string bytes = test::read_bytes(f.target);
  for (std::size_t at = bytes.find("PK\3\4"); at != std::string::npos; at = bytes.find("PK\3\4", at + 4)) {
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 26]) |
                                                 static_cast<unsigned char>(bytes[at + 27]) << 8);
    names.push_back(bytes.substr(at + 30, length));
  }
  return names;
}

struct StepCase {
  Step step;
  std::string part;
  int error;
  std::string reason;  // the message's reason, before ": {target}"
};

std::vector<StepCase> step_cases() {
  std::vector<StepCase> cases = {
      {Step::SheetCreate, "", EACCES, "保存先に書き込む権限がありません"},
      {Step::SheetWrite, "", ENOSPC, "ディスクの空き容量が足りません"},
      {Step::SheetClose, "", EIO, "ファイルを扱えませんでした（" + std::generic_category().message(EIO) + "）"},
  };
  for (const std::string& part : copied_members())
    cases.push_back({Step::PartWrite, part, ENOSPC, "ディスクの空き容量が足りません"});
  cases.push_back({Step::ArchiveClose, "", ENOSPC, "ディスクの空き容量が足りません"});
  cases.push_back({Step::Sync, "", EIO, "ファイルを扱えませんでした（" + std::generic_category().message(EIO) + "）"});
  cases.push_back(
      {Step::Rename, "", EBUSY, "ほかのプログラムが使用中です（Excel などで開いているときは閉じてください）"});
  return cases;
}

TEST(WorkbookCopyFaults, AFailureAtAnyStepFailsTheSaveWithItsReasonAndLeavesNothing) {
  const std::vector<StepCase> cases = step_cases();
  ASSERT_GT(cases.size(), 8u) << "the copy wrote fewer members than a workbook has";
  for (const StepCase& c : cases) {
    Fixture f;
    const std::vector<std::string> before = f.entries();
    StepOps ops(c.step, c.part, c.error, nullptr);
    EXPECT_THROW_MESSAGE(save_dataframe(ops, f.filtered, f.target, "excel", f.input, nullptr, {}), RuntimeFailure,
                         "保存に失敗しました: " + c.reason + ": " + utf8_path(f.target))
        << static_cast<int>(c.step) << " " << c.part;
    EXPECT_TRUE(ops.met()) << static_cast<int>(c.step) << " " << c.part;
    EXPECT_TRUE(test::read_bytes(f.target) == "the file that was there") << static_cast<int>(c.step) << " " << c.part;
    EXPECT_EQ(f.entries(), before) << static_cast<int>(c.step) << " " << c.part;
  }
}

TEST(WorkbookCopyFaults, ACancelAtAnyStepBeforeTheRenameLeavesNothing) {
  for (const StepCase& c : step_cases()) {
    Fixture f;
    const std::vector<std::string> before = f.entries();
    JobProgress progress;
    StepOps ops(c.step, c.part, 0, &progress);
    if (c.step == Step::Rename) {  // past the point of no return: the save is done
      EXPECT_NO_THROW(save_dataframe(ops, f.filtered, f.target, "excel", f.input, &progress, {}));
      EXPECT_TRUE(test::read_bytes(f.target) != "the file that was there");
      continue;
    }
    EXPECT_THROW(save_dataframe(ops, f.filtered, f.target, "excel", f.input, &progress, {}), JobCancelled)
        << static_cast<int>(c.step) << " " << c.part;
    EXPECT_TRUE(ops.met()) << static_cast<int>(c.step) << " " << c.part;
    EXPECT_TRUE(test::read_bytes(f.target) == "the file that was there") << static_cast<int>(c.step) << " " << c.part;
    EXPECT_EQ(f.entries(), before) << static_cast<int>(c.step) << " " << c.part;
  }
}

}  // namespace
}  // namespace sorvane
