#pragma once
// The Japanese texts of the window, gathered so their wording reads in one
// place: failures and warnings (complete messages, as std::string so they
// can be thrown), then the labels, titles, progress and status lines the
// widgets show (QString). Counts are shown grouped ("1,234").

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/text_format.h"
#include "logic/recipe_match.h"

namespace sorvane::gui_messages {

// Settings the window was started with.
std::string bad_value_list_count(int count);
std::string unknown_color_theme(std::string_view color_theme);
std::string unknown_appearance_mode(std::string_view appearance_mode);
std::string bad_window_size(std::string_view geometry);

// Warnings before a filter is run.
std::string no_file_loaded();
std::string no_values_listed();
std::string no_rows_to_save();

// A failure no handler expected: what the window says instead of nothing.
std::string grouping_failed(std::string_view reason);
std::string run_failed(std::string_view reason);
std::string out_of_memory();

// The file manager did not answer 「フォルダを開く」; the folder's path is
// shown under it, ready to copy.
std::string folder_not_opened();

// What a recipe laid over the file finds changed: the values the recipe
// never saw, with their rows and what `mode` does with them, and the chosen
// values the file lacks; at most a screenful of each.
std::string recipe_differences(const RecipeDifferences& differences, std::string_view mode);

// How a value line, search and recipe note show the empty cells' group.
std::string empty_value();

// --- Dialog titles ---
QString warning_title();
QString confirm_title();
QString error_title();
QString load_error_title();
QString load_confirm_title();
QString empty_file_title();
QString column_error_title();
QString mode_error_title();
QString order_error_title();
QString save_error_title();
QString recipe_error_title();
QString recipe_differences_title();
QString done_title();

// --- File dialogs ---
QString open_table_caption();
QString save_table_caption();
QString open_recipe_caption();
QString save_recipe_caption();
std::string recipe_file_type();

// --- Labels and buttons ---
QString choose_file_button();
QString no_file_chosen();
QString column_label();
QString mode_label();
QString delete_mode();
QString keep_mode();
QString keep_other_sheets();
QString keep_other_sheets_not_for_xls();  // the tooltip of the box, off for an .xls
QString run_button();
QString load_recipe_button();
QString save_recipe_button();
QString open_folder_button();
QString value_list_label();
QString search_placeholder();
QString order_label();
QString first_appearance_order();
QString most_rows_order();
QString by_value_order();
QString select_shown_button();
QString clear_choices_button();
QString invert_shown_button();
QString cancel_button();

// --- Progress, while a job runs ---
QString cancelling();
QString grouping_progress();
QString grouping_progress(std::size_t done, std::size_t total);
QString ordering_progress();
QString reading_progress();
QString reading_rows_progress(std::size_t rows);
// A text table: its bytes read (in MB), then split into columns.
QString reading_bytes_progress(const QString& read_mb, const QString& total_mb);
QString splitting_progress(const QString& total_mb);
QString saving_progress(std::size_t done, std::size_t total);

// --- The status line and questions ---
QString table_loaded(std::size_t rows, std::size_t columns);
QString column_grouped(const QString& column);
QString nothing_chosen_save_all();
QString save_cancelled();
QString save_failed();
// A load that did not replace the table shown (or the empty window).
QString load_cancelled();
QString load_failed();
QString saved_status(const QString& path);
// The completion dialog's text before any note of the writer's.
QString file_saved(const QString& path, std::size_t rows, std::size_t saved_rows);
QString recipe_saved(const QString& path);
QString recipe_loaded(const QString& name);
// Undecodable bytes: the question before opening with replacements, and the
// note after it.
QString replace_undecodable_question(std::size_t places, std::size_t first_line);
QString undecodable_replaced(std::size_t places, std::size_t first_line);

// --- The file line, the value counts and the choice summary ---
QString table_size(std::size_t rows, std::size_t columns);  // "7 行 × 3 列"
QString sheet_named(const QString& sheet);
QString fact_separator();                              // between the file line's facts
QString formulas_without_result(std::uint64_t cells);  // 「計算結果が保存されていない数式 40 セル」
QString separator_named(QChar separator);              // one the files layer has no name for
QString value_count(std::size_t groups);
QString shown_value_count(std::size_t groups, std::size_t shown);
QString no_matching_values();
QString dropped_choices(const QString& column, std::size_t dropped);
// The summary line with a note after it.
QString with_note(const QString& summary, const QString& note);
QString choice_summary(std::size_t values, std::size_t rows, std::size_t saved_rows, std::size_t total_rows);
QString value_line_count(std::size_t rows);  // " (3 件)", after the value
// Rich text: the whole value, then its rows.
QString value_tooltip(const QString& escaped_value, std::size_t rows);

// The save dialog's filters for a text table: the default
// 「CSV UTF-8 (BOM付き)・カンマ区切り」, a named format as 「CSV Shift_JIS (Windows)」
// or 「TSV UTF-8」, and the input's own format as
// 「入力と同じ形式 (Shift_JIS (Windows)・タブ区切り)」.
std::string save_format_label(const TextOutputFormat& format);
std::string same_format_label(const CsvFormat& input_format);
// The completion dialog's line naming what was written:
// 「形式: CSV Shift_JIS (Windows)・カンマ区切り」.
std::string saved_format_line(const CsvFormat& written);

}  // namespace sorvane::gui_messages
