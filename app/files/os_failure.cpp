#include "files/os_failure.h"

#include <cerrno>

#include "common/errors.h"
#include "common/utf8_path.h"

namespace sorvane {
namespace {

std::string reason(std::error_code code) {
  const std::error_condition c = code.default_error_condition();
  using std::errc;
  if (c == errc::no_such_file_or_directory) return "ファイルが見つかりません";
  if (c == errc::permission_denied || c == errc::operation_not_permitted) return "アクセスが許可されていません";
  if (c == errc::is_a_directory) return "フォルダーです（ファイルを指定してください）";
  if (c == errc::too_many_symbolic_link_levels) return "シンボリックリンクが循環しています";
  if (c == errc::no_space_on_device) return "ディスクの空き容量が足りません";
#ifdef EDQUOT
  if (code.category() == std::generic_category() && code.value() == EDQUOT)
    return "ディスクの使用量の上限に達しました";
#endif
  if (c == errc::read_only_file_system) return "読み取り専用の場所です";
  if (c == errc::text_file_busy || c == errc::device_or_resource_busy) return "ほかのプログラムが使用中です";
#ifdef _WIN32
  // ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION: open in another program.
  if (code.category() == std::system_category() && (code.value() == 32 || code.value() == 33))
    return "ほかのプログラムが使用中です";
#endif
  if (c == errc::not_a_directory) return "パスの途中にフォルダーでないものがあります";
  if (c == errc::filename_too_long) return "パスが長すぎます";
  if (c == errc::file_too_large) return "ファイルが大きすぎます";
  return "ファイルを扱えませんでした（" + code.message() + "）";
}

}  // namespace

OsFailure os_failure(std::error_code code, const std::filesystem::path& path) {
  std::string message = reason(code);
  if (!path.empty()) message += ": " + utf8_path(path);
  return OsFailure(code, std::move(message));
}

OsFailure os_failure(const std::system_error& failure, const std::filesystem::path& path) {
  return os_failure(failure.code(), path);
}

OsFailure os_save_failure(std::error_code code, const std::filesystem::path& path) {
  const std::error_condition c = code.default_error_condition();
  if (c == std::errc::no_such_file_or_directory)
    return OsFailure(code, "保存先のフォルダーが見つかりません: " + utf8_path(path));
  if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
    return OsFailure(code, "保存先に書き込む権限がありません: " + utf8_path(path));
  return os_failure(code, path);
}

std::string not_regular_file_message(const std::filesystem::file_status& status, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const char* kind = "特殊なファイル";
  if (fs::is_fifo(status)) kind = "名前付きパイプ";
  else if (fs::is_character_file(status) || fs::is_block_file(status)) kind = "デバイス";
  else if (fs::is_socket(status)) kind = "ソケット";
  return "「" + utf8_path(path) + "」は通常のファイルではありません（" + kind + "）。";
}

void require_regular_file(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) throw os_failure(ec, path);
  if (fs::is_directory(status)) throw os_failure(std::make_error_code(std::errc::is_a_directory), path);
  if (!fs::is_regular_file(status))
    throw RuntimeFailure(not_regular_file_message(status, path) + "CSV / Excel ファイルを選んでください。");
}

}  // namespace sorvane
