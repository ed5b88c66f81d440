#include "table/workbook/compound_file.h"

#include <algorithm>
#include <cstring>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/little_endian.h"

namespace sorvane::workbook {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

[[noreturn]] void fail(const std::string& reason) { throw RuntimeFailure(reason); }

[[noreturn]] void fail_truncated(const std::string& what) { fail(table_messages::file_truncated(what)); }

char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool same_name(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

void append_entries(std::string_view sector, std::vector<std::uint32_t>& table) {
  for (std::size_t at = 0; at + 4 <= sector.size(); at += 4) table.push_back(le32(sector, at));
}

}  // namespace

CompoundFile::CompoundFile(std::string_view bytes) : bytes_(bytes) {
  read_header();
  read_fat();
  read_directory();
}

void CompoundFile::read_header() {
  if (bytes_.size() < kHeaderSize) fail_truncated(table_messages::kCompoundHeader);
  if (std::memcmp(bytes_.data(), kSignature, sizeof kSignature) != 0) fail(table_messages::not_a_compound_file());
  const unsigned version = le16(bytes_, 26);
  sector_shift_ = le16(bytes_, 30);
  if ((version != 3 && version != 4) || (sector_shift_ != 9 && sector_shift_ != 12))
    fail(table_messages::bad_compound_header(version, sector_shift_));
  if (le16(bytes_, 32) != 6) fail(table_messages::bad_mini_sector_size(le16(bytes_, 32)));
  version4_ = version == 4;
  sector_size_ = std::uint32_t{1} << sector_shift_;
  // Sector n starts at (n + 1) × sector size: the header fills sector -1.
  sector_count_ = bytes_.size() > sector_size_ ? (bytes_.size() - sector_size_ + sector_size_ - 1) / sector_size_ : 0;
  fat_sectors_ = le32(bytes_, 44);
  first_directory_sector_ = le32(bytes_, 48);
  mini_cutoff_ = le32(bytes_, 56);
  first_mini_fat_sector_ = le32(bytes_, 60);
  first_difat_sector_ = le32(bytes_, 68);  // the DIFAT's sector count (at 72) is implied by the FAT's
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) header_difat_.push_back(le32(bytes_, 76 + 4 * i));
}

std::string_view CompoundFile::sector(std::uint32_t index) const {
  if (index >= sector_count_) fail(table_messages::sector_outside_file(index, sector_count_));
  const std::uint64_t offset = (std::uint64_t{index} + 1) << sector_shift_;
  return bytes_.substr(offset, sector_size_);  // the file's last sector may be short
}

void CompoundFile::read_fat() {
  if (fat_sectors_ > sector_count_) fail(table_messages::fat_size_mismatch(fat_sectors_));
  // The FAT's own sectors: the first 109 listed in the header, the rest in
  // the DIFAT chain, each of whose sectors ends with the next one's number.
  std::vector<std::uint32_t> fat_sector_numbers(
      header_difat_.begin(), header_difat_.begin() + std::min<std::uint32_t>(fat_sectors_, kHeaderDifatEntries));
  // The whole DIFAT chain is walked, even past the sectors the FAT needs:
  // a chain that loops or leaves the file is damage, not slack.
  std::vector<bool> visited(sector_count_);
  const std::size_t per_sector = sector_size_ / 4 - 1;
  for (std::uint32_t next = first_difat_sector_; next != kEndOfChain && next != kFreeSector;) {
    const std::string_view s = sector(next);
    if (visited[next]) fail(table_messages::difat_loop(next));
    visited[next] = true;
    if (s.size() < sector_size_) fail_truncated(table_messages::kDifat);
    for (std::size_t i = 0; i < per_sector && fat_sector_numbers.size() < fat_sectors_; ++i)
      fat_sector_numbers.push_back(le32(s, 4 * i));
    next = le32(s, 4 * per_sector);
  }
  if (fat_sector_numbers.size() < fat_sectors_) fail(table_messages::difat_truncated());
  fat_.reserve(std::size_t{fat_sectors_} * (sector_size_ / 4));
  for (std::uint32_t n : fat_sector_numbers) {
    const std::string_view s = sector(n);
    if (s.size() < sector_size_) fail_truncated(table_messages::kFat);
    append_entries(s, fat_);
  }
}

std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                               std::uint64_t sector_limit, const char* what,
                                               std::uint64_t wanted) const {
  std::vector<std::uint32_t> sectors;
  std::vector<bool> visited(std::min<std::uint64_t>(table.size(), sector_limit));
  for (std::uint32_t s = start; s != kEndOfChain && sectors.size() < wanted; s = table[s]) {
    if (s > kLastRegularSector) fail(table_messages::chain_broken(what));
    if (s >= visited.size()) fail(table_messages::chain_sector_outside_file(what, s));
    if (visited[s]) fail(table_messages::chain_loop(what, s));
    visited[s] = true;
    sectors.push_back(s);
  }
  return sectors;
}

std::string CompoundFile::read_chain(std::uint32_t start, std::uint64_t size, const char* what) const {
  if (size > bytes_.size()) fail(table_messages::larger_than_file(what, size, bytes_.size()));
  const std::uint64_t wanted = (size + sector_size_ - 1) / sector_size_;
  const std::vector<std::uint32_t> sectors = chain(start, fat_, sector_count_, what, wanted);
  if (sectors.size() < wanted) fail_truncated(what);
  std::string out;
  out.reserve(size);
  for (std::uint32_t n : sectors) {
    const std::string_view s = sector(n).substr(0, size - out.size());
    if (s.size() < std::min<std::uint64_t>(sector_size_, size - out.size())) fail_truncated(what);
    out.append(s);
  }
  return out;
}

void CompoundFile::read_directory() {
  // The directory has no recorded size in version 3: its chain ends it.
  const std::vector<std::uint32_t> sectors =
      chain(first_directory_sector_, fat_, sector_count_, table_messages::kDirectory, UINT64_MAX);
  std::string directory;
  directory.reserve(sectors.size() * sector_size_);
  for (std::uint32_t n : sectors) {
    const std::string_view s = sector(n);
    if (s.size() < sector_size_) fail_truncated(table_messages::kDirectory);
    directory.append(s);
  }
  const std::size_t count = directory.size() / kEntrySize;
  const auto entry = [&](std::size_t i) { return std::string_view(directory).substr(i * kEntrySize, kEntrySize); };
  if (count == 0 || static_cast<std::uint8_t>(entry(0)[66]) != kRoot) fail(table_messages::no_root_entry());
  const auto size_of = [&](std::string_view e) {
    // Version 3 files keep only the low 32 bits; some leave junk in the high ones.
    return version4_ ? le64(e, 120) : std::uint64_t{le32(e, 120)};
  };
  root_start_ = le32(entry(0), 116);
  root_size_ = size_of(entry(0));

  // The entries of the root storage form a tree through their left and
  // right siblings, starting at the root's child; storages are not entered.
  std::vector<bool> visited(count);
  std::vector<std::uint32_t> pending{le32(entry(0), 76)};
  while (!pending.empty()) {
    const std::uint32_t i = pending.back();
    pending.pop_back();
    if (i == kNoEntry) continue;
    if (i >= count) fail(table_messages::entry_number_outside(i));
    if (visited[i]) fail(table_messages::entry_loop(i));
    visited[i] = true;
    const std::string_view e = entry(i);
    pending.push_back(le32(e, 68));
    pending.push_back(le32(e, 72));
    if (static_cast<std::uint8_t>(e[66]) != kStream) continue;
    const unsigned name_bytes = le16(e, 64);
    if (name_bytes < 2 || name_bytes > 64 || name_bytes % 2 != 0) {
      if (skipped_entry_reason_.empty()) skipped_entry_reason_ = table_messages::bad_entry_name_length(i, name_bytes);
      continue;
    }
    Entry stream;
    for (unsigned at = 0; at + 2 < name_bytes; at += 2) stream.name.push_back(static_cast<char16_t>(le16(e, at)));
    stream.start = le32(e, 116);
    stream.size = size_of(e);
    root_streams_.push_back(std::move(stream));
  }
}

std::optional<CompoundFile::Entry> CompoundFile::find_stream(std::u16string_view name) const {
  for (const Entry& e : root_streams_)
    if (same_name(e.name, name)) return e;
  return std::nullopt;
}

std::string CompoundFile::read_stream(const Entry& entry) const {
  std::string ascii_name;
  for (char16_t c : entry.name) ascii_name.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  const std::string what = table_messages::stream_label(ascii_name);
  if (entry.size >= mini_cutoff_) return read_chain(entry.start, entry.size, what.c_str());

  // A small stream lives in the mini stream (the root entry's own stream),
  // chained in 64-byte mini sectors by the mini FAT.
  const std::string mini_stream = read_chain(root_start_, root_size_, table_messages::kMiniStream);
  std::vector<std::uint32_t> mini_fat;
  for (std::uint32_t n : chain(first_mini_fat_sector_, fat_, sector_count_, table_messages::kMiniFat, UINT64_MAX)) {
    const std::string_view s = sector(n);
    if (s.size() < sector_size_) fail_truncated(table_messages::kMiniFat);
    append_entries(s, mini_fat);
  }
  if (entry.size > mini_stream.size()) fail(table_messages::larger_than_mini_stream(what, entry.size));
  const std::uint64_t wanted = (entry.size + kMiniSectorSize - 1) / kMiniSectorSize;
  const std::uint64_t mini_sectors = (mini_stream.size() + kMiniSectorSize - 1) / kMiniSectorSize;
  const std::vector<std::uint32_t> sectors = chain(entry.start, mini_fat, mini_sectors, what.c_str(), wanted);
  if (sectors.size() < wanted) fail_truncated(what);
  std::string out;
  out.reserve(entry.size);
  for (std::uint32_t n : sectors) {
    const std::string_view s = std::string_view(mini_stream).substr(std::size_t{n} * kMiniSectorSize, kMiniSectorSize);
    const std::uint64_t take = std::min<std::uint64_t>(kMiniSectorSize, entry.size - out.size());
    if (s.size() < take) fail_truncated(what);
    out.append(s.substr(0, take));
  }
  return out;
}

}  // namespace sorvane::workbook
