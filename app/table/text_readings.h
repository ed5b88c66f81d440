#pragma once
// The readings a workbook stores with its texts: Japanese Excel keeps the
// kana reading of typed kanji beside the text (phonetic runs), and sorts by
// it. Only texts that carry a reading are here, so a table without any
// costs nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sorvane {

class TextReadings {
 public:
  // The first reading given for a text stays (a workbook may keep one text
  // twice with different readings; the lists show it once).
  void add(std::string text, std::string reading);
  // The reading of `text`, or null when the workbook gave none.
  const std::string* find(std::string_view text) const;
  std::size_t size() const { return by_text_.size(); }
  bool empty() const { return by_text_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> by_text_;
};

}  // namespace sorvane
