#include "common/os_trouble.h"

namespace sorvane {

std::optional<OsTrouble> os_trouble(std::error_code code) {
  if (std::optional<OsTrouble> own = system_specific_trouble(code)) return own;
  const std::error_condition c = code.default_error_condition();
  using std::errc;
  if (c == errc::no_such_file_or_directory) return OsTrouble::NotFound;
  if (c == errc::permission_denied || c == errc::operation_not_permitted) return OsTrouble::NoPermission;
  if (c == errc::is_a_directory) return OsTrouble::IsFolder;
  if (c == errc::too_many_symbolic_link_levels) return OsTrouble::LinkLoop;
  if (c == errc::no_space_on_device) return OsTrouble::DiskFull;
  if (c == errc::read_only_file_system) return OsTrouble::ReadOnly;
  if (c == errc::text_file_busy || c == errc::device_or_resource_busy) return OsTrouble::InUse;
  if (c == errc::not_a_directory) return OsTrouble::NotAFolder;
  if (c == errc::filename_too_long) return OsTrouble::PathTooLong;
  if (c == errc::file_too_large) return OsTrouble::TooLarge;
  if (c == errc::network_down || c == errc::network_unreachable || c == errc::network_reset ||
      c == errc::connection_reset || c == errc::host_unreachable || c == errc::no_link)
    return OsTrouble::NetworkGone;
  return std::nullopt;
}

}  // namespace sorvane
