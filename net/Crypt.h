// The two RC4 states of one connection: one enciphers what is sent, the other deciphers what
// is received. Both are keyed with the same key and restart at every SetKey. The send side
// belongs to the main thread, the receive side to the connection's receive thread; SetKey
// must only run while no receive thread uses the object.
#pragma once

#include <cstdint>
#include <span>

#include "net/RC4.h"

namespace qv {

class Crypt {
public:
    Crypt() = default;

    // False (logged) when the key is refused: both directions are then unkeyed.
    bool SetKey(std::span<const uint8_t> key);
    bool IsKeyed() const { return send_.IsKeyed() && recv_.IsKeyed(); }
    // Runs the send key stream over the whole array, in place.
    void Encrypt(std::span<uint8_t> data) { send_.Crypt(data); }
    // Runs the receive key stream over the whole array, in place.
    void Decrpty(std::span<uint8_t> data) { recv_.Crypt(data); }

    RC4& SendCipher() { return send_; }
    RC4& ReceiveCipher() { return recv_; }

private:
    RC4 send_;
    RC4 recv_;
};

}  // namespace qv
