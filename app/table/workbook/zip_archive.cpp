#include "table/workbook/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/library_errors.h"

namespace sorvane::workbook {
namespace {

// Workbook XML deflates about 5 to 20 times; 100 times the archive, or
// 256 MiB for small archives, is far past any real workbook and far below
// the 1000-fold of a deflate bomb.
constexpr std::uint64_t kInflateRatio = 100;
constexpr std::uint64_t kInflateFloor = std::uint64_t{256} << 20;

// The library's error in our words where it has them; an error the
// system reported keeps the system's text too, naming what failed.
std::string error_text(zip_error_t* error) { return zip_reason(zip_error_code_zip(error), zip_error_strerror(error)); }

[[noreturn]] void fail_open(zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  const std::string detail = error_text(error);
  if (code == ZIP_ER_NOZIP) throw RuntimeFailure(table_messages::zip_not_readable(detail));
  if (code == ZIP_ER_INCONS) throw RuntimeFailure(table_messages::zip_damaged(detail));
  throw RuntimeFailure(table_messages::zip_not_openable(detail));
}

[[noreturn]] void fail_member(const std::string& name, zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  const std::string detail = error_text(error);
  if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
    throw RuntimeFailure(table_messages::part_encrypted(name, detail));
  throw RuntimeFailure(table_messages::part_not_inflatable(name, detail));
}

}  // namespace

ZipArchive::ZipArchive(File file, std::uint64_t file_size)
    : budget_(std::max(kInflateFloor, kInflateRatio * file_size)) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file.get(), 0, -1, &error);
  if (!source) {
    const std::string detail = error_text(&error);
    zip_error_fini(&error);
    throw RuntimeFailure(table_messages::zip_not_openable(detail));
  }
  file.release();  // the source closes it from now on
  zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!zip_) {
    zip_source_free(source);  // closes the file
    try {
      fail_open(&error);
    } catch (...) {
      zip_error_fini(&error);
      throw;
    }
  }
  zip_error_fini(&error);
  try {
    refuse_repeated_names();
  } catch (...) {
    zip_discard(zip_);  // the destructor of an unfinished object does not run
    throw;
  }
}

// Two members of one name make the package ambiguous: readers differ on
// which one counts, so neither is taken. Part names compare without regard
// to ASCII case.
void ZipArchive::refuse_repeated_names() const {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  std::unordered_set<std::string> seen;
  seen.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    std::string key(name);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!seen.insert(std::move(key)).second) throw RuntimeFailure(table_messages::part_repeated(name));
  }
}

ZipArchive::~ZipArchive() {
  if (zip_) zip_discard(zip_);
}

bool ZipArchive::contains(const std::string& name) const {
  return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

ZipMember ZipArchive::open(const std::string& name) {
  const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw RuntimeFailure(table_messages::part_missing(name));
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) fail_member(name, zip_get_error(zip_));
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    throw RuntimeFailure(table_messages::part_encrypted(name));
  const std::uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  if (declared > budget_) throw RuntimeFailure(table_messages::part_too_large(name, declared));
  zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
  if (!file) fail_member(name, zip_get_error(zip_));
  // The member may inflate to its declared size and no further (read checks).
  budget_ -= declared;
  return ZipMember(file, name, declared);
}

std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> out;
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    out.emplace_back(name ? name : "");
  }
  return out;
}

ZipMember::~ZipMember() { zip_fclose(file_); }

std::size_t ZipMember::read(char* buffer, std::size_t capacity) {
  const zip_int64_t n = zip_fread(file_, buffer, capacity);
  if (n < 0) fail_member(name_, zip_file_get_error(file_));
  const auto got = static_cast<std::uint64_t>(n);
  read_size_ += got;
  if (read_size_ > declared_size_) throw RuntimeFailure(table_messages::part_longer_than_recorded(name_));
  return static_cast<std::size_t>(got);
}

}  // namespace sorvane::workbook
