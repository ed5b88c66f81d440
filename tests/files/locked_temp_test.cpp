// Saving where the C library's temporary files cannot go (the drive root
// on Windows, /tmp elsewhere): the filtered copy of a workbook, the
// values-only workbook writer and the text save make their temporary files
// beside the target or in the user's temporary folder, so they succeed; and
// into a folder nobody may write they fail with a message, the file that
// was there untouched and nothing left behind.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/utf8_path.h"
#include "files/data_io.h"
#include "files/locked_places.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

struct Save {
  const char* name;
  const char* kind;
  bool copy;  // of the input workbook, else the table's values
};
constexpr Save kSaves[] = {{"copy.xlsx", "excel", true}, {"values.xlsx", "excel", false}, {"text.csv", "csv", false}};

std::string check_saves(const fs::path& folder, const fs::path& locked, const fs::path& input, const Table& filtered,
                        bool locked_for_real) {
  std::string failures;
  for (const Save& save : kSaves) {
    const auto run = [&](const fs::path& target) {
      const std::optional<fs::path> from = save.copy ? std::optional<fs::path>(input) : std::nullopt;
      return save_dataframe(filtered, target, save.kind, from);
    };
    try {
      const SaveOutcome outcome = run(folder / save.name);
      if (outcome.values_only_note) failures += std::string(save.name) + ": values only: " + *outcome.values_only_note;
      if (load_table_file(folder / save.name).table.row_count() != filtered.row_count())
        failures += std::string(save.name) + ": the saved file does not hold the rows\n";
    } catch (const std::exception& e) {
      failures += std::string(save.name) + " beside the target: " + e.what() + "\n";
    }
    if (!locked_for_real) continue;
    const fs::path target = locked / save.name;
    try {
      run(target);
      failures += std::string(save.name) + ": saved into a read-only folder\n";
    } catch (const RuntimeFailure& e) {
      if (!std::string(e.what()).starts_with("保存に失敗しました: "))
        failures += std::string(save.name) + ": " + e.what() + "\n";
    }
    if (test::read_bytes(target) != "as it was") failures += std::string(save.name) + ": the target changed\n";
  }
  return failures;
}

TEST(LockedTemporaryPlaces, SavesSucceedBesideTheTargetAndFailCleanlyInAReadOnlyFolder) {
  // In the build folder: the check locks the system's temporary folder and
  // leaves this one writable, even where it lies inside that folder.
  TempFolder dir(fs::current_path());
  const fs::path input = dir / "book.xlsx";
  TableBuilder b(2);
  b.set_column_labels({std::string("区分"), std::string("金額")});
  for (int i = 0; i < 30; ++i) {
    b.column(0).append_text(i % 2 == 0 ? "残す" : "消す");
    b.column(1).append_integer(i);
  }
  save_dataframe(std::move(b).build(), input, "excel");
  const Table loaded = load_table_file(input).table;
  std::vector<std::uint8_t> flags(loaded.row_count());
  for (std::size_t r = 0; r < flags.size(); ++r) flags[r] = loaded.cell(0, r).as_text() == "消す";
  const Table filtered = loaded.select_rows(flags, false);

  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  for (const Save& save : kSaves) test::write_bytes(locked / save.name, "as it was");

  const test::LockedRun run = test::run_with_temp_places_locked(dir.path(), locked, [&](bool locked_for_real) {
    return check_saves(dir.path(), locked, input, filtered, locked_for_real);
  });
  if (!run.ran) GTEST_SKIP() << run.text;
  EXPECT_EQ(run.text, "");
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(locked))
    left.push_back(utf8_path(entry.path().filename()));
  EXPECT_EQ(left.size(), std::size(kSaves)) << "a temporary file was left in the read-only folder";
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"book.xlsx", "copy.xlsx", "locked", "text.csv", "values.xlsx"}))
      << "a temporary file was left beside the targets";
}

}  // namespace
}  // namespace sorvane
