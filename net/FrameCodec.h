// The frame, the unit on the wire in each direction: a 4-byte little-endian header (bits 0-15
// the payload length as sent, bit 30 set when the payload is a zlib stream, other bits 0 and
// ignored) followed by the payload, the whole frame run through the direction's RC4 stream.
// FrameEncoder builds frames; FrameDecoder takes wire bytes in any pieces and gives back whole
// packets. Each keeps its direction's compression state: a zlib deflate state for sending, a
// libdeflate decompressor for receiving. Neither holds locks: each object belongs to one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/PacketHead.h"

struct z_stream_s;
struct libdeflate_decompressor;

namespace qv {

class RC4;

using Bytes = std::vector<uint8_t>;

// One zlib deflate state used for stream after stream: every Compress starts from a reset, so
// each result is a complete zlib stream, byte for byte what compress2 gives at the default
// level, without setting up a fresh state (the costly part for small packets) each time.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends the zlib stream of `data` to `out`. False (logged) when zlib fails; `out` is then
    // as it was.
    bool Compress(std::span<const uint8_t> data, Bytes& out) { return Compress(data, {}, out); }
    // The same for the bytes of `first` followed by those of `second`, read where they are: the
    // stream is byte for byte that of the two joined.
    bool Compress(std::span<const uint8_t> first, std::span<const uint8_t> second, Bytes& out);

private:
    std::unique_ptr<z_stream_s> zs_;  // set up on first use
};

// One decompressor used for stream after stream. Each frame holds one whole zlib stream, so
// it is inflated in one piece by libdeflate, which does that faster than zlib's streaming
// inflate; the checksum is checked all the same.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one whole zlib stream; nothing when it is damaged, cut short or would exceed
    // `limit` bytes.
    std::optional<Bytes> Inflate(std::span<const uint8_t> data, size_t limit);

private:
    struct Free {
        void operator()(libdeflate_decompressor* d) const;
    };
    std::unique_ptr<libdeflate_decompressor, Free> d_;  // set up on first use
};

class FrameCodec {
public:
    static constexpr size_t PH_LEN = 4;
    static constexpr size_t PACKET_ZIP_MIN = 128;
    static constexpr uint32_t PACKET_ZIP = 0x40000000;
    static constexpr uint32_t PACKET_MASK = 0xFFFF;
    // A received payload never inflates to more than this: a guard against compression bombs.
    static constexpr size_t kMaxInflatedSize = 16u << 20;

    // FrameEncoder::Encode through a deflate state of its own: for one-off frames. A link
    // keeps a FrameEncoder instead.
    static std::optional<Bytes> Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher);

    // RFC 1950 zlib stream of the bytes at the default level; nothing when zlib fails.
    static std::optional<Bytes> Compress(std::span<const uint8_t> data);
    // Inflates one zlib stream; nothing when it is damaged, cut short or would exceed `limit`.
    static std::optional<Bytes> Inflate(std::span<const uint8_t> data, size_t limit = kMaxInflatedSize);
};

// The frames of one send direction, with that direction's deflate state.
class FrameEncoder {
public:
    // The enciphered frame of one packet, compressed when `zip` is on and the packet is longer
    // than PACKET_ZIP_MIN. A payload longer than PACKET_MASK cannot be framed: that is logged
    // and gives nothing, and the cipher does not move. `cipher` may be null (no encipherment).
    std::optional<Bytes> Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher);
    // The same frame for the packet of `head` and `body`, both written straight into it: the
    // packet bytes are never gathered in a buffer of their own.
    std::optional<Bytes> Encode(const PacketHead& head, std::span<const uint8_t> body, bool zip, RC4* cipher);
    // The same into `frame`, whose bytes it replaces and whose capacity it keeps: a sender that
    // keeps one buffer allocates nothing per frame. False when nothing can be framed (logged as
    // above); `frame` is then empty.
    bool Encode(const PacketHead& head, std::span<const uint8_t> body, bool zip, RC4* cipher, Bytes& frame);

private:
    bool EncodeInto(std::span<const uint8_t> first, std::span<const uint8_t> second, bool zip, RC4* cipher,
                    Bytes& frame);

    Deflater deflater_;
};

class FrameDecoder {
public:
    // `cipher` deciphers every byte fed, in wire order; null for plain frames. Not owned. While
    // it has no key, every byte fed is dropped (logged once).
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
    Inflater inflater_;  // this receive direction's inflate state
    Bytes pending_;
    size_t start_ = 0;
    size_t dropped_ = 0;
    bool unkeyedReported_ = false;
};

}  // namespace qv
