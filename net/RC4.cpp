#include "net/RC4.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>

#include "engine/core/Debug.h"

namespace qv {

struct RC4::KEY {
    CryptoPP::Weak::ARC4 cipher;
};

RC4::RC4() : key_(std::make_unique<KEY>()) {}
RC4::~RC4() = default;

void RC4::SetKey(std::span<const uint8_t> key) {
    if (key.empty()) {
        engine::Debug::LogError("[RC4] empty key refused");
        keyed_ = false;
        return;
    }
    key_->cipher.SetKey(key.data(), key.size());
    keyed_ = true;
}

void RC4::Crypt(uint8_t* data, size_t offset, size_t length) {
    if (!keyed_ || length == 0) return;
    key_->cipher.ProcessString(data + offset, length);
}

}  // namespace qv
