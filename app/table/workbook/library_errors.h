#pragma once
// The error codes of libzip, expat and libxlsxwriter in Japanese words
// (table_messages::library_trouble); a code without words keeps the
// library's own text, so that nothing the library said is lost.

#include <string>

namespace sorvane::workbook {

std::string zip_reason(int zip_code, const char* library_text);
std::string xml_reason(int expat_code, const char* library_text);
std::string xlsxwriter_reason(int lxw_code, const char* library_text);

}  // namespace sorvane::workbook
