/*
 * Converts the head to and from 6 bytes: id, seq and ack, low byte first, whatever the machine's
 * own byte order. An id of 0x0102 is written as 02 01.
 */
#include "net/PacketHead.h"

namespace qv {

void PacketHead::WriteTo(uint8_t* out) const {
    const uint16_t fields[3] = {_id, _seq, _ack};
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = static_cast<uint8_t>(fields[i]);
        out[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
    }
}

std::array<uint8_t, PacketHead::Length> PacketHead::ToArray() const {
    std::array<uint8_t, Length> out{};
    WriteTo(out.data());
    return out;
}

bool PacketHead::ParseFromArray(std::span<const uint8_t> bytes) {
    // Checked before the first assignment, so a failed parse leaves the fields unchanged.
    if (bytes.size() < Length) return false;
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    _id = u16(0);
    _seq = u16(2);
    _ack = u16(4);
    return true;
}

}  // namespace qv
