#pragma once
// Conversions between the lower layers' UTF-8 texts and paths and Qt's
// QString, without losing non-ASCII names on any platform.

#include <QString>
#include <filesystem>
#include <string_view>

namespace sorvane {

QString to_qstring(std::string_view utf8);
QString path_to_qstring(const std::filesystem::path& path);
std::filesystem::path qstring_to_path(const QString& text);

}  // namespace sorvane
