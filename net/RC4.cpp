#include "net/RC4.h"

#include <openssl/rc4.h>

#include <algorithm>

#include "engine/core/Debug.h"

// OpenSSL 3 marks its low-level RC4 deprecated in favour of the provider interface, which needs
// the legacy provider loaded for RC4 and costs a context per direction. The low-level routine
// is the fastest RC4 at hand on the link (see docs/architecture.md, Frame), so its warning is
// silenced here and nowhere else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace qv {

struct RC4::KEY {
    RC4_KEY state;
};

RC4::RC4() : key_(std::make_unique<KEY>()) {}
RC4::~RC4() = default;

bool RC4::SetKey(std::span<const uint8_t> key) {
    if (key.empty()) {
        engine::Debug::LogError("[RC4] empty key refused");
        keyed_ = false;
        return false;
    }
    // The schedule runs 256 steps, one key byte each, so bytes past the 256th are never read;
    // cutting the span keeps the length within the library's int.
    RC4_set_key(&key_->state, static_cast<int>(std::min(key.size(), kMaxKeyLength)), key.data());
    keyed_ = true;
    return true;
}

void RC4::Crypt(uint8_t* data, size_t offset, size_t length) {
    if (!keyed_ || length == 0) return;
    ::RC4(&key_->state, length, data + offset, data + offset);
}

}  // namespace qv

#pragma GCC diagnostic pop
