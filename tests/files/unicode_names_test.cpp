// File names outside every ANSI code page (Japanese beside Korean and the
// euro sign): on Windows, a narrow open or path::string() loses them. The
// whole round of the window and the command line on such names: load, the
// default name of the result, save (through a temporary file), the refusal
// to write over the input, workbooks included.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/utf8_path.h"
#include "files/data_io.h"
#include "saving_test_support.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempFolder;
using test::write_bytes;

const std::string kBom = "\xEF\xBB\xBF";

TEST(UnicodeFileNames, LoadSaveAndRefuseTheInput) {
  TempFolder dir;
  const fs::path input = dir.path() / path_from_utf8("売上_한국_€.csv");
  // cp932 with CRLF line ends: the saved text is UTF-8 with the same ends.
  write_bytes(input,
              "\x93\x73\x93\xB9\x95\x7B\x8C\xA7,\x8C\x8F\x90\x94\r\n\x93\x8C\x8B\x9E\x93\x73,1\r\n"
              "\x91\xE5\x8D\xE3\x95\x7B,2\r\n");
  const LoadResult loaded = load_table_file(input);
  ASSERT_EQ(loaded.table.row_count(), 2u);

  EXPECT_EQ(make_default_filtered_name(input), "売上_한국_€_filtered.csv");
  const fs::path output = input.parent_path() / path_from_utf8(make_default_filtered_name(input));
  save_dataframe(loaded.table, output, "csv", input);
  EXPECT_EQ(read_bytes(output), kBom + "都道府県,件数\r\n東京都,1\r\n大阪府,2\r\n");

  // Saved again over itself: replaced in one step, nothing left behind.
  save_dataframe(loaded.table, output, "csv", input);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"売上_한국_€.csv", "売上_한국_€_filtered.csv"}));

  EXPECT_THROW(save_dataframe(loaded.table, input, "csv", input), RuntimeFailure);
  EXPECT_THROW(save_dataframe(loaded.table, dir.path() / path_from_utf8("./売上_한국_€.csv"), "excel", input),
               RuntimeFailure);
  EXPECT_EQ(read_bytes(input).substr(0, 4), "\x93\x73\x93\xB9");
}

TEST(UnicodeFileNames, WorkbooksAreWrittenAndReadBack) {
  TempFolder dir;
  const fs::path folder = dir.path() / path_from_utf8("フォルダ_폴더");
  fs::create_directory(folder);
  const fs::path input = folder / path_from_utf8("名簿_€.csv");
  write_bytes(input, "氏名,点\n山田,10\n김,20\n");
  const LoadResult loaded = load_table_file(input);

  const fs::path workbook = folder / path_from_utf8("名簿_€_filtered.xlsx");
  save_dataframe(loaded.table, workbook, "excel", input);
  const LoadResult back = load_table_file(workbook);
  EXPECT_EQ(back.file_type, "excel");
  ASSERT_EQ(back.table.row_count(), 2u);
  EXPECT_EQ(back.table.column_labels().size(), 2u);
}

TEST(UnicodeFileNames, ExtensionsAreFoundInAnyName) {
  EXPECT_EQ(file_extension(path_from_utf8("売上_한국_€.CSV")), ".csv");
  EXPECT_EQ(file_extension(path_from_utf8("表_€.xlsx")), ".xlsx");
  EXPECT_EQ(make_default_filtered_name(path_from_utf8("d:/データ/表_€.XLSM")), "表_€_filtered.XLSM");
}

}  // namespace
}  // namespace sorvane
