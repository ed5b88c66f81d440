#include "logic/column_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/errors.h"
#include "support/throws.h"

namespace sorvane {
namespace {

using Names = std::vector<std::string>;

std::vector<Value> labels(std::initializer_list<const char*> texts) {
  std::vector<Value> result;
  for (const char* text : texts) result.emplace_back(std::string(text));
  return result;
}

Table table_labelled(std::vector<Value> column_labels) {
  TableBuilder b(column_labels.size());
  b.set_column_labels(std::move(column_labels));
  return std::move(b).build();
}

TEST(DistinctColumnNames, RepeatedLabelsAreToldApartByTheirTurn) {
  const struct {
    const char* name;
    std::vector<Value> labels;
    Names expected;
  } cases[] = {
      {"labels that differ stay as written", labels({"a", "b", "c"}), {"a", "b", "c"}},
      {"the second and third a", labels({"a", "b", "a", "a"}), {"a", "b", "a (2)", "a (3)"}},
      {"a number another column already bears is skipped", labels({"a", "a (2)", "a"}), {"a", "a (2)", "a (3)"}},
      {"no header: named by its place",
       labels({"a", "", "b", ""}),
       {"a", "(2 列目・見出しなし)", "b", "(4 列目・見出しなし)"}},
      {"a header that looks like such a name stays apart",
       labels({"(2 列目・見出しなし)", ""}),
       {"(2 列目・見出しなし)", "(2 列目・見出しなし) (2)"}},
      {"by text form: the number 1 and the text 1", {Value(std::int64_t{1}), Value(std::string("1"))}, {"1", "1 (2)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(distinct_column_names(c.labels), c.expected) << c.name;
}

TEST(ColumnLabelled, TakesTheOneColumnOrSaysWhy) {
  const Table t = table_labelled(labels({"a", "b", "a"}));
  EXPECT_EQ(columns_labelled(t, "a"), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(column_labelled(t, "b"), 1u);
  EXPECT_THROW_MESSAGE(column_labelled(t, "a"), LookupFailure, "列名「a」の列が 2 つあります（1 列目・3 列目）。");
  EXPECT_THROW_MESSAGE(column_labelled(t, "c"), LookupFailure, "列が存在しません: c");
  // A column without a header is matched by its label, which stays empty.
  const Table unnamed = table_labelled(labels({"a", ""}));
  EXPECT_EQ(column_labelled(unnamed, ""), 1u);
  EXPECT_THROW_MESSAGE(column_labelled(unnamed, "(2 列目・見出しなし)"), LookupFailure,
                       "列が存在しません: (2 列目・見出しなし)");
}

}  // namespace
}  // namespace sorvane
