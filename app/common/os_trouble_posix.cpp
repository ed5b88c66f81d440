#include <cerrno>

#include "common/os_trouble.h"

namespace sorvane {

std::optional<OsTrouble> system_specific_trouble(std::error_code code) {
  if (code.category() != std::generic_category() && code.category() != std::system_category()) return std::nullopt;
  switch (code.value()) {
    case EDQUOT: return OsTrouble::QuotaFull;
    case ESTALE:  // an NFS file whose server forgot it
    case EHOSTDOWN:
    case ECOMM: return OsTrouble::NetworkGone;
    default: return std::nullopt;
  }
}

}  // namespace sorvane
