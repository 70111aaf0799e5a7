// RC4 (ARCFOUR) stream cipher, standard key schedule, no key-stream bytes dropped. The state
// persists between calls, so consecutive Crypt calls continue one key stream. Not
// thread-safe: one thread at a time per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace qv {

class RC4 {
public:
    RC4();
    ~RC4();
    RC4(const RC4&) = delete;
    RC4& operator=(const RC4&) = delete;

    // The key schedule reads at most this many key bytes: a longer key contributes its first 256.
    static constexpr size_t kMaxKeyLength = 256;

    // Restarts the key stream with any non-empty key; false (logged) for an empty one, which
    // leaves the cipher unkeyed.
    bool SetKey(std::span<const uint8_t> key);
    bool IsKeyed() const { return keyed_; }

    // XORs the next `length` key-stream bytes into data[offset..offset+length), in place.
    // REQUIRES: IsKeyed(); an unkeyed cipher leaves the bytes as they are, so whoever puts them
    // on the wire checks IsKeyed first.
    void Crypt(uint8_t* data, size_t offset, size_t length);
    void Crypt(std::span<uint8_t> data) { Crypt(data.data(), 0, data.size()); }

private:
    struct KEY;
    std::unique_ptr<KEY> key_;
    bool keyed_ = false;
};

}  // namespace qv
