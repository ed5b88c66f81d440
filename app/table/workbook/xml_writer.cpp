#include "table/workbook/xml_writer.h"

namespace sorvane::workbook {

void XmlWriter::attribute(std::string_view name, std::string_view value) {
  std::string& out = *out_;
  out += ' ';
  out.append(name);
  out.append("=\"");
  std::size_t plain = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const char* escape = c == '&'    ? "&amp;"
                         : c == '<'  ? "&lt;"
                         : c == '"'  ? "&quot;"
                         : c == '\t' ? "&#9;"
                         : c == '\n' ? "&#10;"
                         : c == '\r' ? "&#13;"
                                     : nullptr;
    if (!escape) continue;
    out.append(value.substr(plain, i - plain));
    out.append(escape);
    plain = i + 1;
  }
  out.append(value.substr(plain));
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
