#pragma once
// Whole files as bytes, and bytes as hexadecimal text. A file that cannot be
// read or written fails the test that asked.

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvane::test {

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// "817F" -> "\x81\x7F"; pairs of hexadecimal digits, either case.
std::string from_hex(std::string_view hex);
// "\x81\x7F" -> "817F"
std::string to_hex(std::string_view bytes);

}  // namespace sorvane::test
