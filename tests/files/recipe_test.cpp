// The recipe file: what it holds, how it reads back, and how a bad one is
// refused (the whole table of bad recipes runs through sorvane-cli, where a
// refusal must also leave no output).

#include "files/recipe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/bytes.h"
#include "support/temp_folder.h"
#include "support/throws.h"

namespace sorvane {
namespace {

Recipe sample() {
  Recipe r;
  r.column_header = "都道府県";
  r.column_position = 3;
  r.mode = "keep";
  r.values = {"東京都", std::nullopt, "0012"};
  r.output = {"cp932", "tab", true};
  r.keep_other_sheets = true;
  r.column_values = {"東京都", "大阪府", std::nullopt, "0012", "\"引用\"\n改行"};
  return r;
}

TEST(RecipeFile, WritesTheDocumentedFieldsAndReadsThemBack) {
  const Recipe recipe = sample();
  const std::string text = recipe_json(recipe);
  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json.at("version"), 1);
  EXPECT_EQ(json.at("column"), nlohmann::json({{"header", "都道府県"}, {"position", 3}}));
  EXPECT_EQ(json.at("mode"), "keep");
  EXPECT_EQ(json.at("values"), nlohmann::json({"東京都", nullptr, "0012"}));
  EXPECT_EQ(json.at("output"), nlohmann::json({{"encoding", "cp932"}, {"separator", "tab"}, {"same_as_input", true}}));
  EXPECT_EQ(json.at("keep_other_sheets"), true);
  EXPECT_EQ(json.at("column_values").size(), 5u);
  EXPECT_EQ(parse_recipe(text), recipe);

  test::TempFolder dir;
  const auto path = dir / "月次.sorvane.json";
  write_recipe_file(path, recipe);
  EXPECT_EQ(test::read_bytes(path), text);
  EXPECT_EQ(read_recipe_file(path), recipe);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"月次.sorvane.json"}) << "no temporary file is left";
}

TEST(RecipeFile, LaterFieldsAreIgnoredAndWholeFloatsAreWholeNumbers) {
  nlohmann::json json = nlohmann::json::parse(recipe_json(sample()));
  json["added_later"] = {1, 2};
  json["column"]["position"] = 3.0;
  EXPECT_EQ(parse_recipe(json.dump()), sample());
}

TEST(RecipeFile, FailuresToReadNameTheFile) {
  test::TempFolder dir;
  EXPECT_THROW_MESSAGE(read_recipe_file(dir / "gone.sorvane.json"), RecipeFailure,
                       "ファイルが見つかりません: " + (dir / "gone.sorvane.json").string());
  const auto bad = dir.write("bad.sorvane.json", "{\"version\": 1}");
  EXPECT_THROW_MESSAGE(read_recipe_file(bad), RecipeFailure,
                       "条件ファイル「" + bad.string() + "」を使えません: 項目「column」がありません。");
  EXPECT_THROW_MESSAGE(parse_recipe("[]"), RecipeFailure,
                       "条件ファイルを使えません: 中身が JSON のオブジェクト（{ … }）ではありません。");
}

// Sizes no recipe of ours reaches are refused before they fill the memory.
TEST(RecipeFile, OversizedValueListsAndFilesAreRefused) {
  nlohmann::json json = nlohmann::json::parse(recipe_json(sample()));
  std::string many = json.dump();
  const std::string list = "\"column_values\":[";
  many.insert(many.find(list) + list.size(), [] {
    std::string nulls;
    for (int i = 0; i < 5'000'001; ++i) nulls += "null,";
    return nulls;
  }());
  EXPECT_THROW_MESSAGE(parse_recipe(many), RecipeFailure,
                       "条件ファイルを使えません: 項目「column_values」の値が多すぎます（5,000,000 個まで、"
                       "この条件ファイルは 5,000,006 個）。");

  test::TempFolder dir;
  const auto huge = dir.write("huge.sorvane.json", "{}");
  std::filesystem::resize_file(huge, (std::uintmax_t{256} << 20) + 1);  // sparse: nothing is written
  EXPECT_THROW_MESSAGE(
      read_recipe_file(huge), RecipeFailure,
      "条件ファイル「" + huge.string() + "」を使えません: 条件ファイルが大きすぎます（256 MB まで）。");
}

TEST(RecipeFile, DefaultNameIsTheInputsStem) {
  EXPECT_EQ(default_recipe_name("/data/売上.csv"), std::filesystem::path("売上.sorvane.json"));
  EXPECT_EQ(default_recipe_name("/data/2024.05.xlsx"), std::filesystem::path("2024.05.sorvane.json"));
}

}  // namespace
}  // namespace sorvane
