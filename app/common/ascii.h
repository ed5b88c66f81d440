#pragma once
// Case folding for names and keywords that are ASCII by definition (file
// extensions, encoding names, format codes): only A to Z change, so any
// other byte of UTF-8 text passes as it is, whatever the locale.

#include <string>
#include <string_view>

namespace sorvane {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Whether `word` stands in `text` at byte `at`, ignoring ASCII case.
constexpr bool ascii_starts_with_ci(std::string_view text, std::size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (ascii_lower(text[at + i]) != ascii_lower(word[i])) return false;
  return true;
}

}  // namespace sorvane
