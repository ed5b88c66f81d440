#include "table/workbook/shared_strings.h"

#include <algorithm>
#include <cstdlib>

#include "table/workbook/xml_stream.h"
#include "text/utf8.h"

namespace sorvane::workbook {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedStrings& out) : out_(out) {}

  void start(std::string_view name, const char** attributes) override {
    if (name == "t") {
      capture_ = in_item_ && phonetic_depth_ == 0;
    } else if (name == "si") {
      in_item_ = true;
      item_start_ = out_.text.size();
    } else if (name == "rPh") {
      ++phonetic_depth_;
    } else if (name == "sst") {
      if (const char* count = find_attribute(attributes, "uniqueCount"))
        out_.spans.reserve(std::min<std::size_t>(std::strtoul(count, nullptr, 10), std::size_t{1} << 20));
    }
  }

  void end(std::string_view name) override {
    if (name == "t") {
      capture_ = false;
    } else if (name == "rPh") {
      if (phonetic_depth_ > 0) --phonetic_depth_;
    } else if (name == "si" && in_item_) {
      decode_escapes(out_.text, item_start_);
      out_.spans.push_back({item_start_, out_.text.size() - item_start_});
      in_item_ = false;
    }
  }

  void text(std::string_view data) override {
    if (capture_) out_.text.append(data);
  }

 private:
  SharedStrings& out_;
  bool in_item_ = false;
  bool capture_ = false;
  unsigned phonetic_depth_ = 0;
  std::uint64_t item_start_ = 0;
};

}  // namespace

long escaped_unit_at(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return -1;
  long unit = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = hex_value(text[at + k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

void decode_escapes(std::string& text, std::size_t from) {
  std::size_t i = text.find("_x", from);
  if (i == std::string::npos) return;
  std::size_t w = i;
  while (i < text.size()) {
    long unit = text[i] == '_' ? escaped_unit_at(text, i) : -1;
    if (unit < 0) {
      text[w++] = text[i++];
      continue;
    }
    unsigned long cp = static_cast<unsigned long>(unit);
    std::size_t used = 7;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const long low = escaped_unit_at(text, i + 7);
      if (low < 0xDC00 || low > 0xDFFF) {  // a lone surrogate has no UTF-8 form: keep the escape
        text[w++] = text[i++];
        continue;
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
      used = 14;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      text[w++] = text[i++];
      continue;
    }
    char* const at = &text[w];
    w += static_cast<std::size_t>(put_utf8(at, static_cast<char32_t>(cp)) - at);
    i += used;
  }
  text.resize(w);
}

SharedStrings read_shared_strings(ZipArchive& archive, const std::string& part) {
  SharedStrings strings;
  SharedStringsHandler handler(strings);
  parse_xml_member(archive, part, handler);
  return strings;
}

}  // namespace sorvane::workbook
