#pragma once
// The Japanese texts of the decoders' failures, gathered so their wording
// reads in one place. Each returns the complete message.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::text_messages {

// Bytes invalid in encoding at offset; shows up to four bytes from there.
std::string undecodable_bytes(std::string_view encoding, std::string_view bytes, std::size_t offset);

// An encoding asked to be used in place that is not UTF-8.
std::string not_usable_in_place(std::string_view encoding);

std::string unknown_encoding(std::string_view encoding);

}  // namespace sorvane::text_messages
