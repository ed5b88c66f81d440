#pragma once
// The application-wide look: Qt's Fusion style with a dark (or light)
// palette and an accent colour, plus the flat rounded widget styles that go
// with them.

#include <string_view>

namespace sorvane {

struct AccentColors {
  const char* normal;
  const char* hover;
};

// The accent of a colour theme ("blue", "dark-blue", "green"). Throws
// InvalidArgument for any other name.
AccentColors accent_colors(std::string_view color_theme);

// Applies appearance mode ("dark" or "light"; InvalidArgument otherwise) and
// colour theme to the running QApplication.
void apply_theme(std::string_view appearance_mode, std::string_view color_theme);

}  // namespace sorvane
