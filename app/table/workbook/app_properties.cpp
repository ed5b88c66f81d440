#include "table/workbook/app_properties.h"

#include <charconv>
#include <cstdint>
#include <set>

#include "common/errors.h"
#include "table/workbook/part_copy.h"

namespace sorvane::workbook {
namespace {

// The two lists as the part holds them.
class ListsScan : public XmlHandler {
 public:
  struct Variant {
    std::string kind;  // "lpstr", "i4", …
    std::string text;
  };
  std::vector<Variant> headings;
  std::vector<std::string> titles;

  void start(std::string_view name, const char**) override {
    if (name == "HeadingPairs") in_headings_ = true;
    else if (name == "TitlesOfParts") in_titles_ = true;
    else if (in_headings_ && name == "variant") variant_open_ = true;
    else if (in_headings_ && variant_open_) headings.push_back({std::string(name), {}});
    else if (in_titles_ && name == "lpstr") titles.emplace_back();
    text_ = in_headings_ || in_titles_;
  }
  void end(std::string_view name) override {
    if (name == "HeadingPairs") in_headings_ = false;
    else if (name == "TitlesOfParts") in_titles_ = false;
    else if (name == "variant") variant_open_ = false;
    text_ = false;
  }
  void text(std::string_view data) override {
    if (!text_) return;
    if (in_headings_ && variant_open_ && !headings.empty()) headings.back().text.append(data);
    else if (in_titles_ && !titles.empty()) titles.back().append(data);
  }

 private:
  bool in_headings_ = false;
  bool in_titles_ = false;
  bool variant_open_ = false;
  bool text_ = false;
};

// What the rewrite changes: the titles that go (by position) and each
// heading's new count.
struct ListChanges {
  std::set<std::size_t> dropped_titles;
  std::vector<std::uint32_t> counts;  // by heading
  std::size_t kept_headings() const {
    std::size_t n = 0;
    for (std::uint32_t c : counts) n += c > 0;
    return n;
  }
};

// A dropped sheet's own defined names appear as "Sheet!Name" or, where the
// sheet's name needs quotes, "'My ''Sheet'''!Name".
bool names_of_sheet(std::string_view title, const std::string& sheet) {
  if (title.size() > sheet.size() && title.starts_with(sheet) && title[sheet.size()] == '!') return true;
  std::string quoted = "'";
  for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  quoted += "'!";
  return title.starts_with(quoted);
}

std::optional<ListChanges> plan(const ListsScan& scan, const std::vector<std::string>& dropped_sheets) {
  if (scan.headings.size() % 2 != 0) return std::nullopt;
  ListChanges changes;
  for (std::size_t i = 0; i < scan.headings.size(); i += 2) {
    const std::string& count = scan.headings[i + 1].text;
    std::uint32_t n = 0;
    const auto parsed = std::from_chars(count.data(), count.data() + count.size(), n);
    if (scan.headings[i].kind != "lpstr" || scan.headings[i + 1].kind != "i4" || parsed.ec != std::errc() ||
        parsed.ptr != count.data() + count.size())
      return std::nullopt;
    changes.counts.push_back(n);
  }
  // A sheet's own title is the first that equals its name (a defined name of
  // the same spelling, listed later, stays); its defined names follow it out.
  for (const std::string& sheet : dropped_sheets) {
    bool own_title = false;
    for (std::size_t t = 0; t < scan.titles.size(); ++t) {
      if (!own_title && scan.titles[t] == sheet && !changes.dropped_titles.count(t)) {
        own_title = true;
        changes.dropped_titles.insert(t);
      } else if (names_of_sheet(scan.titles[t], sheet)) {
        changes.dropped_titles.insert(t);
      }
    }
  }
  if (changes.dropped_titles.empty()) return std::nullopt;
  // Titles run through the headings in order, each heading taking its count.
  std::size_t heading = 0, taken = 0;
  const std::vector<std::uint32_t> before = changes.counts;
  for (std::size_t t = 0; t < scan.titles.size(); ++t) {
    while (heading < before.size() && taken == before[heading]) {
      ++heading;
      taken = 0;
    }
    if (heading == before.size()) break;  // titles past the counts belong to no heading
    ++taken;
    if (changes.dropped_titles.count(t)) --changes.counts[heading];
  }
  return changes;
}

class AppPropertiesCopy : public PartCopy {
 public:
  explicit AppPropertiesCopy(const ListChanges& changes, std::size_t titles)
      : changes_(changes), kept_titles_(titles - changes.dropped_titles.size()) {}

 protected:
  void open(std::string_view name, std::string_view local, const char** attributes) override {
    if (local == "HeadingPairs") in_headings_ = true;
    else if (local == "TitlesOfParts") in_titles_ = true;
    else if (local == "vector" && in_headings_)
      return write_start(name, attributes, {{"size", std::to_string(2 * changes_.kept_headings())}});
    else if (local == "vector" && in_titles_)
      return write_start(name, attributes, {{"size", std::to_string(kept_titles_)}});
    else if (local == "variant" && in_headings_) {
      const std::size_t heading = variant_++ / 2;
      if (heading < changes_.counts.size() && changes_.counts[heading] == 0) return skip();
      count_next_ = variant_ % 2 == 0;  // the second variant of a pair holds the count
    } else if (local == "i4" && in_headings_ && count_next_) {
      write_start(name, attributes);
      begin_capture();
      return;
    } else if (local == "lpstr" && in_titles_ && changes_.dropped_titles.count(title_++)) {
      return skip();
    }
    write_start(name, attributes);
  }

  void close(std::string_view name, std::string_view local) override {
    if (local == "HeadingPairs") in_headings_ = false;
    else if (local == "TitlesOfParts") in_titles_ = false;
    else if (local == "i4" && in_headings_ && count_next_) {
      end_capture();
      out_.text(std::to_string(changes_.counts[(variant_ - 1) / 2]));
      count_next_ = false;
    }
    out_.end(name);
  }

 private:
  const ListChanges& changes_;
  const std::size_t kept_titles_;
  bool in_headings_ = false;
  bool in_titles_ = false;
  bool count_next_ = false;
  std::size_t variant_ = 0;
  std::size_t title_ = 0;
};

}  // namespace

std::optional<std::string> rewrite_app_properties(ZipArchive& archive, const std::string& part,
                                                  const std::vector<std::string>& dropped_sheets) {
  ListsScan scan;
  try {
    parse_xml_member(archive, part, scan);
  } catch (const RuntimeFailure&) {
    return std::nullopt;  // damaged XML: copied as it is, like lists laid out otherwise
  }
  const std::optional<ListChanges> changes = plan(scan, dropped_sheets);
  if (!changes) return std::nullopt;
  return copy_part(archive, part, AppPropertiesCopy(*changes, scan.titles.size()));
}

}  // namespace sorvane::workbook
