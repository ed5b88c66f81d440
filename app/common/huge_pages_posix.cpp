#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "common/huge_pages.h"

namespace sorvane {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

}  // namespace

// Linux's transparent huge pages, asked for by madvise.
void* huge_page_block(std::size_t size) {
  if (size < kLargeBlock) return nullptr;
  const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  if (void* p = std::aligned_alloc(kHugePage, rounded)) {
    madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace sorvane
