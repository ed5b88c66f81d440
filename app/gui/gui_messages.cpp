#include "gui/gui_messages.h"

namespace sorvane::gui_messages {

std::string bad_value_list_count(int count) {
  return "値リストの数は 1 以上にしてください: " + std::to_string(count);
}

std::string unknown_color_theme(std::string_view color_theme) {
  return "不明なカラーテーマです: " + std::string(color_theme);
}

std::string unknown_appearance_mode(std::string_view appearance_mode) {
  return "不明な外観モードです: " + std::string(appearance_mode);
}

std::string bad_window_size(std::string_view geometry) {
  return "ウィンドウサイズの指定が不正です: " + std::string(geometry);
}

std::string no_file_loaded() { return "先にファイルを読み込んでください。"; }

std::string no_values_listed() { return "値リストが空です。先に列を選択してください。"; }

}  // namespace sorvane::gui_messages
