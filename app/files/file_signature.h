#pragma once
// Files that say by their first bytes what they are (pictures, PDF,
// archives, programs): refused with one sentence naming the kind, before
// any encoding is tried on them.

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// For a file chosen as a text table: the refusal, or nothing when its first
// bytes name no other kind. A workbook (zip with a workbook part, or the
// legacy compound format) is named with a hint to its extension.
std::optional<std::string> other_file_kind(std::string_view head);

// For a file chosen as a workbook: the refusal when its first bytes name a
// kind that is neither zip nor the legacy compound format.
std::optional<std::string> non_workbook_kind(std::string_view head);

}  // namespace sorvane
