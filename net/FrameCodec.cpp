#include "net/FrameCodec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "net/RC4.h"

namespace qv {
namespace {

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

Deflater::Deflater() = default;

Deflater::~Deflater() {
    if (zs_) deflateEnd(zs_.get());
}

bool Deflater::Compress(std::span<const uint8_t> first, std::span<const uint8_t> second, Bytes& out) {
    int rc = Z_OK;
    if (!zs_) {
        auto zs = std::make_unique<z_stream>();
        rc = deflateInit(zs.get(), Z_DEFAULT_COMPRESSION);
        if (rc == Z_OK) zs_ = std::move(zs);
    } else {
        rc = deflateReset(zs_.get());
    }
    if (rc != Z_OK) {
        engine::Debug::LogError("[TcpClient] zlib deflate state failed (" + std::to_string(rc) + ")");
        return false;
    }
    const size_t start = out.size();
    const size_t total = first.size() + second.size();
    // Room for the worst case, so the whole stream comes out of the calls below.
    out.resize(start + deflateBound(zs_.get(), static_cast<uLong>(total)));
    zs_->next_out = out.data() + start;
    zs_->avail_out = static_cast<uInt>(out.size() - start);
    // Without a flush deflate only takes the first piece in: it waits for more input before it
    // chooses its matches, so the stream does not depend on where the input was split.
    if (!first.empty() && !second.empty()) {
        zs_->next_in = const_cast<Bytef*>(first.data());
        zs_->avail_in = static_cast<uInt>(first.size());
        rc = deflate(zs_.get(), Z_NO_FLUSH);
        if (rc == Z_OK && zs_->avail_in != 0) rc = Z_BUF_ERROR;  // not all taken in: not one stream
    }
    if (rc == Z_OK) {
        std::span<const uint8_t> last = second.empty() ? first : second;
        zs_->next_in = const_cast<Bytef*>(last.data());
        zs_->avail_in = static_cast<uInt>(last.size());
        rc = deflate(zs_.get(), Z_FINISH);
    }
    if (rc != Z_STREAM_END) {
        out.resize(start);
        engine::Debug::LogError("[TcpClient] zlib compress failed (" + std::to_string(rc) + ") for " +
                                std::to_string(total) + " bytes");
        return false;
    }
    out.resize(start + zs_->total_out);
    return true;
}

Inflater::Inflater() = default;
Inflater::~Inflater() = default;

void Inflater::Free::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

std::optional<Bytes> Inflater::Inflate(std::span<const uint8_t> data, size_t limit) {
    if (!d_) {
        d_.reset(libdeflate_alloc_decompressor());
        if (!d_) return std::nullopt;
    }
    // The inflated size is not on the wire: guess, and start again with four times the room
    // while the stream does not fit and the limit allows.
    Bytes out(std::min<size_t>(limit, std::max<size_t>(data.size() * 4, 256)));
    for (;;) {
        size_t size = 0;
        libdeflate_result rc =
            libdeflate_zlib_decompress(d_.get(), data.data(), data.size(), out.data(), out.size(), &size);
        if (rc == LIBDEFLATE_SUCCESS) {
            out.resize(size);
            return out;
        }
        // Damaged or cut short, or full at the limit: over it.
        if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || out.size() >= limit) return std::nullopt;
        out.resize(out.size() > limit / 4 ? limit : out.size() * 4);
    }
}

std::optional<Bytes> FrameCodec::Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher) {
    return FrameEncoder().Encode(packet, zip, cipher);
}

std::optional<Bytes> FrameCodec::Compress(std::span<const uint8_t> data) {
    Bytes out;
    if (!Deflater().Compress(data, out)) return std::nullopt;
    return out;
}

std::optional<Bytes> FrameCodec::Inflate(std::span<const uint8_t> data, size_t limit) {
    return Inflater().Inflate(data, limit);
}

std::optional<Bytes> FrameEncoder::Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher) {
    std::optional<Bytes> frame(std::in_place);
    if (!EncodeInto(packet, {}, zip, cipher, *frame)) frame.reset();
    return frame;
}

std::optional<Bytes> FrameEncoder::Encode(const PacketHead& head, std::span<const uint8_t> body, bool zip,
                                          RC4* cipher) {
    std::optional<Bytes> frame(std::in_place);
    if (!Encode(head, body, zip, cipher, *frame)) frame.reset();
    return frame;
}

bool FrameEncoder::Encode(const PacketHead& head, std::span<const uint8_t> body, bool zip, RC4* cipher, Bytes& frame) {
    std::array<uint8_t, PacketHead::Length> bytes = head.ToArray();
    return EncodeInto(bytes, body, zip, cipher, frame);
}

bool FrameEncoder::EncodeInto(std::span<const uint8_t> first, std::span<const uint8_t> second, bool zip, RC4* cipher,
                              Bytes& frame) {
    const size_t size = first.size() + second.size();
    frame.clear();
    // An unkeyed cipher would leave the frame as it is: nothing goes out in clear.
    if (cipher && !cipher->IsKeyed()) {
        engine::Debug::LogError("[TcpClient] the send cipher has no key: packet of " + std::to_string(size) +
                                " bytes not sent");
        return false;
    }
    uint32_t flag = 0;
    if (zip && size > FrameCodec::PACKET_ZIP_MIN) {
        // Compress straight behind the header slot to spare a copy.
        frame.resize(FrameCodec::PH_LEN);
        if (!deflater_.Compress(first, second, frame)) {
            frame.clear();
            engine::Debug::LogError("[TcpClient] packet of " + std::to_string(size) + " bytes not sent");
            return false;
        }
        flag = FrameCodec::PACKET_ZIP;
    } else {
        frame.resize(FrameCodec::PH_LEN + size);
        uint8_t* at = frame.data() + FrameCodec::PH_LEN;
        if (!first.empty()) std::memcpy(at, first.data(), first.size());
        if (!second.empty()) std::memcpy(at + first.size(), second.data(), second.size());
    }
    size_t payload = frame.size() - FrameCodec::PH_LEN;
    if (payload > FrameCodec::PACKET_MASK) {
        frame.clear();
        // The length field holds 16 bits; a truncated length would throw the peer out of step.
        engine::Debug::LogError("[TcpClient] packet of " + std::to_string(size) + " bytes needs a " +
                                std::to_string(payload) + "-byte payload, over the 65535-byte frame limit: not sent");
        return false;
    }
    PutU32(frame.data(), flag | static_cast<uint32_t>(payload));
    if (cipher) cipher->Crypt(frame);
    return true;
}

void FrameDecoder::Feed(std::span<uint8_t> wire, std::vector<Bytes>& packets) {
    if (wire.empty()) return;
    if (cipher_ && !cipher_->IsKeyed()) {
        // Bytes that cannot be deciphered are no frames; said once per connection.
        if (!unkeyedReported_)
            engine::Debug::LogError("[TcpClient] the receive cipher has no key: received bytes dropped");
        unkeyedReported_ = true;
        return;
    }
    if (cipher_) cipher_->Crypt(wire);
    if (pending_.size() == start_) {
        // Nothing buffered: read the frames straight from the wire and keep only the rest.
        size_t used = TakeFrames(wire, packets);
        pending_.assign(wire.begin() + static_cast<std::ptrdiff_t>(used), wire.end());
        start_ = 0;
        return;
    }
    pending_.insert(pending_.end(), wire.begin(), wire.end());
    start_ += TakeFrames(std::span<const uint8_t>(pending_.data() + start_, pending_.size() - start_), packets);
    // Keep the buffer small: drop what was consumed once it outweighs what is left.
    if (start_ > 0 && start_ >= pending_.size() - start_) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
}

size_t FrameDecoder::TakeFrames(std::span<const uint8_t> data, std::vector<Bytes>& packets) {
    size_t at = 0;
    for (;;) {
        size_t avail = data.size() - at;
        if (avail < FrameCodec::PH_LEN) break;
        const uint8_t* head = data.data() + at;
        uint32_t header = GetU32(head);
        size_t n = header & FrameCodec::PACKET_MASK;
        if (avail < FrameCodec::PH_LEN + n) break;
        std::span<const uint8_t> payload(head + FrameCodec::PH_LEN, n);
        if (header & FrameCodec::PACKET_ZIP) {
            auto inflated = inflater_.Inflate(payload, FrameCodec::kMaxInflatedSize);
            if (inflated) {
                packets.push_back(std::move(*inflated));
            } else {
                ++dropped_;
                engine::Debug::LogError("[TcpClient] compressed frame of " + std::to_string(n) +
                                        " bytes does not inflate (damaged, or over " +
                                        std::to_string(FrameCodec::kMaxInflatedSize) + " bytes): dropped");
            }
        } else {
            packets.emplace_back(payload.begin(), payload.end());
        }
        at += FrameCodec::PH_LEN + n;
    }
    return at;
}

}  // namespace qv
