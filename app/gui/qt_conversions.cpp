#include "gui/qt_conversions.h"

namespace sorvane {

QString to_qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Through UTF-16 / UTF-32 so Windows' wide paths keep every character.
QString path_to_qstring(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

std::filesystem::path qstring_to_path(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

}  // namespace sorvane
