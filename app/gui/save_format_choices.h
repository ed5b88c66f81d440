#pragma once
// The formats the save dialog offers for a text table, one filter each: the
// tool's default first, then the input's own format, then the few that
// Japanese office software and upload forms ask for. The proposed name's
// extension follows the chosen format's separator.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_io.h"
#include "files/text_format.h"

namespace sorvane {

struct SaveFormatChoice {
  FileFilter filter;
  TextOutputFormat format;
  char separator = ',';  // what the format writes, which the name's extension follows
  friend bool operator==(const SaveFormatChoice&, const SaveFormatChoice&) = default;
};

// The choices for a table read as `input` (no input-format entry without
// one). A `wanted` format the list lacks (a recipe's EUC-JP, say) is added
// after the input's own, so it can be preselected.
std::vector<SaveFormatChoice> text_save_choices(const std::optional<TextFileFormat>& input,
                                                const TextOutputFormat& wanted = {});
// The index of the choice writing `format` (any same-as-input format is the
// input's entry); 0, the default, when there is none.
std::size_t choice_index(const std::vector<SaveFormatChoice>& choices, const TextOutputFormat& format);
std::vector<FileFilter> choice_filters(const std::vector<SaveFormatChoice>& choices);

// The proposed file after the user picks `choice` with `name` in the
// dialog: the name with the extension of the choice's separator
// (name_for_separator), and the suffix a name typed without one gets.
struct ProposedName {
  std::string name;
  std::string default_suffix;  // with its dot
  friend bool operator==(const ProposedName&, const ProposedName&) = default;
};
ProposedName name_for_choice(std::string_view name, const SaveFormatChoice& choice);

}  // namespace sorvane
