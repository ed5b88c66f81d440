#pragma once
// The Japanese texts of the window's failures and warnings, gathered so
// their wording reads in one place. Each returns the complete message.
// Labels, buttons and dialog titles stay beside the widgets they name.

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
