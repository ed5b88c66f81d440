/*
 * Keeps one reading per text in a hash map; add never overwrites, and find looks up without
 * copying the text.
 */
#include "table/text_readings.h"

#include <utility>

namespace sorvane {

void TextReadings::add(std::string text, std::string reading) {
  by_text_.try_emplace(std::move(text), std::move(reading));
}

const std::string* TextReadings::find(std::string_view text) const {
  const auto found = by_text_.find(text);
  return found == by_text_.end() ? nullptr : &found->second;
}

}  // namespace sorvane
