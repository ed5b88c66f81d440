#pragma once
// Streaming XML over archive members (expat): events go to a handler as the
// member inflates, so memory does not grow with the document. Document type
// declarations are refused, so no entity is ever declared or expanded.

#include <string>
#include <string_view>

#include "table/workbook/zip_archive.h"

namespace sorvane::workbook {

// Receives elements by their local name (any namespace prefix removed).
// Handlers may throw; parsing stops and the exception reaches the caller.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `attributes` alternates names and values and ends with a null.
  virtual void start(std::string_view name, const char** attributes) = 0;
  virtual void end(std::string_view name) = 0;
  virtual void text(std::string_view data) = 0;
};

// The local name of a possibly prefixed XML name ("x:c" → "c").
std::string_view local_name(std::string_view name);
std::string_view local_name(const char* name);

// The value of the attribute with this local name, or null.
const char* find_attribute(const char** attributes, std::string_view name);

// Parses the member `name` of `archive`; failures name the member.
void parse_xml_member(ZipArchive& archive, const std::string& name, XmlHandler& handler);
// The same with element names as written, prefix included ("x:c"), for a
// handler that writes the document out again.
void parse_xml_member_raw(ZipArchive& archive, const std::string& name, XmlHandler& handler);

}  // namespace sorvane::workbook
