#include "net/Crypt.h"

namespace qv {

void Crypt::SetKey(std::span<const uint8_t> key) {
    send_.SetKey(key);
    recv_.SetKey(key);
}

}  // namespace qv
