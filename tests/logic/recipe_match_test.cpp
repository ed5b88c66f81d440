#include "logic/recipe_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "support/throws.h"

namespace sorvane {
namespace {

using Values = std::vector<ValueText>;

Table with_labels(std::vector<Value> labels) {
  TableBuilder b(labels.size());
  b.set_column_labels(labels);
  for (std::size_t i = 0; i < labels.size(); ++i) b.column(i).append_text("x");
  return std::move(b).build();
}

TEST(FindRecipeColumn, TheHeaderDecidesAndThePositionOnlyAmongRepeatedHeaders) {
  const Value code(std::string("コード"));
  const Table t = with_labels({Value(std::string("店")), code, Value(std::int64_t{2024}), code});
  EXPECT_EQ(find_recipe_column(t, "店", 1), 0u);
  EXPECT_EQ(find_recipe_column(t, "店", 3), 0u) << "a moved column is still found by its header";
  EXPECT_EQ(find_recipe_column(t, "2024", 9), 2u) << "a number label by its text form";
  EXPECT_EQ(find_recipe_column(t, "コード", 2), 1u);
  EXPECT_EQ(find_recipe_column(t, "コード", 4), 3u);
  EXPECT_THROW_MESSAGE(find_recipe_column(t, "コード", 1), LookupFailure,
                       "列「コード」がこのファイルに 2 列あり、条件の 1 列目はそのどれでもありません。");
  EXPECT_THROW_MESSAGE(
      find_recipe_column(t, "都道府県", 1), LookupFailure,
      "条件の列「都道府県」（column.header）がこのファイルにありません（条件を作ったときは 1 列目）。");
  // Columns without a header keep their empty label: matched by it, told
  // apart by position where several lack one.
  const Value none(std::string(""));
  const Table unnamed = with_labels({Value(std::string("店")), none, none});
  EXPECT_EQ(find_recipe_column(unnamed, "", 2), 1u);
  EXPECT_EQ(find_recipe_column(unnamed, "", 3), 2u);
}

// Column "c": 東京 ×2, the number 1, an empty cell, text "1", 大阪, 福岡.
std::vector<ValueGroup> sample_groups() {
  TableBuilder b(1);
  b.set_column_labels({Value(std::string("c"))});
  auto& c = b.column(0);
  c.append_text("東京");
  c.append(CellView::integer(1));
  c.append_missing();
  c.append_text("1");
  c.append_text("大阪");
  c.append_text("東京");
  c.append_text("福岡");
  static const Table table = std::move(b).build();
  return group_column_values(table, Value(std::string("c")));
}

TEST(CompareWithRecipe, ReportsValuesNeverSeenAndChosenValuesGone) {
  const auto groups = sample_groups();
  struct Case {
    const char* name;
    Values seen;
    Values chosen;
    std::vector<UnseenValue> unseen;
    Values missing;
  };
  const std::vector<Case> cases = {
      {"unchanged", {"東京", "1", std::nullopt, "大阪", "福岡"}, {"東京", std::nullopt}, {}, {}},
      {"new values in order of appearance, one line for a shared text form",
       {"東京", "大阪"},
       {"東京"},
       {{"1", 2}, {std::nullopt, 1}, {"福岡", 1}},
       {}},
      {"chosen values gone, each once, the empty cells too",
       {"東京", "1", std::nullopt, "大阪", "福岡", "名古屋"},
       {"名古屋", "東京", "名古屋", "札幌"},
       {},
       {"名古屋", "札幌"}},
      {"a recipe of a column with no values sees everything as new",
       {},
       {},
       {{"東京", 2}, {"1", 2}, {std::nullopt, 1}, {"大阪", 1}, {"福岡", 1}},
       {}},
  };
  for (const Case& c : cases) {
    const RecipeDifferences d = compare_with_recipe(groups, c.seen, c.chosen);
    EXPECT_EQ(d.unseen, c.unseen) << c.name;
    EXPECT_EQ(d.missing, c.missing) << c.name;
    EXPECT_EQ(d.empty(), c.unseen.empty() && c.missing.empty()) << c.name;
  }

  TableBuilder b(1);
  b.set_column_labels({Value(std::string("c"))});
  b.column(0).append_text("東京");
  const Table no_empty_cells = std::move(b).build();
  const auto full = group_column_values(no_empty_cells, Value(std::string("c")));
  EXPECT_EQ(compare_with_recipe(full, Values{"東京", std::nullopt}, Values{std::nullopt}).missing,
            Values{std::nullopt});
}

TEST(RecipeValues, ChooseTheSameGroupsAsTextsAndKeepTheColumnsValues) {
  const auto groups = sample_groups();
  const GroupChoice by_values = choice_by_values(groups, Values{"1", std::nullopt, "札幌"});
  const std::vector<std::string> texts{"1", "札幌"};
  const GroupChoice by_texts = choice_by_texts(groups, texts, true);
  EXPECT_EQ(by_values.ids, by_texts.ids);
  EXPECT_EQ(by_values.unmatched_texts, std::vector<std::string>{"札幌"});
  EXPECT_EQ(value_texts(groups), (Values{"東京", "1", std::nullopt, "1", "大阪", "福岡"}));
  const std::vector<long long> ids{2, 0, 99};
  EXPECT_EQ(value_texts(groups, ids), (Values{std::nullopt, "東京"}));
}

// The window and sorvane-cli lay a recipe over a column with apply_recipe:
// values the column lacks still ask, so a keep of them alone keeps no row.
TEST(ApplyRecipe, ValuesTheColumnLacksStillAsk) {
  const auto groups = sample_groups();
  const RecipeRun gone = apply_recipe(groups, Values{"札幌", "名古屋"}, Values{"東京"});
  EXPECT_FALSE(gone.choice.asks_nothing);
  EXPECT_TRUE(gone.choice.ids.empty());
  EXPECT_EQ(gone.differences.missing, (Values{"札幌", "名古屋"}));
  EXPECT_TRUE(apply_recipe(groups, Values{}, Values{}).choice.asks_nothing) << "a recipe that chose nothing";
  EXPECT_EQ(apply_recipe(groups, Values{"1", "札幌"}, Values{}).choice.ids, (std::vector<long long>{1, 3}));
}

// After a recipe is laid over the lists, a run asks for its values as the
// lists now stand (chosen ids ascending, as the lists give them): untouched
// lists give the recipe's own values.
TEST(ValuesAskedAfterRecipe, KeepTheRecipesValuesAsTheListsStand) {
  const auto groups = sample_groups();  // 東京, 1, (empty), "1", 大阪, 福岡
  const struct {
    const char* name;
    Values recipe;
    std::vector<long long> chosen_ids;
    Values asked;
  } cases[] = {
      {"untouched", {"大阪", "札幌", std::nullopt}, {2, 4}, {"大阪", "札幌", std::nullopt}},
      {"a value of the column unchosen; the one it lacks stays", {"大阪", "札幌"}, {}, {"札幌"}},
      {"values chosen besides come after, in group order", {"札幌"}, {0, 5}, {"札幌", "東京", "福岡"}},
      {"a text form two groups share stays while one is chosen, once", {"1"}, {3}, {"1"}},
      {"the empty cells unchosen", {std::nullopt, "大阪"}, {4}, {"大阪"}},
      {"a value the recipe names twice", {"札幌", "札幌"}, {}, {"札幌"}},
      {"no recipe values", {}, {0}, {"東京"}},
  };
  for (const auto& c : cases) EXPECT_EQ(values_asked_after_recipe(groups, c.chosen_ids, c.recipe), c.asked) << c.name;
}

}  // namespace
}  // namespace sorvane
