#include "files/files_messages.h"

#include <cerrno>
#include <cstdio>

#include "common/os_trouble.h"
#include "common/thousands.h"
#include "common/utf8_path.h"

namespace sorvane::files_messages {
namespace fs = std::filesystem;

// --- The operating system's failures ---

namespace {

std::string os_reason(std::error_code code) {
  const std::optional<OsTrouble> trouble = os_trouble(code);
  if (!trouble) return "ファイルを扱えませんでした（" + code.message() + "）";
  switch (*trouble) {
    case OsTrouble::NotFound: return "ファイルが見つかりません";
    case OsTrouble::NoPermission: return "アクセスが許可されていません";
    case OsTrouble::IsFolder: return "フォルダーです（ファイルを指定してください）";
    case OsTrouble::LinkLoop: return "シンボリックリンクが循環しています";
    case OsTrouble::DiskFull: return "ディスクの空き容量が足りません";
    case OsTrouble::QuotaFull: return "ディスクの使用量の上限に達しました";
    case OsTrouble::ReadOnly: return "読み取り専用の場所です";
    case OsTrouble::InUse: return "ほかのプログラムが使用中です（Excel などで開いているときは閉じてください）";
    case OsTrouble::NotAFolder: return "パスの途中にフォルダーでないものがあります";
    case OsTrouble::PathTooLong: return "パスが長すぎます";
    case OsTrouble::TooLarge: return "ファイルが大きすぎます";
    case OsTrouble::NetworkGone:
      return "ネットワーク上の場所に接続できません（ネットワークドライブが切断された可能性があります）";
  }
  return {};
}

}  // namespace

std::string os_failure(std::error_code code, const fs::path& path) {
  std::string message = os_reason(code);
  if (!path.empty()) message += ": " + utf8_path(path);
  return message;
}

std::string save_folder_missing(const fs::path& path) {
  return "保存先のフォルダーが見つかりません: " + utf8_path(path);
}

std::string save_not_permitted(const fs::path& path) { return "保存先に書き込む権限がありません: " + utf8_path(path); }

std::string not_regular_file(const fs::path& path, const fs::file_status& status) {
  const char* kind = "特殊なファイル";
  if (fs::is_fifo(status)) kind = "名前付きパイプ";
  else if (fs::is_character_file(status) || fs::is_block_file(status)) kind = "デバイス";
  else if (fs::is_socket(status)) kind = "ソケット";
  return "「" + utf8_path(path) + "」は通常のファイルではありません（" + kind + "）。";
}

std::string not_regular_input(const fs::path& path, const fs::file_status& status) {
  return not_regular_file(path, status) + "CSV / Excel ファイルを選んでください。";
}

// --- Files that are no table ---

std::string not_a_table_file(std::string_view kind) {
  return "このファイルは " + std::string(kind) + "です。CSV / Excel ファイルを選んでください。";
}

std::string png_image() { return "PNG 画像"; }
std::string jpeg_image() { return "JPEG 画像"; }
std::string gif_image() { return "GIF 画像"; }
std::string pdf_document() { return "PDF 文書"; }
std::string program_file() { return "実行ファイル"; }
std::string windows_program() { return "実行ファイル（Windows のプログラム）"; }
std::string macos_program() { return "実行ファイル（macOS のプログラム）"; }
std::string gzip_file() { return "gzip 圧縮ファイル"; }
std::string seven_zip_file() { return "7-Zip 圧縮ファイル"; }
std::string rar_file() { return "RAR 圧縮ファイル"; }
std::string zip_file() { return "ZIP 圧縮ファイル"; }

std::string xlsx_with_other_name() {
  return "このファイルは Excel ブック（.xlsx）です。拡張子を .xlsx にしてから開いてください。";
}

std::string office_document_with_other_name() {
  return "このファイルは Excel 97-2003 ブック（.xls）などの Office 文書です。"
         "Excel ブックなら拡張子を .xls にしてから開いてください。";
}

// --- Loading a text table ---

std::string undecodable_at_line(std::size_t line, const std::string& encoding, const std::string& bytes) {
  return with_thousands(line) + " 行目に、文字コード " + encoding + " では読めないバイトがあります（" + bytes + "）。";
}

std::string nul_byte_at_line(std::size_t line) {
  return with_thousands(line) +
         " 行目に NUL "
         "バイト（0x00）があります。文字の表には現れないバイトのため読み込めません（壊れたファイルか、表ではないファイ"
         "ルです）。";
}

std::string no_separator_found() {
  return "列の区切り（カンマ・タブ・セミコロン）がファイルの先頭に見つからないため、列に分けられません。";
}

std::string text_out_of_memory() { return "CSV/TXTファイルの読み込みに失敗しました: メモリが足りません。"; }

std::string text_load_failed(const std::vector<std::string>& tried, std::size_t shown_pairs,
                             const std::optional<std::string>& last_error) {
  std::string pairs = "[";
  for (std::size_t i = 0; i < tried.size() && i < shown_pairs; ++i) {
    if (i) pairs += ", ";
    pairs += '"';
    for (char c : tried[i]) pairs += c == '\\' ? std::string("\\\\") : std::string(1, c);
    pairs += '"';
  }
  pairs += "]";
  return "CSV/TXTファイルの読み込みに失敗しました。\n試した組み合わせ（先頭から）: " + pairs +
         (tried.size() > shown_pairs ? " ..." : "") +
         "\n最後のエラー: " + last_error.value_or("どの組み合わせでも1列にしか分かれませんでした");
}

std::string too_many_undecodable(std::size_t limit, const std::string& encoding) {
  return "読めないバイトが " + with_thousands(limit) + " か所を超えるため、文字コード " + encoding +
         " のテキストとして開けません。";
}

std::string reads_as_mojibake(const std::string& encoding) {
  return "文字コード " + encoding + " として読むと、UTF-8 の文字が化けます（ほぼ全体が UTF-8 のファイルです）。";
}

std::string reads_with_nuls(const std::string& encoding) {
  return "文字コード " + encoding + " として読むと、文字の間に NUL 文字が挟まります（UTF-16 の並びです）。";
}

std::string unexpected_character(const std::string& encoding, char32_t code_point) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(code_point));
  return "文字コード " + encoding + " として読むと、表には使われない文字（" + code + "）が現れます。";
}

std::string single_line_text(const std::string& encoding) {
  return "文字コード " + encoding + " として読むと、改行のない 1 行の文字列になります。";
}

std::string encoding_detection_failed(const std::vector<std::string>& candidates, const std::string& last_error) {
  std::string tried;
  for (const std::string& encoding : candidates) tried += (tried.empty() ? "'" : ", '") + encoding + "'";
  return "文字コードの判定に失敗しました。\n試した候補: [" + tried + "]\n最後のエラー: " + last_error;
}

// --- Loading a workbook ---

std::string workbook_load_failed(const std::string& reason) {
  return "Excelファイルの読み込みに失敗しました: " + reason;
}

std::string workbook_out_of_memory() { return workbook_load_failed("メモリが足りません"); }

std::string workbook_reader_missing(const std::string& component) {
  // The readers' libraries come from these Debian packages (see scripts/setup-deps.sh).
  std::string package = component;
  if (component == "libzip") package = "libzip-dev";
  else if (component == "expat") package = "libexpat1-dev";
  else if (component == "libxlsxwriter") package = "libxlsxwriter-dev";
  return "Excelファイルを読み込むには '" + component + "' が必要です。\nコマンド例: sudo apt install " + package;
}

// --- Saving ---

std::string overwrites_input() {
  return "読み込んだ元のファイルには上書きできません。別のファイル名を指定してください。";
}

std::string save_target_is_process_file(const fs::path& path, const std::string& process_file) {
  return "保存先「" + utf8_path(path) + "」はプログラムの入出力（" + process_file +
         "）を指しています。別のファイル名を指定してください。";
}

std::string save_target_dangling_link(const fs::path& path) {
  return "保存先「" + utf8_path(path) + "」は行き先のないシンボリックリンクです。別のファイル名を指定してください。";
}

std::string save_target_not_regular(const fs::path& path, const fs::file_status& status) {
  return "保存先の" + not_regular_file(path, status) + "別のファイル名を指定してください。";
}

std::string values_only_saved(const std::string& reason) {
  return "書式を保てない要素があったため、値だけを保存しました（" + reason + "）";
}

std::string xls_values_only_saved() {
  return ".xls ブックからは値だけを保存しました。残したもの: 最初のシートの値（数式はその計算結果）と、日付・時刻・"
         "桁区切り・小数の表示形式。残っていないもの: "
         "ほかのシート、数式、フォント・色・罫線・列幅・セルの結合などの書式。";
}

std::string values_only_other_format() { return "保存先の拡張子が元のブックの形式と違います"; }

std::string xls_not_writable() {
  return "旧形式のExcelファイル（.xls）には書き出せません。.xlsx 形式なら保存できますので、"
         "ファイル名の拡張子を .xlsx にして保存してください。";
}

std::string save_failed(const std::string& reason) { return "保存に失敗しました: " + reason; }

std::string save_out_of_memory() { return save_failed("メモリが足りません。"); }

std::string recipe_unusable(const std::optional<fs::path>& path, const std::string& reason) {
  return (path ? "条件ファイル「" + utf8_path(*path) + "」" : std::string("条件ファイル")) + "を使えません: " + reason;
}

std::string recipe_not_json(std::size_t byte) {
  return "JSON として読めません（" + with_thousands(byte) + " バイト目）。";
}

std::string recipe_number_too_large() { return "JSON として読めません（大きすぎて表せない数値があります）。"; }

std::string recipe_not_object() { return "中身が JSON のオブジェクト（{ … }）ではありません。"; }

std::string recipe_unsupported_version(const std::string& version, int newest) {
  return "版（version）" + version + " には対応していません。このプログラムが読めるのは版 " + std::to_string(newest) +
         " までです。";
}

std::string recipe_missing_field(const std::string& field) { return "項目「" + field + "」がありません。"; }

std::string recipe_wrong_kind(const std::string& field, const std::string& kind) {
  return "項目「" + field + "」は" + kind + "にしてください。";
}

std::string json_object() { return "オブジェクト（{ … }）"; }
std::string json_string() { return "文字列"; }
std::string json_boolean() { return "true か false"; }
std::string json_integer_from(long long least) { return std::to_string(least) + " 以上の整数"; }
std::string json_value_list() { return "文字列か null の配列"; }
std::string json_value() { return "文字列か null"; }

std::string recipe_too_many_values(const std::string& field, std::size_t most, std::size_t count) {
  return "項目「" + field + "」の値が多すぎます（" + with_thousands(most) + " 個まで、この条件ファイルは " +
         with_thousands(count) + " 個）。";
}

std::string recipe_too_large(std::uintmax_t most_bytes) {
  return "条件ファイルが大きすぎます（" + with_thousands(most_bytes >> 20) + " MB まで）。";
}

std::string recipe_unknown_choice(const std::string& field, const std::string& value,
                                  const std::vector<std::string_view>& choices) {
  std::string list;
  for (const std::string_view choice : choices) list += (list.empty() ? "" : ", ") + std::string(choice);
  return "項目「" + field + "」の「" + value + "」は使えません（使えるもの: " + list + "）。";
}

std::string unencodable_character(std::string_view shown, std::size_t line, std::size_t column,
                                  std::string_view encoding, std::size_t other_places) {
  std::string message = "保存できません: 「" + std::string(shown) + "」（" + with_thousands(line) + " 行目 " +
                        with_thousands(column) + " 列目）は " + std::string(encoding) + " で表せません";
  if (other_places > 0) message += "（ほか " + with_thousands(other_places) + " か所）";
  return message + "。UTF-8 で保存してください。";
}

// --- Choosing the format of a saved text table ---

std::string unknown_output_encoding(std::string_view name) {
  return "文字コード「" + std::string(name) +
         "」では保存できません。utf-8-sig、utf-8、utf-16、utf-16le、utf-16be、cp932、shift_jis、euc-jp、"
         "iso-2022-jp のどれかを指定してください。";
}

std::string unknown_output_separator(std::string_view name) {
  return "区切り文字「" + std::string(name) + "」は使えません。comma、tab、semicolon のどれかを指定してください。";
}

std::string format_beside_same_format() {
  return "--same-format は入力と同じ文字コードと区切り文字で保存します。--encoding・--separator "
         "と一緒には指定できません。";
}

// --- Names the file line and the save dialogs show ---

std::string comma_separated() { return "カンマ区切り"; }
std::string tab_separated() { return "タブ区切り"; }
std::string semicolon_separated() { return "セミコロン区切り"; }
std::string utf8_with_byte_order_mark() { return "UTF-8 (BOM付き)"; }
std::string format_shown(const std::string& encoding, const std::string& separator) {
  return encoding + "・" + separator;
}
std::string all_files() { return "すべてのファイル"; }

}  // namespace sorvane::files_messages
