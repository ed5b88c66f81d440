#pragma once
// Read-only access to the members of a zip archive (libzip), with a budget on
// how much all members together may inflate to, so that a small archive
// cannot make us inflate gigabytes (a zip bomb). A member's declared size is
// taken from the budget when it is opened, and reading it stops there. Failures are RuntimeFailure
// with a Japanese description naming the member.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file.h"

struct zip;
struct zip_file;

namespace sorvane::workbook {

class ZipArchive;

// One member, read front to back in chunks.
class ZipMember {
 public:
  ZipMember(const ZipMember&) = delete;
  ZipMember& operator=(const ZipMember&) = delete;
  ~ZipMember();

  const std::string& name() const { return name_; }
  // Fills up to `capacity` bytes of `buffer`; 0 at the member's end.
  std::size_t read(char* buffer, std::size_t capacity);

 private:
  friend class ZipArchive;
  ZipMember(zip_file* file, std::string name, std::uint64_t declared_size)
      : file_(file), name_(std::move(name)), declared_size_(declared_size) {}

  zip_file* file_;
  std::string name_;
  std::uint64_t declared_size_;
  std::uint64_t read_size_ = 0;
};

class ZipArchive {
 public:
  // `file` is open and `file_size` bytes long. An archive holding one member
  // name twice is refused as damaged.
  ZipArchive(File file, std::uint64_t file_size);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  // Member names compare without regard to case, as package part names do.
  bool contains(const std::string& name) const;
  // Fails when the member is missing, encrypted or declares more than the
  // budget left; the member then fails if it inflates past its declared size.
  ZipMember open(const std::string& name);

  // Every member's name, in the archive's order.
  std::vector<std::string> names() const;
  // The library's handle, for copying members into another archive.
  zip* handle() const { return zip_; }

 private:
  void refuse_repeated_names() const;

  zip* zip_ = nullptr;
  std::uint64_t budget_;  // bytes that members opened from now on may inflate to
};

}  // namespace sorvane::workbook
