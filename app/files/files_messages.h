#pragma once
// The Japanese texts of the files layer's failures (opening, loading and
// saving files), gathered so their wording reads in one place. Each returns
// the complete message, or the named piece of one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sorvane::files_messages {

// --- The operating system's failures ---
// "{reason}: {path}": the cause in plain Japanese for the common codes, the
// system's own text in parentheses for the rest; no path when it is empty.
std::string os_failure(std::error_code code, const std::filesystem::path& path);
std::string save_folder_missing(const std::filesystem::path& path);
std::string save_not_permitted(const std::filesystem::path& path);
// "「{path}」は通常のファイルではありません（名前付きパイプ）。" for a status
// that is no regular file and no folder.
std::string not_regular_file(const std::filesystem::path& path, const std::filesystem::file_status& status);
std::string not_regular_input(const std::filesystem::path& path, const std::filesystem::file_status& status);

// --- Files that are no table (file_signature) ---
// kind completes "このファイルは … です。"
std::string not_a_table_file(std::string_view kind);
// Those kinds.
std::string png_image();
std::string jpeg_image();
std::string gif_image();
std::string pdf_document();
std::string program_file();
std::string windows_program();
std::string macos_program();
std::string gzip_file();
std::string seven_zip_file();
std::string rar_file();
std::string zip_file();
std::string xlsx_with_other_name();
std::string office_document_with_other_name();

// --- Loading a text table ---
std::string undecodable_at_line(std::size_t line, const std::string& encoding, const std::string& bytes);
std::string no_separator_found();
// A NUL byte outside UTF-16/32 text.
std::string nul_byte_at_line(std::size_t line);
std::string text_out_of_memory();
// tried: the "{encoding} / sep='{separator}'" pairs in the order tried.
std::string text_load_failed(const std::vector<std::string>& tried, std::size_t shown_pairs,
                             const std::optional<std::string>& last_error);
std::string too_many_undecodable(std::size_t limit, const std::string& encoding);
std::string reads_as_mojibake(const std::string& encoding);
std::string reads_with_nuls(const std::string& encoding);
std::string unexpected_character(const std::string& encoding, char32_t code_point);
std::string single_line_text(const std::string& encoding);
std::string encoding_detection_failed(const std::vector<std::string>& candidates, const std::string& last_error);

// --- Loading a workbook ---
std::string workbook_load_failed(const std::string& reason);
std::string workbook_out_of_memory();
std::string workbook_reader_missing(const std::string& component);

// --- Saving ---
std::string overwrites_input();
std::string save_target_is_process_file(const std::filesystem::path& path, const std::string& process_file);
std::string save_target_dangling_link(const std::filesystem::path& path);
std::string save_target_not_regular(const std::filesystem::path& path, const std::filesystem::file_status& status);
std::string xls_not_writable();
// A workbook saved by the values-only writer because the filtered copy of
// the package could not keep everything safely.
std::string values_only_saved(const std::string& reason);
std::string values_only_other_format();
// What a table read from an .xls kept and lost when saved as .xlsx.
std::string xls_values_only_saved();
std::string save_failed(const std::string& reason);
std::string save_out_of_memory();
// "保存できません: 「𠮷」（3 行目 1 列目）は Shift_JIS (Windows) で表せません（ほか 2 か所）。
// UTF-8 で保存してください。", with `encoding` as the window names it.
std::string unencodable_character(std::string_view shown, std::size_t line, std::size_t column,
                                  std::string_view encoding, std::size_t other_places);

// --- Choosing the format of a saved text table ---
std::string unknown_output_encoding(std::string_view name);
std::string unknown_output_separator(std::string_view name);
std::string format_beside_same_format();

// --- Recipes (recipe) ---
// "条件ファイル「{path}」を使えません: {reason}", or without the path.
std::string recipe_unusable(const std::optional<std::filesystem::path>& path, const std::string& reason);
// The reasons. `field` is the field's name, dotted inside objects ("output.encoding").
std::string recipe_not_json(std::size_t byte);
std::string recipe_number_too_large();
std::string recipe_not_object();
std::string recipe_unsupported_version(const std::string& version, int newest);
std::string recipe_missing_field(const std::string& field);
// kind completes "… にしてください" ("文字列", "true か false").
std::string recipe_wrong_kind(const std::string& field, const std::string& kind);
// Those kinds.
std::string json_object();
std::string json_string();
std::string json_boolean();
std::string json_integer_from(long long least);
std::string json_value_list();
std::string json_value();
std::string recipe_too_many_values(const std::string& field, std::size_t most, std::size_t count);
std::string recipe_too_large(std::uintmax_t most_bytes);
std::string recipe_unknown_choice(const std::string& field, const std::string& value,
                                  const std::vector<std::string_view>& choices);

// --- Names the file line and the save dialogs show ---
std::string comma_separated();
std::string tab_separated();
std::string semicolon_separated();
std::string utf8_with_byte_order_mark();
// "UTF-8 (BOM付き)・カンマ区切り"
std::string format_shown(const std::string& encoding, const std::string& separator);
std::string all_files();  // the file type that lists every file

}  // namespace sorvane::files_messages
