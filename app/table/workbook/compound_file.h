#pragma once
// The compound file format, the container of .xls workbooks: a file of
// fixed-size sectors with a FAT that chains them into streams, a directory
// of named entries and a mini stream for the small streams.
//
// The file is untrusted: every sector number is checked against the file,
// every chain against loops, and nothing is allocated beyond the file's own
// size, so a damaged file fails with a reason instead of running away.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::workbook {

class CompoundFile {
 public:
  struct Entry {
    std::u16string name;
    std::uint32_t start = 0;  // first sector (or mini sector)
    std::uint64_t size = 0;
  };

  // Reads the header, the FAT and the directory of `bytes`, which must stay
  // alive as long as this object. Fails with RuntimeFailure.
  explicit CompoundFile(std::string_view bytes);

  // The stream directly under the root storage whose name equals `name`
  // (ASCII letters without regard to case, as the format compares names).
  std::optional<Entry> find_stream(std::u16string_view name) const;

  // The whole content of a stream found by find_stream.
  std::string read_stream(const Entry& entry) const;

  // Why an entry of the root storage was left out (an unreadable name), or
  // empty; for the message when a stream is not found.
  const std::string& skipped_entry_reason() const { return skipped_entry_reason_; }

 private:
  void read_header();
  void read_fat();
  void read_directory();
  // The sectors of a chain through `table` (the FAT or the mini FAT), at
  // most `wanted` of them; every sector below `sector_limit` and none twice.
  std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                   std::uint64_t sector_limit, const char* what, std::uint64_t wanted) const;
  std::string read_chain(std::uint32_t start, std::uint64_t size, const char* what) const;
  std::string_view sector(std::uint32_t index) const;

  std::string_view bytes_;
  unsigned sector_shift_ = 9;
  std::uint32_t sector_size_ = 512;
  std::uint64_t sector_count_ = 0;  // sectors that begin inside the file
  std::uint32_t fat_sectors_ = 0;
  std::uint32_t first_directory_sector_ = 0;
  std::uint32_t mini_cutoff_ = 4096;
  std::uint32_t first_mini_fat_sector_ = 0;
  std::uint32_t first_difat_sector_ = 0;
  bool version4_ = false;
  std::vector<std::uint32_t> header_difat_;
  std::vector<std::uint32_t> fat_;
  std::uint32_t root_start_ = 0;  // the mini stream
  std::uint64_t root_size_ = 0;
  std::vector<Entry> root_streams_;
  std::string skipped_entry_reason_;
};

}  // namespace sorvane::workbook
