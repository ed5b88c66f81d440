#include "table/workbook/styles_part.h"

#include <cstdlib>
#include <unordered_map>

#include "table/number_format/builtin_formats.h"
#include "table/workbook/xml_stream.h"

namespace sorvane::workbook {
namespace {

unsigned parse_id(const char* text) { return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0; }

class StylesHandler : public XmlHandler {
 public:
  std::unordered_map<unsigned, FormatKind> custom;  // numFmt definitions, by id
  std::vector<std::pair<std::uint32_t, std::string>> codes;
  std::vector<unsigned> style_format_ids;  // cellXfs, in order

  void start(std::string_view name, const char** attributes) override {
    if (name == "numFmt") {
      if (const char* code = find_attribute(attributes, "formatCode")) {
        const unsigned id = parse_id(find_attribute(attributes, "numFmtId"));
        custom[id] = format_code_kind(code);
        codes.emplace_back(id, code);
      }
    } else if (name == "cellXfs") {
      in_cell_xfs_ = true;
    } else if (name == "xf" && in_cell_xfs_) {
      style_format_ids.push_back(parse_id(find_attribute(attributes, "numFmtId")));
    }
  }
  void end(std::string_view name) override {
    if (name == "cellXfs") in_cell_xfs_ = false;
  }
  void text(std::string_view) override {}

 private:
  bool in_cell_xfs_ = false;
};

}  // namespace

CellStyles read_cell_styles(ZipArchive& archive, const std::string& part) {
  StylesHandler handler;
  parse_xml_member(archive, part, handler);
  CellStyles out;
  out.styles.reserve(handler.style_format_ids.size());
  for (unsigned id : handler.style_format_ids) {
    // A definition overrides the built-in meaning of its id.
    const auto it = handler.custom.find(id);
    out.styles.push_back({it != handler.custom.end() ? it->second : builtin_format_kind(id), id});
  }
  out.codes = std::move(handler.codes);
  return out;
}

}  // namespace sorvane::workbook
