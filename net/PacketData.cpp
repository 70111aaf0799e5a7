/*
 * Splits received bytes into head and body and joins them again for sending; input too short for a
 * head is refused before its body is touched.
 */
#include "net/PacketData.h"

namespace qv {

std::optional<PacketData> PacketData::Parse(std::span<const uint8_t> bytes) {
    PacketData packet;
    if (!packet._head.ParseFromArray(bytes)) return std::nullopt;
    packet._body.assign(bytes.begin() + PacketHead::Length, bytes.end());
    return packet;
}

std::optional<PacketData> PacketData::Parse(std::vector<uint8_t>&& bytes) {
    PacketData packet;
    if (!packet._head.ParseFromArray(bytes)) return std::nullopt;
    // Shifts the body to the front of the same buffer: 10 received bytes leave a body of 4.
    bytes.erase(bytes.begin(), bytes.begin() + PacketHead::Length);
    packet._body = std::move(bytes);
    return packet;
}

std::vector<uint8_t> PacketData::ToArray() const {
    std::vector<uint8_t> out;
    out.reserve(Length());
    out.resize(PacketHead::Length);
    _head.WriteTo(out.data());
    out.insert(out.end(), _body.begin(), _body.end());
    return out;
}

}  // namespace qv
