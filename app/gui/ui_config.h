#pragma once
// Every visual setting of the filter window in one record, so the look is
// changed in one place. Colours are "#rrggbb"; image paths are relative,
// "/"-separated, and resolved with resource_path.

#include <string>
#include <utility>

namespace sorvane {

struct FontSpec {
  // A constructor, not an aggregate: GCC 12 at -O3 warns falsely
  // (-Wmaybe-uninitialized) about a temporary UIConfig holding an aggregate
  // with a string.
  FontSpec(std::string family_name, int point_size) : family(std::move(family_name)), size(point_size) {}
  std::string family;
  int size = 0;  // points
};

struct SizeSpec {
  int width = 0;
  int height = 0;
};

// Construct with defaults, or override fields with designated initializers:
// UIConfig{.values_columns = 4}. The window keeps its copy const.
struct UIConfig {
  std::string appearance_mode = "dark";
  std::string color_theme = "blue";
  std::string window_title = "CSV / Excel Sorvane";
  std::string window_geometry = "900x610";
  std::string window_bg = "#1f1f1f";
  int font_base_size = 14;
  int font_small_size = 12;
  FontSpec listbox_font{"Meiryo", 12};
  int pad_outer = 5;
  int gap_section_y = 5;
  int pad_section_x = 5;
  int pad_section_y = 5;
  int values_columns = 3;  // at least 1
  int listbox_height_rows = 15;
  std::string header_image_rel = "assets/rowfilter_footer2.png";
  int header_image_width = 50;
  std::string done_image_rel = "assets/rowfilter_footer.png";
  SizeSpec done_image_size{84, 84};
  std::string listbox_bg = "#1f1f1f";
  std::string listbox_fg = "#f5f5f5";
  std::string listbox_highlight = "#3a3a3a";
  std::string listbox_select_bg = "#375a9e";
  std::string listbox_select_fg = "#ffffff";
  std::string separator_color = "#3a3a3a";  // no window draws a separator
};

// "900x610" -> {900, 610}. Throws InvalidArgument for any other form.
SizeSpec parse_geometry(const std::string& geometry);

}  // namespace sorvane
