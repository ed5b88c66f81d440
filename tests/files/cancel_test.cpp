// A job asked to stop ends with JobCancelled, not with a failure message, and
// leaves nothing behind; one left alone counts its work to the end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/job_progress.h"
#include "files/data_io.h"
#include "logic/row_filter_logic.h"
#include "support/temp_folder.h"
#include "table/csv/csv_reader.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

class CancelTest : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, const std::string& bytes) const { return dir_.write(name, bytes); }
  std::size_t files() const { return dir_.entries().size(); }
  // Enough records for several progress blocks of every reader and writer.
  static std::string many_rows(std::string_view separator, std::size_t rows) {
    std::string text = "区分";
    text += separator;
    text += "番号\n";
    for (std::size_t i = 0; i < rows; ++i) {
      text += i % 3 ? "東京" : "大阪";
      text += separator;
      text += std::to_string(i) + "\n";
    }
    return text;
  }

  test::TempFolder dir_;
};

TEST_F(CancelTest, CancelledLoadThrowsJobCancelledForEveryReader) {
  const std::string utf8 = many_rows(",", 20000);
  // "\x82\xa0" is あ in cp932 and invalid UTF-8: the cp932 decoder runs.
  const fs::path cases[] = {write("utf8.csv", utf8), write("cp932.csv", "a,b\n\x82\xa0,1\n" + many_rows(",", 20000))};
  for (const fs::path& path : cases) {
    JobProgress progress;
    progress.request_cancel();
    EXPECT_THROW((void)load_dataframe(path, &progress), JobCancelled) << path;
  }
  JobProgress parse_only;
  parse_only.request_cancel();
  EXPECT_THROW((void)read_csv(utf8, {.parallel_min_bytes = 1, .threads = 3, .progress = &parse_only}), JobCancelled);
}

TEST_F(CancelTest, LoadCountsTheBytesReadAndEndsWithAFullBar) {
  const fs::path path = write("rows.csv", many_rows(",", 20000));
  JobProgress progress;
  const auto [table, kind] = load_dataframe(path, &progress);
  EXPECT_EQ(table.row_count(), 20000u);
  EXPECT_EQ(progress.count(), fs::file_size(path));
  EXPECT_GT(progress.total(), 0u);
  EXPECT_EQ(progress.done(), progress.total());
}

// Reading fills a bar of its own: a file refused once read (a NUL byte)
// leaves the bar full over its bytes, not halfway over reading and parsing.
TEST_F(CancelTest, ReadingFillsItsOwnBar) {
  // Not "nul.csv": Windows takes NUL, with any extension, for its null device.
  const fs::path path = write("nul_byte.csv", many_rows(",", 20000) + std::string("x,\0\n", 4));
  JobProgress progress;
  EXPECT_THROW((void)load_dataframe(path, &progress), std::exception);
  EXPECT_EQ(progress.total(), fs::file_size(path));
  EXPECT_EQ(progress.done(), progress.total());
}

TEST_F(CancelTest, CancelledSaveLeavesNoFileAndNoTemporaryFile) {
  const Table table = read_csv(many_rows(",", 20000));
  for (const auto& [name, kind] : {std::pair{"out.csv", "csv"}, std::pair{"out.xlsx", "excel"}}) {
    JobProgress progress;
    progress.request_cancel();
    EXPECT_THROW(save_dataframe(table, dir_ / name, kind, std::nullopt, &progress), JobCancelled) << name;
    EXPECT_EQ(files(), 0u) << name;
  }
  // Left alone, the writer counts every row.
  JobProgress progress;
  save_dataframe(table, dir_ / "out.csv", "csv", std::nullopt, &progress);
  EXPECT_EQ(progress.count(), 20000u);
  EXPECT_EQ(progress.done(), progress.total());
}

TEST_F(CancelTest, CancelledGroupingThrowsJobCancelled) {
  const Table table = read_csv(many_rows(",", 100));
  JobProgress progress;
  progress.request_cancel();
  EXPECT_THROW((void)group_column_values(table, table.column_labels().front(), &progress), JobCancelled);
  JobProgress left_alone;
  EXPECT_EQ(group_column_values(table, table.column_labels().front(), &left_alone).size(), 2u);
}

}  // namespace
}  // namespace sorvane
