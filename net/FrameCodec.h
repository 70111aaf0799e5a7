// The frame, the unit on the wire in each direction: a 4-byte little-endian header (bits 0-15
// the payload length as sent, bit 30 set when the payload is a zlib stream, other bits 0 and
// ignored) followed by the payload, the whole frame run through the direction's RC4 stream.
// FrameCodec builds frames; FrameDecoder takes wire bytes in any pieces and gives back whole
// packets. Neither holds locks: each object belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv {

class RC4;

using Bytes = std::vector<uint8_t>;

class FrameCodec {
public:
    static constexpr size_t PH_LEN = 4;
    static constexpr size_t PACKET_ZIP_MIN = 128;
    static constexpr uint32_t PACKET_ZIP = 0x40000000;
    static constexpr uint32_t PACKET_MASK = 0xFFFF;
    // A received payload never inflates to more than this: a guard against compression bombs.
    static constexpr size_t kMaxInflatedSize = 16u << 20;

    // The enciphered frame of one packet, compressed when `zip` is on and the packet is longer
    // than PACKET_ZIP_MIN. A payload longer than PACKET_MASK cannot be framed: that is logged
    // and gives nothing, and the cipher does not move. `cipher` may be null (no encipherment).
    static std::optional<Bytes> Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher);

    // RFC 1950 zlib stream of the bytes at the default level; nothing when zlib fails.
    static std::optional<Bytes> Compress(std::span<const uint8_t> data);
    // Inflates one zlib stream; nothing when it is damaged, cut short or would exceed `limit`.
    static std::optional<Bytes> Inflate(std::span<const uint8_t> data, size_t limit = kMaxInflatedSize);
};

class FrameDecoder {
public:
    // `cipher` deciphers every byte fed, in wire order; null for plain frames. Not owned.
    explicit FrameDecoder(RC4* cipher) : cipher_(cipher) {}

    // Takes the next wire bytes (deciphered in place) and appends every packet completed by
    // them. A compressed payload that does not inflate is logged and dropped; the frame was
    // read whole, so the stream stays in step.
    void Feed(std::span<uint8_t> wire, std::vector<Bytes>& packets);
    // True when bytes of an unfinished frame are waiting: the peer may not stop here.
    bool HasPartialFrame() const { return pending_.size() > start_; }
    size_t FramesDropped() const { return dropped_; }

private:
    // Appends the whole frames at the start of deciphered bytes; returns the bytes they took.
    size_t TakeFrames(std::span<const uint8_t> data, std::vector<Bytes>& packets);

    RC4* cipher_;
    Bytes pending_;
    size_t start_ = 0;
    size_t dropped_ = 0;
};

}  // namespace qv
