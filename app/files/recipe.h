#pragma once
// A recipe: the filter a user runs on each new export of the same table
// (the column, delete or keep, the chosen values, the output format), kept
// in a small JSON file (*.sorvane.json) so next month's file is filtered in
// one step. It also holds the values the column held when it was made, so a
// later run can tell which values are new. It never holds data rows.
//
// Values are text forms (text_form of a cell, as sorvane-cli's --value takes
// them); an absent value (null in the file) stands for the empty cells.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "files/text_format.h"

namespace sorvane {

// One value of a recipe: a text form, or nothing for the empty cells.
using RecipeValue = std::optional<std::string>;

// The version this program writes; it reads every version up to it.
inline constexpr int kRecipeVersion = 1;

// How the filtered table is written. Encoding names: utf-8-sig, utf-8, cp932,
// shift_jis, euc-jp, iso-2022-jp, utf-16, utf-16le, utf-16be. Separators:
// comma, tab, semicolon. same_as_input: the input's own encoding and
// separator, whatever the other two say.
struct RecipeOutputFormat {
  std::string encoding = "utf-8-sig";
  std::string separator = "comma";
  bool same_as_input = false;
  friend bool operator==(const RecipeOutputFormat&, const RecipeOutputFormat&) = default;
};

// A recipe names its separator as the command line does ("tab"); a save
// asks for it as the character. Both ways keep same_as_input.
TextOutputFormat text_output_format(const RecipeOutputFormat& format);
RecipeOutputFormat recipe_output_format(const TextOutputFormat& format);

struct Recipe {
  int version = kRecipeVersion;
  // The column's label as text, and its 1-based position, which decides
  // only when the label occurs more than once.
  std::string column_header;
  std::size_t column_position = 1;
  std::string mode = "delete";      // "delete" or "keep"
  std::vector<RecipeValue> values;  // the chosen values
  RecipeOutputFormat output;
  bool keep_other_sheets = false;
  std::vector<RecipeValue> column_values;  // every value of the column when made, in order of appearance
  friend bool operator==(const Recipe&, const Recipe&) = default;
};

// A recipe that cannot be used; what() is the complete message.
class RecipeFailure : public RuntimeFailure {
 public:
  using RuntimeFailure::RuntimeFailure;
};

// Reads a recipe from JSON text. Throws RecipeFailure naming what is wrong:
// not JSON, a version this program does not know, a missing field, a field
// of the wrong kind or with an unknown choice. Fields it does not know are
// ignored, so a later version's additions do not stop it.
Recipe parse_recipe(std::string_view json_text);
// The JSON text of a recipe, pretty-printed, ending in a line break.
std::string recipe_json(const Recipe& recipe);

// The file forms: read_recipe_file wraps every failure in a RecipeFailure
// naming the file; write_recipe_file replaces the target only when the
// whole recipe is written (failures as RuntimeFailure "保存に失敗しました: …").
Recipe read_recipe_file(const std::filesystem::path& path);
void write_recipe_file(const std::filesystem::path& path, const Recipe& recipe);

// The name a recipe of `input` gets by default: "売上.csv" gives
// "売上.sorvane.json".
std::filesystem::path default_recipe_name(const std::filesystem::path& input);

}  // namespace sorvane
