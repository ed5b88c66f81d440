#include "gui/ui_config.h"

#include <charconv>
#include <string_view>

#include "common/errors.h"
#include "gui/gui_messages.h"

namespace sorvane {

namespace {

// A positive decimal number that fills the whole text.
bool parse_positive(std::string_view text, int& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out > 0;
}

}  // namespace

SizeSpec parse_geometry(const std::string& geometry) {
  const std::string_view text = geometry;
  const std::size_t x = text.find('x');
  SizeSpec size;
  if (x == std::string_view::npos || !parse_positive(text.substr(0, x), size.width) ||
      !parse_positive(text.substr(x + 1), size.height)) {
    throw InvalidArgument(gui_messages::bad_window_size(geometry));
  }
  return size;
}

}  // namespace sorvane
