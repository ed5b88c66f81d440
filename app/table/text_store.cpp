#include "table/text_store.h"

#include <algorithm>

namespace sorvane {

TextStore TextStore::uninitialized(std::size_t size) {
  // new char[] default-initialises: no byte is written until the caller does.
  std::shared_ptr<char[]> block(new char[std::max<std::size_t>(size, 1)]);
  char* data = block.get();
  return TextStore(std::shared_ptr<void>(std::move(block), data), data, size);
}

void TextStore::shrink(std::size_t size) {
  if (owner_) size_ = std::min(size_, size);
  else text_.resize(std::min(text_.size(), size));
}

void TextStore::own_as_string() {
  if (!owner_) return;
  text_.assign(data_, size_);
  owner_.reset();
  data_ = nullptr;
  size_ = 0;
}

void TextStore::append(std::string_view text) {
  own_as_string();
  text_.append(text);
}

void TextStore::reserve(std::size_t size) {
  own_as_string();
  text_.reserve(size);
}

}  // namespace sorvane
