#include <windows.h>

#include "common/os_trouble.h"

namespace sorvane {

namespace {
// winerror.h's ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack.
constexpr int kDiskQuotaExceeded = 1295;
}  // namespace

// The Win32 codes (std::system_category) that the C++ library does not
// map to a portable condition, or maps too coarsely.
std::optional<OsTrouble> system_specific_trouble(std::error_code code) {
  if (code.category() != std::system_category()) return std::nullopt;
  switch (code.value()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return OsTrouble::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return OsTrouble::DiskFull;
    case kDiskQuotaExceeded: return OsTrouble::QuotaFull;
    case ERROR_FILENAME_EXCED_RANGE: return OsTrouble::PathTooLong;
    case ERROR_WRITE_PROTECT: return OsTrouble::ReadOnly;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED: return OsTrouble::NoPermission;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return OsTrouble::NotFound;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_REM_NOT_LIST:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_NO_NETWORK:
    case ERROR_VC_DISCONNECTED:
    case ERROR_CONNECTION_ABORTED: return OsTrouble::NetworkGone;
    default: return std::nullopt;
  }
}

}  // namespace sorvane
