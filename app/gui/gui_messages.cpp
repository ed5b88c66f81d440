#include "gui/gui_messages.h"

#include "common/thousands.h"
#include "gui/choice_texts.h"
#include "logic/logic_messages.h"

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

std::string empty_value() { return logic_messages::empty_value(); }

namespace {

constexpr std::size_t kListedValues = 15;

std::string shown_value(const ValueText& value) { return value ? *value : empty_value(); }

std::string more_values(std::size_t total) {
  return total > kListedValues ? "  …ほか " + with_thousands(total - kListedValues) + " 値\n" : "";
}

}  // namespace

std::string recipe_differences(const RecipeDifferences& differences, std::string_view mode) {
  std::string text = "条件ファイルと、このファイルの値に違いがあります。実行する前に選択を確かめてください。\n";
  if (!differences.unseen.empty()) {
    std::size_t rows = 0;
    for (const UnseenValue& unseen : differences.unseen) rows += unseen.rows;
    text += "\n条件ファイルを作ったときになかった値（" + with_thousands(differences.unseen.size()) + " 値・" +
            with_thousands(rows) + " 行）:\n";
    for (std::size_t i = 0; i < differences.unseen.size() && i < kListedValues; ++i)
      text += "  " + shown_value(differences.unseen[i].value) + " (" + with_thousands(differences.unseen[i].rows) +
              " 件)\n";
    text += more_values(differences.unseen.size());
    text += mode == "keep" ? "「残す（選択値の行のみ）」なので、このままではこれらの行は保存されません。\n"
                           : "「削除する」なので、このままではこれらの行は残ります。\n";
  }
  if (!differences.missing.empty()) {
    text += "\n条件ファイルで選んだ値のうち、このファイルにない値（" + with_thousands(differences.missing.size()) +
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

QString warning_title() { return QStringLiteral("警告"); }
QString confirm_title() { return QStringLiteral("確認"); }
QString error_title() { return QStringLiteral("エラー"); }
QString load_error_title() { return QStringLiteral("読み込みエラー"); }
QString load_confirm_title() { return QStringLiteral("読み込みの確認"); }
QString empty_file_title() { return QStringLiteral("空のファイル"); }
QString column_error_title() { return QStringLiteral("列エラー"); }
QString mode_error_title() { return QStringLiteral("モードエラー"); }
QString order_error_title() { return QStringLiteral("並べ替えエラー"); }
QString save_error_title() { return QStringLiteral("保存エラー"); }
QString recipe_error_title() { return QStringLiteral("条件ファイルエラー"); }
QString recipe_differences_title() { return QStringLiteral("条件との違い"); }
QString done_title() { return QStringLiteral("完了"); }

QString open_table_caption() { return QStringLiteral("CSV または Excel ファイルを選択"); }
QString save_table_caption() { return QStringLiteral("保存先を選択"); }
QString open_recipe_caption() { return QStringLiteral("条件ファイルを選択"); }
QString save_recipe_caption() { return QStringLiteral("条件の保存先を選択"); }
std::string recipe_file_type() { return "条件ファイル"; }

QString choose_file_button() { return QStringLiteral("CSV / Excel を選択"); }
QString no_file_chosen() { return QStringLiteral("ファイルが未選択です"); }
QString column_label() { return QStringLiteral("列（ヘッダー）を選択："); }
QString mode_label() { return QStringLiteral("選択された値に対応する行を："); }
QString delete_mode() { return QStringLiteral("削除する"); }
QString keep_mode() { return QStringLiteral("残す（選択値の行のみ）"); }
QString keep_other_sheets() { return QStringLiteral("ほかのシートも残す"); }
QString keep_other_sheets_not_for_xls() {
  return QStringLiteral(".xls ブックは値だけを .xlsx に保存するため、ほかのシート・数式・書式は残せません。");
}
QString run_button() { return QStringLiteral("実行して保存"); }
QString load_recipe_button() { return QStringLiteral("条件を読み込む…"); }
QString save_recipe_button() { return QStringLiteral("条件を保存…"); }
QString open_folder_button() { return QStringLiteral("フォルダを開く"); }
QString value_list_label() {
  return QStringLiteral("列内の値をクリックして選択（もう一度クリックで解除／複数選択可）：");
}
QString search_placeholder() { return QStringLiteral("値を検索"); }
QString order_label() { return QStringLiteral("並び順："); }
QString first_appearance_order() { return QStringLiteral("出現順"); }
QString most_rows_order() { return QStringLiteral("件数の多い順"); }
QString by_value_order() { return QStringLiteral("値の順"); }
QString select_shown_button() { return QStringLiteral("表示中をすべて選択"); }
QString clear_choices_button() { return QStringLiteral("選択を解除"); }
QString invert_shown_button() { return QStringLiteral("選択を反転"); }
QString cancel_button() { return QStringLiteral("キャンセル"); }

QString cancelling() { return QStringLiteral("キャンセルしています…"); }
QString grouping_progress() { return QStringLiteral("集計中…"); }
QString grouping_progress(std::size_t done, std::size_t total) {
  return QStringLiteral("集計中…\n%1 / %2 行").arg(grouped_number(done), grouped_number(total));
}
QString ordering_progress() { return QStringLiteral("並べ替え中…"); }
QString reading_progress() { return QStringLiteral("読み込み中…"); }
QString reading_rows_progress(std::size_t rows) {
  return QStringLiteral("読み込み中…\n%1 行").arg(grouped_number(rows));
}
QString reading_bytes_progress(const QString& read_mb, const QString& total_mb) {
  return QStringLiteral("読み込み中…\n%1 / %2 MB").arg(read_mb, total_mb);
}
QString splitting_progress(const QString& total_mb) {
  return QStringLiteral("読み込み中…\n%1 MB を読みました。列に分けています").arg(total_mb);
}
QString saving_progress(std::size_t done, std::size_t total) {
  return QStringLiteral("保存中…\n%1 / %2 行").arg(grouped_number(done), grouped_number(total));
}

QString table_loaded(std::size_t rows, std::size_t columns) {
  return table_size(rows, columns) + QStringLiteral(" を読み込みました。");
}
QString column_grouped(const QString& column) {
  return QStringLiteral("列「%1」内の値ごとに行をまとめました。").arg(column);
}
QString nothing_chosen_save_all() { return QStringLiteral("値が選択されていません。\n全行そのままで保存しますか？"); }
QString save_cancelled() { return QStringLiteral("保存をキャンセルしました。ファイルは保存されていません。"); }
QString save_failed() { return QStringLiteral("保存できませんでした。ファイルは保存されていません。"); }
QString load_cancelled() { return QStringLiteral("読み込みをキャンセルしました。"); }
QString load_failed() { return QStringLiteral("ファイルを読み込めませんでした。"); }
QString saved_status(const QString& path) { return QStringLiteral("保存しました：") + path; }
QString file_saved(const QString& path, std::size_t rows, std::size_t saved_rows) {
  return QStringLiteral("ファイルを保存しました。\n") + path +
         QStringLiteral("\n%1 行のうち %2 行を保存しました。").arg(grouped_number(rows), grouped_number(saved_rows));
}
QString recipe_saved(const QString& path) { return QStringLiteral("条件を保存しました：") + path; }
QString recipe_loaded(const QString& name) { return QStringLiteral("条件を読み込みました：") + name; }
QString replace_undecodable_question(std::size_t places, std::size_t first_line) {
  return QStringLiteral(
             "読めないバイトが %1 か所あります（最初: %2 行目）。読めない部分を「\uFFFD」に置き換えて開きますか？")
      .arg(grouped_number(places), grouped_number(first_line));
}
QString undecodable_replaced(std::size_t places, std::size_t first_line) {
  return QStringLiteral("読めないバイト %1 か所を「\uFFFD」に置き換えました（最初: %2 行目）。")
      .arg(grouped_number(places), grouped_number(first_line));
}

QString formulas_without_result(std::uint64_t cells) {
  return QStringLiteral("計算結果が保存されていない数式 %1 セル").arg(grouped_number(cells));
}

QString table_size(std::size_t rows, std::size_t columns) {
  return QStringLiteral("%1 行 × %2 列").arg(grouped_number(rows), grouped_number(columns));
}
QString sheet_named(const QString& sheet) { return QStringLiteral("シート: ") + sheet; }
QString fact_separator() { return QStringLiteral("・"); }
QString separator_named(QChar separator) { return QStringLiteral("「%1」区切り").arg(separator); }
QString value_count(std::size_t groups) { return QStringLiteral("%1 値").arg(grouped_number(groups)); }
QString shown_value_count(std::size_t groups, std::size_t shown) {
  return QStringLiteral("%1 値中 %2 件").arg(grouped_number(groups), grouped_number(shown));
}
QString no_matching_values() { return QStringLiteral("一致する値はありません"); }
QString dropped_choices(const QString& column, std::size_t dropped) {
  return QStringLiteral("列「%1」で選んでいた %2 値の選択は解除されました。").arg(column, grouped_number(dropped));
}
QString with_note(const QString& summary, const QString& note) { return summary + QStringLiteral("　") + note; }
QString choice_summary(std::size_t values, std::size_t rows, std::size_t saved_rows, std::size_t total_rows) {
  return QStringLiteral("選択中: %1 値・%2 行 ／ 保存される行: %3 行（元 %4 行）")
      .arg(grouped_number(values), grouped_number(rows), grouped_number(saved_rows), grouped_number(total_rows));
}
QString value_line_count(std::size_t rows) { return QStringLiteral(" (%1 件)").arg(grouped_number(rows)); }
QString value_tooltip(const QString& escaped_value, std::size_t rows) {
  return QStringLiteral("<p style=\"white-space:pre-wrap\">%1<br>%2 件</p>").arg(escaped_value, grouped_number(rows));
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
