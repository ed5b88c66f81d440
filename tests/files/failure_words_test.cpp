// The operating system's failures in Japanese words, as every message of
// the files layer says them; the system's own text only for the rest.

#include <cerrno>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "common/os_trouble.h"
#include "files/os_failure.h"

namespace sorvane {
namespace {

TEST(FailureWords, CommonOperatingSystemFailuresAreSaidInJapanese) {
  const struct {
    std::errc error;
    const char* words;
  } cases[] = {
      {std::errc::no_space_on_device, "ディスクの空き容量が足りません: 表.xlsx"},
      {std::errc::permission_denied, "アクセスが許可されていません: 表.xlsx"},
      {std::errc::filename_too_long, "パスが長すぎます: 表.xlsx"},
      {std::errc::device_or_resource_busy,
       "ほかのプログラムが使用中です（Excel などで開いているときは閉じてください）: 表.xlsx"},
      {std::errc::network_down,
       "ネットワーク上の場所に接続できません（ネットワークドライブが切断された可能性があります）: 表.xlsx"},
      {std::errc::network_unreachable,
       "ネットワーク上の場所に接続できません（ネットワークドライブが切断された可能性があります）: 表.xlsx"},
      {std::errc::read_only_file_system, "読み取り専用の場所です: 表.xlsx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os_failure(std::make_error_code(c.error), std::filesystem::path(u8"表.xlsx")).what(),
              std::string(c.words));
  // Without words: the system's text, in parentheses.
  const std::error_code other = std::make_error_code(std::errc::invalid_seek);
  EXPECT_EQ(os_failure(other, std::filesystem::path("x")).what(),
            "ファイルを扱えませんでした（" + other.message() + "）: x");
}

TEST(FailureWords, ASaveNamesAMissingFolderOrAMissingRight) {
  EXPECT_EQ(std::string(os_save_failure(std::make_error_code(std::errc::no_such_file_or_directory), "d/a.csv").what()),
            "保存先のフォルダーが見つかりません: d/a.csv");
  EXPECT_EQ(std::string(os_save_failure(std::make_error_code(std::errc::permission_denied), "d/a.csv").what()),
            "保存先に書き込む権限がありません: d/a.csv");
}

}  // namespace
}  // namespace sorvane
