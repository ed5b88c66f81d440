// Global operator new/delete that ask the kernel for transparent huge pages
// on large blocks. On Linux with transparent huge pages in "madvise" mode a
// 1 GB buffer otherwise costs about 250,000 page faults: reading a 1 GB file
// into it took 2.7-3.8 s instead of 0.3-0.5 s on our build machine. Linked
// into the programs and benchmarks only (not into sanitizer builds, whose
// runtime owns operator new).

#include <cstdlib>
#include <new>

#include "common/huge_pages.h"

namespace {

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (void* p = sorvane::huge_page_block(size)) return p;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
