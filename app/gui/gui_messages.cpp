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

std::string no_rows_to_save() { return "保存される行がありません。見出しだけのファイルを保存しますか？"; }

std::string grouping_failed(std::string_view reason) {
  return "列の値をまとめられませんでした: " + std::string(reason);
}

std::string run_failed(std::string_view reason) { return "行を絞り込めませんでした: " + std::string(reason); }

std::string out_of_memory() {
  return "メモリが足りません。ほかのアプリケーションを閉じてから、もう一度お試しください。";
}

std::string folder_not_opened() {
  return "フォルダを開けませんでした（ファイルマネージャーが応答しません）。\n保存先のフォルダ（コピーできます）:";
}

}  // namespace sorvane::gui_messages
