#include "common/huge_pages.h"

namespace sorvane {

// Windows gives large pages only to holders of a privilege that users lack:
// every block is an ordinary one.
void* huge_page_block(std::size_t) { return nullptr; }

}  // namespace sorvane
