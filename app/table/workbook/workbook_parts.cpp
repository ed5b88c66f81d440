#include "table/workbook/workbook_parts.h"

#include <vector>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/xml_stream.h"

namespace sorvane::workbook {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

class RelationshipsHandler : public XmlHandler {
 public:
  std::vector<Relationship> relationships;

  void start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* mode = find_attribute(attributes, "TargetMode");
    if (mode && std::string_view(mode) == "External") return;
    const char* id = find_attribute(attributes, "Id");
    const char* type = find_attribute(attributes, "Type");
    const char* target = find_attribute(attributes, "Target");
    if (id && type && target) relationships.push_back({id, type, target});
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}
};

class WorkbookHandler : public XmlHandler {
 public:
  std::vector<SheetEntry> sheets;  // in workbook order
  bool date1904 = false;

  void start(std::string_view name, const char** attributes) override {
    if (name == "sheet") {
      // The relationship id is the prefixed "r:id"; "sheetId" is another thing.
      for (const char** a = attributes; *a; a += 2) {
        const std::string_view attribute = *a;
        if (attribute.find(':') != std::string_view::npos && local_name(attribute) == "id") {
          const char* sheet_name = find_attribute(attributes, "name");
          sheets.push_back({a[1], sheet_name ? sheet_name : ""});
          break;
        }
      }
    } else if (name == "workbookPr") {
      const char* value = find_attribute(attributes, "date1904");
      date1904 = value && (std::string_view(value) == "1" || std::string_view(value) == "true");
    }
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}
};

const Relationship* find_by_type(const std::vector<Relationship>& rels, std::string_view type_tail) {
  for (const auto& r : rels)
    if (ends_with(r.type, type_tail)) return &r;
  return nullptr;
}

}  // namespace

std::vector<Relationship> read_relationships(ZipArchive& archive, const std::string& part) {
  RelationshipsHandler handler;
  const std::string rels = relationships_part(part);
  if (archive.contains(rels)) parse_xml_member(archive, rels, handler);
  return std::move(handler.relationships);
}

bool type_is(const std::string& type, std::string_view tail) { return ends_with(type, tail); }

std::string relationships_part(const std::string& part) {
  const auto slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

std::string resolve_target(const std::string& source, const std::string& target) {
  std::string path;
  if (!target.empty() && target[0] == '/') {
    path = target.substr(1);
  } else {
    const auto slash = source.rfind('/');
    path = (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + target;
  }
  std::vector<std::string> segments;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    auto end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(begin, end - begin);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    begin = end + 1;
  }
  std::string resolved;
  for (const auto& s : segments) resolved += (resolved.empty() ? "" : "/") + s;
  return resolved;
}

WorkbookParts find_workbook_parts(ZipArchive& archive) {
  std::string workbook = "xl/workbook.xml";
  const std::vector<Relationship> package_rels = read_relationships(archive, "");
  if (const Relationship* r = find_by_type(package_rels, "/officeDocument")) workbook = resolve_target("", r->target);
  if (!archive.contains(workbook)) throw RuntimeFailure(table_messages::workbook_part_missing(workbook));

  WorkbookHandler info;
  parse_xml_member(archive, workbook, info);
  const std::vector<Relationship> rels = read_relationships(archive, workbook);

  WorkbookParts parts;
  parts.workbook = workbook;
  parts.date1904 = info.date1904;
  // The first sheet that is a worksheet; chart sheets and dialog sheets hold no table.
  for (std::size_t i = 0; i < info.sheets.size() && parts.sheet.empty(); ++i) {
    for (const auto& r : rels) {
      if (r.id == info.sheets[i].relationship_id && ends_with(r.type, "/worksheet")) {
        parts.sheet = resolve_target(workbook, r.target);
        parts.sheet_name = info.sheets[i].name;
        parts.sheet_index = i;
        break;
      }
    }
  }
  parts.sheets = std::move(info.sheets);
  if (parts.sheet.empty()) throw RuntimeFailure(table_messages::no_worksheet());
  if (!archive.contains(parts.sheet)) throw RuntimeFailure(table_messages::sheet_part_missing(parts.sheet));
  if (const Relationship* r = find_by_type(rels, "/sharedStrings"))
    parts.shared_strings = resolve_target(workbook, r->target);
  if (const Relationship* r = find_by_type(rels, "/styles")) parts.styles = resolve_target(workbook, r->target);
  if (!parts.shared_strings.empty() && !archive.contains(parts.shared_strings))
    throw RuntimeFailure(table_messages::shared_strings_part_missing(parts.shared_strings));
  if (!parts.styles.empty() && !archive.contains(parts.styles)) parts.styles.clear();
  return parts;
}

}  // namespace sorvane::workbook
