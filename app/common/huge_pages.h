#pragma once
// The part of the program's operator new (large_allocations.cpp) that each
// system does in its own way (huge_pages_*.cpp).

#include <cstddef>

namespace sorvane {

// A block of `size` bytes (at least 1) on huge pages, to be freed with
// std::free; nullptr where the system or the size calls for an ordinary
// block. Throws std::bad_alloc when no memory is left.
void* huge_page_block(std::size_t size);

}  // namespace sorvane
