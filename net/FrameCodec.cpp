#include "net/FrameCodec.h"

#include <zlib.h>

#include <algorithm>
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

std::optional<Bytes> FrameCodec::Encode(std::span<const uint8_t> packet, bool zip, RC4* cipher) {
    Bytes frame;
    uint32_t flag = 0;
    if (zip && packet.size() > PACKET_ZIP_MIN) {
        // Compress straight behind the header slot to spare a copy.
        uLongf bound = compressBound(static_cast<uLong>(packet.size()));
        frame.resize(PH_LEN + bound);
        int rc = compress2(frame.data() + PH_LEN, &bound, packet.data(), static_cast<uLong>(packet.size()),
                           Z_DEFAULT_COMPRESSION);
        if (rc != Z_OK) {
            engine::Debug::LogError("[TcpClient] zlib compress failed (" + std::to_string(rc) + "): packet of " +
                                    std::to_string(packet.size()) + " bytes not sent");
            return std::nullopt;
        }
        frame.resize(PH_LEN + bound);
        flag = PACKET_ZIP;
    } else {
        frame.reserve(PH_LEN + packet.size());
        frame.resize(PH_LEN);
        frame.insert(frame.end(), packet.begin(), packet.end());
    }
    size_t payload = frame.size() - PH_LEN;
    if (payload > PACKET_MASK) {
        // The length field holds 16 bits; a truncated length would throw the peer out of step.
        engine::Debug::LogError("[TcpClient] packet of " + std::to_string(packet.size()) + " bytes needs a " +
                                std::to_string(payload) + "-byte payload, over the 65535-byte frame limit: not sent");
        return std::nullopt;
    }
    PutU32(frame.data(), flag | static_cast<uint32_t>(payload));
    if (cipher) cipher->Crypt(frame);
    return frame;
}

std::optional<Bytes> FrameCodec::Compress(std::span<const uint8_t> data) {
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    Bytes out(bound);
    int rc = compress2(out.data(), &bound, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) return std::nullopt;
    out.resize(bound);
    return out;
}

std::optional<Bytes> FrameCodec::Inflate(std::span<const uint8_t> data, size_t limit) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    Bytes out;
    out.resize(std::min<size_t>(limit, std::max<size_t>(data.size() * 4, 256)));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    for (;;) {
        if (zs.total_out == out.size()) {
            if (out.size() >= limit) break;  // full and not finished: over the limit
            out.resize(std::min(limit, out.size() * 2));
        }
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) break;                             // damaged data, or no progress possible
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ended before the stream did
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

void FrameDecoder::Feed(std::span<uint8_t> wire, std::vector<Bytes>& packets) {
    if (wire.empty()) return;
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
            auto inflated = FrameCodec::Inflate(payload);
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
