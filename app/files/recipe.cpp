#include "files/recipe.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "common/file.h"
#include "common/utf8_path.h"
#include "files/files_messages.h"
#include "files/os_failure.h"
#include "files/safe_write.h"

namespace sorvane {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::array<std::string_view, 9> kEncodings{"utf-8-sig",   "utf-8",  "cp932",    "shift_jis", "euc-jp",
                                                     "iso-2022-jp", "utf-16", "utf-16le", "utf-16be"};
constexpr std::array<std::string_view, 3> kSeparators{"comma", "tab", "semicolon"};
constexpr std::array<std::string_view, 2> kModes{"delete", "keep"};

// A recipe of the most values is some tens of megabytes.
constexpr std::uintmax_t kMaxRecipeBytes = std::uintmax_t{256} << 20;

// What is wrong with the recipe; the callers add which recipe it is.
class RecipeProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const json& field(const json& object, const char* key, const std::string& name) {
  const auto it = object.find(key);
  if (it == object.end()) throw RecipeProblem(files_messages::recipe_missing_field(name));
  return *it;
}

std::string join(const std::string& parent, const char* key) { return parent.empty() ? key : parent + "." + key; }

const json& object_field(const json& object, const char* key, const std::string& parent) {
  const std::string name = join(parent, key);
  const json& value = field(object, key, name);
  if (!value.is_object()) throw RecipeProblem(files_messages::recipe_wrong_kind(name, files_messages::json_object()));
  return value;
}

std::string string_field(const json& object, const char* key, const std::string& parent) {
  const std::string name = join(parent, key);
  const json& value = field(object, key, name);
  if (!value.is_string()) throw RecipeProblem(files_messages::recipe_wrong_kind(name, files_messages::json_string()));
  return value.get<std::string>();
}

template <std::size_t N>
std::string choice_field(const json& object, const char* key, const std::string& parent,
                         const std::array<std::string_view, N>& choices) {
  std::string value = string_field(object, key, parent);
  if (std::find(choices.begin(), choices.end(), value) == choices.end())
    throw RecipeProblem(
        files_messages::recipe_unknown_choice(join(parent, key), value, {choices.begin(), choices.end()}));
  return value;
}

bool bool_field(const json& object, const char* key, const std::string& parent) {
  const std::string name = join(parent, key);
  const json& value = field(object, key, name);
  if (!value.is_boolean()) throw RecipeProblem(files_messages::recipe_wrong_kind(name, files_messages::json_boolean()));
  return value.get<bool>();
}

// A whole number at least `least`; 1.0 is taken as 1, 1.5 and "1" are not.
long long integer_field(const json& object, const char* key, const std::string& parent, long long least) {
  const std::string name = join(parent, key);
  const json& value = field(object, key, name);
  const auto wrong = [&] {
    return RecipeProblem(files_messages::recipe_wrong_kind(name, files_messages::json_integer_from(least)));
  };
  long long number = 0;
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<unsigned long long>() > 1'000'000'000ULL) throw wrong();
    number = value.get<long long>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!(d >= -1e9 && d <= 1e9) || d != static_cast<double>(static_cast<long long>(d))) throw wrong();
    number = static_cast<long long>(d);
  } else {
    throw wrong();
  }
  if (number < least) throw wrong();
  return number;
}

// A value list is a column's values at most; a file that holds more is no
// recipe this program wrote, and reading it would only fill the memory.
constexpr std::size_t kMaxRecipeValues = 5'000'000;

std::vector<RecipeValue> values_field(const json& object, const char* key) {
  const json& value = field(object, key, key);
  if (!value.is_array()) throw RecipeProblem(files_messages::recipe_wrong_kind(key, files_messages::json_value_list()));
  if (value.size() > kMaxRecipeValues)
    throw RecipeProblem(files_messages::recipe_too_many_values(key, kMaxRecipeValues, value.size()));
  std::vector<RecipeValue> values;
  values.reserve(value.size());
  for (const json& element : value) {
    if (element.is_null()) values.emplace_back(std::nullopt);
    else if (element.is_string()) values.emplace_back(element.get<std::string>());
    else
      throw RecipeProblem(files_messages::recipe_wrong_kind(
          std::string(key) + "[" + std::to_string(values.size()) + "]", files_messages::json_value()));
  }
  return values;
}

Recipe parse(std::string_view json_text) {
  json root;
  try {
    root = json::parse(json_text.begin(), json_text.end());
  } catch (const json::parse_error& e) {
    throw RecipeProblem(files_messages::recipe_not_json(e.byte));
  } catch (const json::out_of_range&) {
    // A number beyond a double, such as 1e400.
    throw RecipeProblem(files_messages::recipe_number_too_large());
  }
  if (!root.is_object()) throw RecipeProblem(files_messages::recipe_not_object());

  Recipe recipe;
  // The version first: a later version may have changed any other field.
  const json& version = field(root, "version", "version");
  if (!version.is_number_integer() || version.get<long long>() < 1 || version.get<long long>() > kRecipeVersion)
    throw RecipeProblem(files_messages::recipe_unsupported_version(version.dump(), kRecipeVersion));
  recipe.version = version.get<int>();

  const json& column = object_field(root, "column", "");
  recipe.column_header = string_field(column, "header", "column");
  recipe.column_position = static_cast<std::size_t>(integer_field(column, "position", "column", 1));
  recipe.mode = choice_field(root, "mode", "", kModes);
  recipe.values = values_field(root, "values");
  const json& output = object_field(root, "output", "");
  recipe.output.encoding = choice_field(output, "encoding", "output", kEncodings);
  recipe.output.separator = choice_field(output, "separator", "output", kSeparators);
  recipe.output.same_as_input = bool_field(output, "same_as_input", "output");
  recipe.keep_other_sheets = bool_field(root, "keep_other_sheets", "");
  recipe.column_values = values_field(root, "column_values");
  return recipe;
}

ordered_json values_json(const std::vector<RecipeValue>& values) {
  ordered_json array = ordered_json::array();
  for (const RecipeValue& value : values) array.push_back(value ? ordered_json(*value) : ordered_json(nullptr));
  return array;
}

}  // namespace

TextOutputFormat text_output_format(const RecipeOutputFormat& format) {
  return {format.encoding, separator_by_name(format.separator).value_or(','), format.same_as_input};
}

RecipeOutputFormat recipe_output_format(const TextOutputFormat& format) {
  return {format.encoding, std::string(separator_cli_name(format.separator)), format.same_as_input};
}

Recipe parse_recipe(std::string_view json_text) {
  try {
    return parse(json_text);
  } catch (const RecipeProblem& problem) {
    throw RecipeFailure(files_messages::recipe_unusable(std::nullopt, problem.what()));
  }
}

std::string recipe_json(const Recipe& recipe) {
  ordered_json root;
  root["version"] = recipe.version;
  root["column"] = {{"header", recipe.column_header}, {"position", recipe.column_position}};
  root["mode"] = recipe.mode;
  root["values"] = values_json(recipe.values);
  root["output"] = {{"encoding", recipe.output.encoding},
                    {"separator", recipe.output.separator},
                    {"same_as_input", recipe.output.same_as_input}};
  root["keep_other_sheets"] = recipe.keep_other_sheets;
  root["column_values"] = values_json(recipe.column_values);
  // A workbook cell may hold bytes that are no UTF-8; they become U+FFFD
  // rather than making the recipe unwritable.
  return root.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

Recipe read_recipe_file(const std::filesystem::path& path) {
  std::string text;
  try {
    require_regular_file(path);
    if (std::filesystem::file_size(path) > kMaxRecipeBytes)
      throw RecipeFailure(files_messages::recipe_unusable(path, files_messages::recipe_too_large(kMaxRecipeBytes)));
    File file(path, "rb");
    char buffer[1 << 14];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (std::ferror(file.get())) throw errno_error(path);
  } catch (const OsFailure& failure) {
    throw RecipeFailure(failure.what());
  } catch (const std::system_error& failure) {
    throw RecipeFailure(os_failure(failure, path).what());
  }
  try {
    return parse(text);
  } catch (const RecipeProblem& problem) {
    throw RecipeFailure(files_messages::recipe_unusable(path, problem.what()));
  }
}

void write_recipe_file(const std::filesystem::path& path, const Recipe& recipe) {
  const std::string text = recipe_json(recipe);
  FileOps ops;
  try {
    write_file_safely(path, ops, [&](TempFile& file) { file.write(text); });
  } catch (const std::system_error& e) {
    throw RuntimeFailure(files_messages::save_failed(os_save_failure(e.code(), path).what()));
  }
}

std::filesystem::path default_recipe_name(const std::filesystem::path& input) {
  return path_from_utf8(utf8_path(input.stem()) + ".sorvane.json");
}

}  // namespace sorvane
