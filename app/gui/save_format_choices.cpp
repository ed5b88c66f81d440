#include "gui/save_format_choices.h"

#include "common/utf8_path.h"
#include "gui/gui_messages.h"

namespace sorvane {
namespace {

// After the default and the input's own: Shift_JIS for Excel and older
// systems, UTF-8 without a mark for web forms, tabs for pasting, and UTF-16
// with tabs, Excel's own "Unicode text".
const TextOutputFormat kNamedFormats[] = {
    {"cp932", ',', false},  {"utf-8", ',', false},   {"cp932", '\t', false},
    {"utf-8", '\t', false}, {"utf-16", '\t', false},
};

// Patterns with the separator's extension first: Qt's own dialog gives a
// typed name the first pattern's extension when the filter changes.
std::string patterns_for(char separator) { return separator == '\t' ? "*.tsv *.txt" : "*.csv *.txt"; }

SaveFormatChoice named_choice(const TextOutputFormat& format) {
  return {{gui_messages::save_format_label(format), patterns_for(format.separator)}, format, format.separator};
}

bool writes(const SaveFormatChoice& choice, const TextOutputFormat& format) {
  return format.same_as_input ? choice.format.same_as_input : choice.format == format;
}

}  // namespace

std::vector<SaveFormatChoice> text_save_choices(const std::optional<TextFileFormat>& input,
                                                const TextOutputFormat& wanted) {
  std::vector<SaveFormatChoice> choices{named_choice(TextOutputFormat())};
  if (input) {
    const TextOutputFormat same{.same_as_input = true};
    const CsvFormat written = resolve_csv_format(same, input);
    choices.push_back(
        {{gui_messages::same_format_label(written), patterns_for(written.separator)}, same, written.separator});
  }
  const std::size_t named_from = choices.size();
  for (const TextOutputFormat& format : kNamedFormats) choices.push_back(named_choice(format));
  if (!wanted.same_as_input && choice_index(choices, wanted) == 0 && !writes(choices[0], wanted))
    choices.insert(choices.begin() + static_cast<std::ptrdiff_t>(named_from), named_choice(wanted));
  return choices;
}

std::size_t choice_index(const std::vector<SaveFormatChoice>& choices, const TextOutputFormat& format) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (writes(choices[i], format)) return i;
  return 0;
}

std::vector<FileFilter> choice_filters(const std::vector<SaveFormatChoice>& choices) {
  std::vector<FileFilter> filters;
  filters.reserve(choices.size());
  for (const SaveFormatChoice& choice : choices) filters.push_back(choice.filter);
  return filters;
}

ProposedName name_for_choice(std::string_view name, const SaveFormatChoice& choice) {
  ProposedName proposed{name_for_separator(name, choice.separator), {}};
  proposed.default_suffix = file_extension(path_from_utf8(proposed.name));
  if (proposed.default_suffix.empty()) proposed.default_suffix = choice.separator == '\t' ? ".tsv" : ".csv";
  return proposed;
}

}  // namespace sorvane
