// A recipe file's text: parsed and checked. Anything but a recipe is
// refused with a RecipeFailure; a recipe that parses writes back to JSON
// that parses to the same recipe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sorvane::Recipe recipe;
  try {
    recipe = sorvane::parse_recipe(text);
  } catch (const sorvane::RecipeFailure&) {
    return 0;
  }
  // Texts that are no UTF-8 become U+FFFD when written, so only the
  // written form is compared with itself.
  const std::string written = sorvane::recipe_json(recipe);
  if (sorvane::recipe_json(sorvane::parse_recipe(written)) != written) std::abort();
  return 0;
}
