// One packet: the 6-byte head followed by the body, the encoding of one protocol message
// (possibly empty). There is no length field: a packet fills the frame that carries it.
// A plain value, built and read on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/PacketHead.h"

namespace qv {

class PacketData {
public:
    PacketData() = default;
    PacketData(PacketHead head, std::vector<uint8_t> body) : _head(head), _body(std::move(body)) {}

    // Parses received bytes: head from bytes 0-5, the rest is the body. Nothing when fewer than
    // 6 bytes are given.
    static std::optional<PacketData> Parse(std::span<const uint8_t> bytes);
    // The same, reusing the received array for the body (no second allocation).
    static std::optional<PacketData> Parse(std::vector<uint8_t>&& bytes);

    size_t Length() const { return _body.size() + PacketHead::Length; }
    std::vector<uint8_t> ToArray() const;

    PacketHead _head;
    std::vector<uint8_t> _body;
};

}  // namespace qv
