#include "table/workbook/shared_strings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// Where UTF-16 unit `unit` of `text` starts, in bytes; npos past the end.
std::size_t byte_of_unit(std::string_view text, std::size_t unit) {
  std::size_t units = 0;
  std::size_t at = 0;
  while (units < unit && at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;  // four-byte characters are surrogate pairs
    at = std::min(at + length, text.size());
  }
  return units == unit ? at : std::string_view::npos;
}

// A phonetic run: the kana of units [sb, eb) of the string's text.
struct PhoneticRun {
  std::size_t sb;
  std::size_t eb;
  std::string kana;
};

// The text with each run's span replaced by its kana. Empty runs and runs
// that overlap others or reach past the text are left out.
std::string reading_of(std::string_view text, std::vector<PhoneticRun>& runs) {
  std::stable_sort(runs.begin(), runs.end(), [](const PhoneticRun& a, const PhoneticRun& b) { return a.sb < b.sb; });
  std::string reading;
  std::size_t done = 0;  // bytes of text copied or replaced
  for (const PhoneticRun& run : runs) {
    const std::size_t from = byte_of_unit(text, run.sb);
    const std::size_t to = byte_of_unit(text, run.eb);
    if (run.kana.empty() || run.sb >= run.eb || from == std::string_view::npos || to == std::string_view::npos ||
        from < done)
      continue;
    reading.append(text.substr(done, from - done)).append(run.kana);
    done = to;
  }
  return reading.append(text.substr(done));
}

class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedStrings& out) : out_(out) {}

  void start(std::string_view name, const char** attributes) override {
    if (name == "t") {
      capture_ = in_item_ && phonetic_depth_ == 0;
      capture_kana_ = in_item_ && phonetic_depth_ > 0 && !runs_.empty();
    } else if (name == "si") {
      in_item_ = true;
      item_start_ = out_.text.size();
      runs_.clear();
    } else if (name == "rPh") {
      ++phonetic_depth_;
      if (in_item_) runs_.push_back({unit_attribute(attributes, "sb"), unit_attribute(attributes, "eb"), {}});
    } else if (name == "sst") {
      if (const char* count = find_attribute(attributes, "uniqueCount"))
        out_.spans.reserve(std::min<std::size_t>(std::strtoul(count, nullptr, 10), std::size_t{1} << 20));
    }
  }

  void end(std::string_view name) override {
    if (name == "t") {
      capture_ = false;
      capture_kana_ = false;
    } else if (name == "rPh") {
      if (phonetic_depth_ > 0) --phonetic_depth_;
    } else if (name == "si" && in_item_) {
      decode_escapes(out_.text, item_start_);
      out_.spans.push_back({item_start_, out_.text.size() - item_start_});
      if (!runs_.empty()) add_reading();
      in_item_ = false;
    }
  }

  void text(std::string_view data) override {
    if (capture_) out_.text.append(data);
    if (capture_kana_) runs_.back().kana.append(data);
  }

 private:
  static std::size_t unit_attribute(const char** attributes, std::string_view name) {
    const char* value = find_attribute(attributes, name);
    return value ? std::strtoul(value, nullptr, 10) : 0;
  }

  void add_reading() {
    for (PhoneticRun& run : runs_) decode_escapes(run.kana, 0);
    std::string text = out_.text.substr(item_start_);
    std::string reading = reading_of(text, runs_);
    if (reading != text) out_.readings.add(std::move(text), std::move(reading));
  }

  SharedStrings& out_;
  bool in_item_ = false;
  bool capture_ = false;
  bool capture_kana_ = false;
  unsigned phonetic_depth_ = 0;
  std::uint64_t item_start_ = 0;
  std::vector<PhoneticRun> runs_;  // of the current item; reused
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
