#include "table/workbook/xml_writer.h"

namespace sorvane::workbook {

void XmlWriter::attribute(std::string_view name, std::string_view value) {
  std::string& out = *out_;
  out += ' ';
  out.append(name);
  out.append("=\"");
  for (const char c : value) {
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '"': out.append("&quot;"); break;
      case '\t': out.append("&#9;"); break;
      case '\n': out.append("&#10;"); break;
      case '\r': out.append("&#13;"); break;
      default: out += c;
    }
  }
  out += '"';
}

void XmlWriter::text(std::string_view data) {
  close_start();
  std::string& out = *out_;
  std::size_t plain = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    const char* escape = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '\r' ? "&#13;" : nullptr;
    if (!escape) continue;
    out.append(data.substr(plain, i - plain));
    out.append(escape);
    plain = i + 1;
  }
  out.append(data.substr(plain));
}

}  // namespace sorvane::workbook
