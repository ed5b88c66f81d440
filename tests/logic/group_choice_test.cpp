#include "logic/group_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "support/table_text.h"

namespace sorvane {
namespace {

using L = std::vector<RowLabel>;
using test::row_labels_of;
using Texts = std::vector<std::string>;

// Column "c": rows 0..6 hold 東京, 1, (missing), 1.0, 大阪, 東京, (missing);
// groups: 0 東京 {0,5}, 1 the number 1 {1,3}, 2 missing {2,6}, 3 大阪 {4}.
Table sample() {
  TableBuilder b(1);
  b.set_column_labels({Value(std::string("c"))});
  auto& c = b.column(0);
  c.append_text("東京");
  c.append(CellView::integer(1));
  c.append_missing();
  c.append(CellView::floating(1.0));
  c.append_text("大阪");
  c.append_text("東京");
  c.append_missing();
  return std::move(b).build();
}

TEST(ChoiceByTexts, NamesGroupsByTextFormAndTheMissingGroup) {
  const Table t = sample();
  const auto groups = group_column_values(t, Value(std::string("c")));
  ASSERT_EQ(groups.size(), 4u);
  struct Case {
    const char* name;
    Texts texts;
    bool missing;
    std::vector<long long> ids;
    Texts unmatched;
  } cases[] = {
      {"one text", {"大阪"}, false, {3}, {}},
      {"ids ascend whatever the order given", {"大阪", "東京"}, false, {0, 3}, {}},
      {"a number by its text form", {"1"}, false, {1}, {}},
      {"1.0 is not the number's text form", {"1.0"}, false, {}, {"1.0"}},
      {"missing cells by flag only", {""}, true, {2}, {""}},
      {"a text given twice names its group once", {"東京", "東京"}, false, {0}, {}},
      {"unknown texts kept in order", {"名古屋", "東京", "札幌"}, false, {0}, {"名古屋", "札幌"}},
  };
  for (const Case& c : cases) {
    const GroupChoice choice = choice_by_texts(groups, c.texts, c.missing);
    EXPECT_FALSE(choice.asks_nothing) << c.name;
    EXPECT_EQ(choice.ids, c.ids) << c.name;
    EXPECT_EQ(choice.unmatched_texts, c.unmatched) << c.name;
  }
}

TEST(ChoiceByTexts, BooleansAreNamedByTrueAndFalseNeverByOneAndZero) {
  // A checkbox column holding 1, TRUE, 0 and FALSE.
  TableBuilder b(1);
  b.set_column_labels({Value(std::string("c"))});
  for (const CellView& cell : {CellView::integer(1), CellView::boolean(true), CellView::floating(0.0),
                               CellView::boolean(false), CellView::boolean(true), CellView::floating(1.0)})
    b.column(0).append(cell);
  const Table t = std::move(b).build();
  const auto groups = group_column_values(t, std::size_t{0});
  ASSERT_EQ(groups.size(), 4u);
  const struct {
    Texts texts;
    L kept;
  } cases[] = {
      {{"TRUE"}, {1, 4}}, {{"1"}, {0, 5}}, {{"FALSE"}, {3}}, {{"0"}, {2}}, {{"true"}, {}},  // the text form is TRUE
  };
  for (const auto& c : cases) {
    const GroupChoice choice = choice_by_texts(groups, c.texts, false);
    EXPECT_EQ(row_labels_of(table_to_save(t, groups, choice, "keep")), c.kept) << c.texts.front();
  }
}

TEST(TableToSave, NothingAskedSavesAnUnchangedCopyWhateverTheMode) {
  const Table t = sample();
  const auto groups = group_column_values(t, Value(std::string("c")));
  const GroupChoice by_text = choice_by_texts(groups, {}, false);
  GroupSelection selection;
  selection.reset(groups);
  const GroupChoice in_lists = choice_of_selection(selection);
  for (const GroupChoice& choice : {by_text, in_lists}) {
    EXPECT_TRUE(choice.asks_nothing);
    for (const char* mode : {"keep", "delete", "not a mode"})
      EXPECT_EQ(row_labels_of(table_to_save(t, groups, choice, mode)), (L{0, 1, 2, 3, 4, 5, 6})) << mode;
  }
}

TEST(TableToSave, TheWindowAndTheCommandLineSaveTheSameRows) {
  const Table t = sample();
  const auto groups = group_column_values(t, Value(std::string("c")));
  GroupSelection selection;
  selection.reset(groups);
  selection.set_chosen(0, true);
  selection.set_chosen(2, true);
  const GroupChoice in_lists = choice_of_selection(selection);
  const GroupChoice by_text = choice_by_texts(groups, Texts{"東京"}, true);
  EXPECT_EQ(in_lists.ids, by_text.ids);
  for (const GroupChoice& choice : {in_lists, by_text}) {
    EXPECT_EQ(row_labels_of(table_to_save(t, groups, choice, "keep")), (L{0, 2, 5, 6}));
    EXPECT_EQ(row_labels_of(table_to_save(t, groups, choice, "delete")), (L{1, 3, 4}));
    EXPECT_THROW(table_to_save(t, groups, choice, "KEEP"), InvalidArgument);
  }
}

TEST(TableToSave, TextsNamingNoGroupStillFilter) {
  // A request for values the column lacks keeps no row or deletes none; it
  // is not the "nothing asked" copy.
  const Table t = sample();
  const auto groups = group_column_values(t, Value(std::string("c")));
  const GroupChoice choice = choice_by_texts(groups, Texts{"名古屋"}, false);
  EXPECT_FALSE(choice.asks_nothing);
  EXPECT_TRUE(row_labels_of(table_to_save(t, groups, choice, "keep")).empty());
  EXPECT_EQ(row_labels_of(table_to_save(t, groups, choice, "delete")).size(), 7u);
}

}  // namespace
}  // namespace sorvane
