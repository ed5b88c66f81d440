#pragma once
// CLI11's usage errors said in Japanese: the parser only has English
// sentences, so its known forms are recognised and retold; anything else
// keeps CLI11's text in parentheses.

#include <string>

namespace sorvane::cli {

// The Japanese sentence for a CLI11 ParseError's what().
std::string japanese_usage_error(const std::string& english);

}  // namespace sorvane::cli
