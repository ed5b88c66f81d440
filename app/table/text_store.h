#pragma once
// The bytes a table's texts live in. Either a string that readers copy
// texts into (workbooks), or a block handed over whole: a file read into
// memory that was never zero-filled first, or the file mapped into memory.
// Zero-filling a 1 GB buffer only to overwrite it cost as much as reading it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace sorvane {

class TextStore {
 public:
  TextStore() = default;
  TextStore(std::string text) : text_(std::move(text)) {}  // NOLINT: a string is a text store
  // `size` bytes at `data`, kept alive (and freed) by `owner`; they may be
  // rewritten in place (quoted texts are shortened where they stand).
  TextStore(std::shared_ptr<void> owner, char* data, std::size_t size)
      : owner_(std::move(owner)), data_(data), size_(size) {}

  // Room for `size` bytes that the caller fills, none of them zeroed.
  static TextStore uninitialized(std::size_t size);

  const char* data() const { return owner_ ? data_ : text_.data(); }
  char* data() { return owner_ ? data_ : text_.data(); }
  std::size_t size() const { return owner_ ? size_ : text_.size(); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }

  // Drops the bytes from `size` on; never grows.
  void shrink(std::size_t size);
  // Copies text to the end (a handed-over block is first copied into a string).
  void append(std::string_view text);
  void reserve(std::size_t size);

 private:
  void own_as_string();

  std::string text_;
  std::shared_ptr<void> owner_;  // set: the bytes are data_ and size_
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace sorvane
