// The 6-byte head of every packet: message id, sequence number and acknowledgement, each an
// unsigned 16-bit little-endian value, nothing between or after them. A plain value; the
// fields are public because the link object renumbers cached packets in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qv {

class PacketHead {
public:
    static constexpr size_t Length = 6;

    PacketHead() = default;
    PacketHead(uint16_t id, uint16_t seq, uint16_t ack) : _id(id), _seq(seq), _ack(ack) {}

    std::array<uint8_t, Length> ToArray() const;
    void WriteTo(uint8_t* out) const;
    // Reads the first 6 bytes; later bytes are ignored. False (fields untouched) when fewer
    // than 6 bytes are given.
    bool ParseFromArray(std::span<const uint8_t> bytes);

    uint16_t _id = 0;
    uint16_t _seq = 0;
    uint16_t _ack = 0;
};

}  // namespace qv
