#include "text/text_messages.h"

#include <algorithm>
#include <cstdio>

namespace sorvane::text_messages {

std::string undecodable_bytes(std::string_view encoding, std::string_view bytes, std::size_t offset) {
  std::string shown;
  const std::size_t end = std::min(bytes.size(), offset + 4);
  for (std::size_t i = offset; i < end; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", i == offset ? "" : " ",
                  static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    shown += hex;
  }
  return "文字コード '" + std::string(encoding) + "' では読めないバイト列があります（位置 " + std::to_string(offset) +
         ": " + shown + "）";
}

std::string not_usable_in_place(std::string_view encoding) {
  return "UTF-8 以外の文字コードはそのままでは使えません: '" + std::string(encoding) + "'";
}

std::string unknown_encoding(std::string_view encoding) {
  return "未対応の文字コードです: '" + std::string(encoding) + "'";
}

}  // namespace sorvane::text_messages
