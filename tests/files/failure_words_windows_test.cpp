// Windows' own codes, which the C++ library leaves without a portable
// condition: a file Excel holds open, a full disk, a long path, a network
// drive gone.

#include <windows.h>

#include <gtest/gtest.h>

#include "common/os_trouble.h"

namespace sorvane {
namespace {

TEST(FailureWordsOnWindows, SystemCodesHaveTheirMeaning) {
  const struct {
    DWORD code;
    OsTrouble trouble;
  } cases[] = {
      {ERROR_SHARING_VIOLATION, OsTrouble::InUse},
      {ERROR_LOCK_VIOLATION, OsTrouble::InUse},
      {ERROR_DISK_FULL, OsTrouble::DiskFull},
      {ERROR_HANDLE_DISK_FULL, OsTrouble::DiskFull},
      {ERROR_FILENAME_EXCED_RANGE, OsTrouble::PathTooLong},
      {ERROR_NETNAME_DELETED, OsTrouble::NetworkGone},
      {ERROR_BAD_NETPATH, OsTrouble::NetworkGone},
      {ERROR_ACCESS_DENIED, OsTrouble::NoPermission},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os_trouble(std::error_code(static_cast<int>(c.code), std::system_category())), c.trouble) << c.code;
}

}  // namespace
}  // namespace sorvane
