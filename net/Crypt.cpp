/*
 * Keys both stream directions in one call.
 */
#include "net/Crypt.h"

namespace qv {

bool Crypt::SetKey(std::span<const uint8_t> key) {
    // Results are stored first so && cannot skip keying the receive side.
    const bool sendKeyed = send_.SetKey(key);
    const bool recvKeyed = recv_.SetKey(key);
    return sendKeyed && recvKeyed;
}

}  // namespace qv
