// The csv-spectrum suite (data/csv-spectrum): CSV files with the cells they
// must give, written by others. Every case is read with a comma as UTF-8 and
// compared cell by cell. Where our rules read a case differently, the case
// says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "support/bytes.h"
#include "support/table_text.h"
#include "table/csv/csv_reader.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(SORVANE_TEST_DATA) / "csv-spectrum";

// Cells whose expected text we deliberately do not take from the suite.
struct Difference {
  std::string column;
  std::size_t row;
  std::string ours;
  const char* why;
};

const std::map<std::string, std::vector<Difference>> kDifferences = {
    {"location_coordinates",
     {{"Contact Phone Number", 0, "2095257564",
       "the suite's JSON says 1234567890, which is not what its CSV file holds"}}},
};

class CsvSpectrum : public ::testing::TestWithParam<const char*> {};

TEST_P(CsvSpectrum, GivesTheExpectedCells) {
  const std::string name = GetParam();
  const fs::path csv = kSuite / "csvs" / (name + ".csv");
  const fs::path json = kSuite / "json" / (name + ".json");

  const Table t = read_csv(test::read_bytes(csv));
  nlohmann::ordered_json expected = nlohmann::ordered_json::parse(test::read_bytes(json));
  if (!expected.is_array()) expected = nlohmann::ordered_json::array({expected});  // one case is a bare object

  ASSERT_EQ(t.row_count(), expected.size());
  std::vector<std::string> keys;
  for (const auto& item : expected.front().items()) keys.push_back(item.key());
  EXPECT_EQ(test::labels_of(t), keys);

  const auto differences = kDifferences.find(name);
  for (std::size_t r = 0; r < t.row_count(); ++r) {
    for (std::size_t c = 0; c < keys.size(); ++c) {
      std::string want = expected[r][keys[c]].get<std::string>();
      if (differences != kDifferences.end()) {
        for (const Difference& d : differences->second) {
          if (d.column == keys[c] && d.row == r) {
            want = d.ours;
            RecordProperty("difference", d.why);
          }
        }
      }
      // An empty field is a missing cell to us; it is written back empty.
      const CellView cell = t.cell(c, r);
      EXPECT_EQ(cell.is_missing() ? std::string() : std::string(cell.as_text()), want)
          << "row " << r << ", column " << keys[c];
      if (want.empty()) {
        EXPECT_TRUE(cell.is_missing());
      }
    }
  }
}

const char* const kCases[] = {"comma_in_quotes",      "empty",    "empty_crlf",    "escaped_quotes",      "json",
                              "location_coordinates", "newlines", "newlines_crlf", "quotes_and_newlines", "simple",
                              "simple_crlf",          "utf8"};

std::string case_name(const ::testing::TestParamInfo<const char*>& c) { return c.param; }

INSTANTIATE_TEST_SUITE_P(Cases, CsvSpectrum, ::testing::ValuesIn(kCases), case_name);

TEST(CsvSpectrumSuite, HasNoCaseWeDoNotRun) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(kSuite / "csvs")) found.push_back(entry.path().stem().string());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, std::vector<std::string>(std::begin(kCases), std::end(kCases)));
}

}  // namespace
}  // namespace sorvane
