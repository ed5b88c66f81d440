#include "files/file_signature.h"

#include <array>

#include "files/files_messages.h"

namespace sorvane {
namespace {

struct Signature {
  std::string_view magic;
  std::string (*kind)();  // completes "このファイルは … です。"
};

using namespace std::string_view_literals;

// Kinds that are never a table, whatever the name says.
constexpr std::array<Signature, 12> kOtherKinds{{
    {"\x89PNG\r\n\x1A\n"sv, files_messages::png_image},
    {"\xFF\xD8\xFF"sv, files_messages::jpeg_image},
    {"GIF87a"sv, files_messages::gif_image},
    {"GIF89a"sv, files_messages::gif_image},
    {"%PDF-"sv, files_messages::pdf_document},
    {"\x7F"
     "ELF"sv,
     files_messages::program_file},
    {"MZ"sv, files_messages::windows_program},
    {"\xCF\xFA\xED\xFE"sv, files_messages::macos_program},
    {"\xCE\xFA\xED\xFE"sv, files_messages::macos_program},
    {"\x1F\x8B"sv, files_messages::gzip_file},
    {"7z\xBC\xAF\x27\x1C"sv, files_messages::seven_zip_file},
    {"Rar!\x1A\x07"sv, files_messages::rar_file},
}};

constexpr std::string_view kZip = "PK\x03\x04"sv;
constexpr std::string_view kEmptyZip = "PK\x05\x06"sv;
constexpr std::string_view kCompound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;

std::optional<std::string> known_other_kind(std::string_view head) {
  for (const Signature& s : kOtherKinds) {
    // "MZ" alone is two letters a text may start with: a program also
    // carries the PE header's offset at 0x3C, and "MZ" text rarely a NUL.
    if (s.magic == "MZ"sv && head.substr(0, 64).find('\0') == std::string_view::npos) continue;
    if (head.starts_with(s.magic)) return files_messages::not_a_table_file(s.kind());
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> other_file_kind(std::string_view head) {
  if (std::optional<std::string> other = known_other_kind(head)) return other;
  if (head.starts_with(kZip) || head.starts_with(kEmptyZip)) {
    // A workbook's parts are named in the zip's local headers near its start.
    if (head.find("xl/") != std::string_view::npos) return files_messages::xlsx_with_other_name();
    return files_messages::not_a_table_file(files_messages::zip_file());
  }
  if (head.starts_with(kCompound)) return files_messages::office_document_with_other_name();
  return std::nullopt;
}

std::optional<std::string> non_workbook_kind(std::string_view head) { return known_other_kind(head); }

}  // namespace sorvane
