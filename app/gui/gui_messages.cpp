#include "gui/gui_messages.h"

namespace sorvane::gui_messages {

std::string bad_value_list_count(int count) { return "値リストの数は 1 以上にしてください: " + std::to_string(count); }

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

namespace {

constexpr std::size_t kListedValues = 15;

std::string shown_value(const ValueText& value) { return value ? *value : "(空欄)"; }

std::string more_values(std::size_t total) {
  return total > kListedValues ? "  …ほか " + std::to_string(total - kListedValues) + " 値\n" : "";
}

}  // namespace

std::string recipe_differences(const RecipeDifferences& differences, std::string_view mode) {
  std::string text = "条件ファイルと、このファイルの値に違いがあります。実行する前に選択を確かめてください。\n";
  if (!differences.unseen.empty()) {
    std::size_t rows = 0;
    for (const UnseenValue& unseen : differences.unseen) rows += unseen.rows;
    text += "\n条件ファイルを作ったときになかった値（" + std::to_string(differences.unseen.size()) + " 値・" +
            std::to_string(rows) + " 行）:\n";
    for (std::size_t i = 0; i < differences.unseen.size() && i < kListedValues; ++i)
      text += "  " + shown_value(differences.unseen[i].value) + " (" + std::to_string(differences.unseen[i].rows) +
              " 件)\n";
    text += more_values(differences.unseen.size());
    text += mode == "keep" ? "「残す（選択値の行のみ）」なので、このままではこれらの行は保存されません。\n"
                           : "「削除する」なので、このままではこれらの行は残ります。\n";
  }
  if (!differences.missing.empty()) {
    text += "\n条件ファイルで選んだ値のうち、このファイルにない値（" + std::to_string(differences.missing.size()) +
            " 値）:\n";
    for (std::size_t i = 0; i < differences.missing.size() && i < kListedValues; ++i)
      text += "  " + shown_value(differences.missing[i]) + "\n";
    text += more_values(differences.missing.size());
  }
  return text;
}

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

namespace {

// What office software calls a text table by its separator.
std::string table_kind(char separator) { return separator == '\t' ? "TSV " : "CSV "; }

}  // namespace

std::string save_format_label(const TextOutputFormat& format) {
  if (format.same_as_input) return "入力と同じ形式";
  std::string label = table_kind(format.separator) + encoding_display_name(format.encoding);
  // The default names its separator too, as the one to pick when unsure.
  if (format == TextOutputFormat() || format.separator == ';') label += "・" + separator_display_name(format.separator);
  return label;
}

std::string same_format_label(const CsvFormat& input_format) {
  return "入力と同じ形式 (" + format_display_name(input_format) + ")";
}

std::string saved_format_line(const CsvFormat& written) {
  return "形式: " + table_kind(written.separator) + format_display_name(written);
}

}  // namespace sorvane::gui_messages
