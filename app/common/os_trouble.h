#pragma once
// What an operating-system failure means for the user, told from its code:
// the portable conditions first, then each system's own codes (Windows'
// sharing violation, a network drive gone, a quota) in a per-OS file.

#include <optional>
#include <system_error>

namespace sorvane {

enum class OsTrouble {
  NotFound,
  NoPermission,
  IsFolder,
  LinkLoop,
  DiskFull,
  QuotaFull,
  ReadOnly,
  InUse,  // another program holds the file (Excel keeps its files open)
  NotAFolder,
  PathTooLong,
  TooLarge,
  NetworkGone,  // a network drive or share that went away
};

std::optional<OsTrouble> os_trouble(std::error_code code);

// This system's own codes; nullopt for the portable ones.
std::optional<OsTrouble> system_specific_trouble(std::error_code code);

}  // namespace sorvane
