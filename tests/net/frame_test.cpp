#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/FrameCodec.h"
#include "net/PacketData.h"
#include "net/RC4.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::Bytes;
using qv::FrameCodec;
using qv::FrameDecoder;

Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>("frame-pattern "[i % 14]);
    return b;
}

Bytes Noise(size_t n, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

uint32_t Header(const Bytes& frame) {
    return static_cast<uint32_t>(frame[0]) | frame[1] << 8 | frame[2] << 16 | static_cast<uint32_t>(frame[3]) << 24;
}

// zlib's own one-shot inflate, independent of the codec's streaming one.
Bytes Uncompress(const uint8_t* data, size_t size, size_t expected) {
    Bytes out(expected);
    uLongf len = expected;
    EXPECT_EQ(uncompress(out.data(), &len, data, size), Z_OK);
    out.resize(len);
    return out;
}

Bytes KeyBytes() { return {'K', 'e', 'y'}; }

struct FrameCase {
    const char* name;
    Bytes packet;
    bool zip;
    bool compressed;
};

TEST(FrameCodec, FrameTable) {
    const FrameCase cases[] = {
        {"empty", {}, true, false},
        {"128 stays plain", Pattern(128), true, false},
        {"129 is compressed", Pattern(129), true, true},
        {"129 plain without zip", Pattern(129), false, false},
        {"1000 plain without zip", Noise(1000), false, false},
        {"65535 plain without zip", Noise(65535), false, false},
        {"noise is flagged although it grows", Noise(300), true, true},
        {"large compressible", Pattern(400000), true, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = FrameCodec::Encode(c.packet, c.zip, nullptr);
        ASSERT_TRUE(frame);
        uint32_t header = Header(*frame);
        size_t n = header & 0xFFFF;
        EXPECT_EQ(frame->size(), 4 + n);
        EXPECT_EQ(header & ~(0xFFFFu | 0x40000000u), 0u) << "no other header bit is written";
        if (c.compressed) {
            EXPECT_EQ(header & 0x40000000u, 0x40000000u);
            EXPECT_EQ((*frame)[4], 0x78) << "RFC 1950 stream header";
            EXPECT_EQ(Uncompress(frame->data() + 4, n, c.packet.size()), c.packet);
        } else {
            EXPECT_EQ(header, c.packet.size());
            EXPECT_EQ(Bytes(frame->begin() + 4, frame->end()), c.packet);
        }
    }
}

TEST(FrameCodec, PayloadOverTheLengthFieldIsRefusedWithoutMovingTheCipher) {
    qvtest::LogCapture log;
    qv::RC4 cipher;
    cipher.SetKey(KeyBytes());
    EXPECT_FALSE(FrameCodec::Encode(Noise(65536), false, &cipher));
    EXPECT_FALSE(FrameCodec::Encode(Noise(70000), true, &cipher));
    EXPECT_EQ(log.Count("over the 65535-byte frame limit"), 2u);

    // The next frame still starts the key stream: a reference cipher deciphers it.
    Bytes packet = Pattern(10);
    auto frame = FrameCodec::Encode(packet, true, &cipher);
    ASSERT_TRUE(frame);
    qv::RC4 reference;
    reference.SetKey(KeyBytes());
    reference.Crypt(*frame);
    EXPECT_EQ(Header(*frame), 10u);
    EXPECT_EQ(Bytes(frame->begin() + 4, frame->end()), packet);
}

// Enciphers frames of the packets as one wire stream.
Bytes Wire(const std::vector<Bytes>& packets, qv::RC4& cipher) {
    Bytes wire;
    for (const auto& p : packets) {
        auto f = FrameCodec::Encode(p, true, &cipher);
        wire.insert(wire.end(), f->begin(), f->end());
    }
    return wire;
}

TEST(FrameDecoder, ReadsBackToBackFramesInAnyPieces) {
    const std::vector<Bytes> packets = {Pattern(6), {}, Pattern(129), Noise(5000), Pattern(128)};
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, size_t{1} << 20}) {
        SCOPED_TRACE(piece);
        qv::RC4 send;
        send.SetKey(KeyBytes());
        Bytes wire = Wire(packets, send);
        qv::RC4 recv;
        recv.SetKey(KeyBytes());
        FrameDecoder decoder(&recv);
        std::vector<Bytes> got;
        for (size_t at = 0; at < wire.size(); at += piece) {
            size_t len = std::min(piece, wire.size() - at);
            decoder.Feed(std::span<uint8_t>(wire.data() + at, len), got);
        }
        EXPECT_EQ(got, packets);
        EXPECT_FALSE(decoder.HasPartialFrame());
    }
}

// A link keeps one deflate and one inflate state per direction and resets them per frame:
// every frame must still be a whole zlib stream, byte for byte what a fresh compress2 gives,
// and the inflate state must come back from a damaged frame.
TEST(FrameEncoder, OneStateGivesFreshStreamBytesForFrameAfterFrame) {
    const std::vector<Bytes> packets = {Pattern(129),   Noise(300),  Pattern(40000), Pattern(1024), Noise(5000, 3),
                                        Bytes(60000, 0), Pattern(10), Pattern(129)};
    qv::FrameEncoder encoder;
    FrameDecoder decoder(nullptr);
    std::vector<Bytes> got;
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& packet = packets[i];
        auto frame = encoder.Encode(packet, true, nullptr);
        ASSERT_TRUE(frame);
        const size_t n = Header(*frame) & 0xFFFF;
        if (packet.size() > FrameCodec::PACKET_ZIP_MIN) {
            Bytes fresh(compressBound(packet.size()));
            uLongf len = fresh.size();
            ASSERT_EQ(compress2(fresh.data(), &len, packet.data(), packet.size(), Z_DEFAULT_COMPRESSION), Z_OK);
            fresh.resize(len);
            EXPECT_EQ(Bytes(frame->begin() + 4, frame->end()), fresh);
            EXPECT_EQ(Uncompress(frame->data() + 4, n, packet.size()), packet);  // a stream on its own
        }
        if (i == 3) {
            // A damaged frame between good ones: dropped, and the next inflates again.
            Bytes bad = {0x04, 0x00, 0x00, 0x40, 0x78, 0x9C, 0xFF, 0xFF};
            decoder.Feed(bad, got);
        }
        decoder.Feed(*frame, got);
    }
    EXPECT_EQ(got, packets);
    EXPECT_EQ(decoder.FramesDropped(), 1u);
}

// The link frames its messages from head and body where they lie: the frames must be those of
// the joined packet bytes, on both sides of the compression threshold and of the frame limit,
// with the cipher moving the same way.
TEST(FrameEncoder, HeadAndBodyGiveTheFrameOfTheJoinedPacket) {
    const qv::PacketHead head(0x1234, 0xBEEF, 0x0102);
    const std::vector<Bytes> bodies = {
        {}, Pattern(122), Pattern(123), Noise(300), Pattern(40000), Noise(65529, 5), Noise(65530, 5), Bytes(200000, 0)};
    qv::RC4 joinedCipher, piecesCipher;
    joinedCipher.SetKey(KeyBytes());
    piecesCipher.SetKey(KeyBytes());
    qv::FrameEncoder joinedEncoder, piecesEncoder;
    for (bool zip : {true, false}) {
        for (const Bytes& body : bodies) {
            SCOPED_TRACE(std::to_string(body.size()) + (zip ? " zip" : " plain"));
            qvtest::LogCapture log;
            const auto joined = joinedEncoder.Encode(qv::PacketData(head, body).ToArray(), zip, &joinedCipher);
            const auto pieces = piecesEncoder.Encode(head, body, zip, &piecesCipher);
            ASSERT_EQ(pieces.has_value(), joined.has_value());
            if (joined) {
                EXPECT_EQ(*pieces, *joined);
            }
        }
    }
    // Both ciphers moved alike, refused frames included: the next frames still match.
    const Bytes tail = Pattern(10);
    EXPECT_EQ(*piecesEncoder.Encode(head, tail, true, &piecesCipher),
              *joinedEncoder.Encode(qv::PacketData(head, tail).ToArray(), true, &joinedCipher));
}

// A sender keeps one frame buffer: every frame built in it is the whole frame of its own
// packet, whatever the buffer held, and a refused packet leaves it empty.
TEST(FrameEncoder, FrameBufferIsRefilledWholeFrameAfterFrame) {
    const qv::PacketHead head(7, 8, 9);
    const std::vector<Bytes> bodies = {Pattern(40000), Pattern(10), Noise(300), {}, Noise(70000), Pattern(123)};
    qv::FrameEncoder fresh, reusing;
    Bytes frame = Pattern(50);  // stale bytes from before
    for (const Bytes& body : bodies) {
        SCOPED_TRACE(body.size());
        qvtest::LogCapture log;
        const auto expected = fresh.Encode(head, body, true, nullptr);
        ASSERT_EQ(reusing.Encode(head, body, true, nullptr, frame), expected.has_value());
        EXPECT_EQ(frame, expected ? *expected : Bytes());
    }
}

TEST(FrameDecoder, SplitHeaderYieldsTheFrameOnlyWhenComplete) {
    Bytes frame = *FrameCodec::Encode(Pattern(20), true, nullptr);
    FrameDecoder decoder(nullptr);
    std::vector<Bytes> got;
    decoder.Feed(std::span<uint8_t>(frame.data(), 2), got);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(decoder.HasPartialFrame());
    decoder.Feed(std::span<uint8_t>(frame.data() + 2, 2), got);
    EXPECT_TRUE(got.empty());
    decoder.Feed(std::span<uint8_t>(frame.data() + 4, frame.size() - 4), got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Pattern(20));
}

TEST(FrameDecoder, GarbageAfterAGoodFrameIsHeldAsAnUnfinishedFrame) {
    Bytes wire = *FrameCodec::Encode(Pattern(9), true, nullptr);
    // A header announcing 0x3A3A bytes that never come.
    for (int i = 0; i < 7; ++i) wire.push_back(0x3A);
    FrameDecoder decoder(nullptr);
    std::vector<Bytes> got;
    decoder.Feed(wire, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Pattern(9));
    EXPECT_TRUE(decoder.HasPartialFrame());
}

TEST(FrameDecoder, UnknownHeaderBitsAreIgnoredAndZeroLengthGivesAnEmptyPacket) {
    Bytes wire = {0x05, 0x00, 0xFF, 0x8F, 'a', 'b', 'c', 'd', 'e', 0x00, 0x00, 0x00, 0x00};
    FrameDecoder decoder(nullptr);
    std::vector<Bytes> got;
    decoder.Feed(wire, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Bytes{'a', 'b', 'c', 'd', 'e'}));
    EXPECT_TRUE(got[1].empty());
}

TEST(FrameDecoder, PayloadThatDoesNotInflateIsDroppedAndTheStreamStaysInStep) {
    qvtest::LogCapture log;
    Bytes bad = {0x04, 0x00, 0x00, 0x40, 0xDE, 0xAD, 0xBE, 0xEF};
    Bytes good = *FrameCodec::Encode(Pattern(200), true, nullptr);
    Bytes wire = bad;
    wire.insert(wire.end(), good.begin(), good.end());
    FrameDecoder decoder(nullptr);
    std::vector<Bytes> got;
    decoder.Feed(wire, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Pattern(200));
    EXPECT_EQ(decoder.FramesDropped(), 1u);
    EXPECT_TRUE(log.Contains("does not inflate"));
}

TEST(FrameCodec, InflateStopsAtItsCap) {
    auto packed = FrameCodec::Compress(Bytes(100000, 0));
    ASSERT_TRUE(packed);
    EXPECT_FALSE(FrameCodec::Inflate(*packed, 99999));
    auto whole = FrameCodec::Inflate(*packed, 100000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 100000u);
    // Cut short: not a whole stream.
    EXPECT_FALSE(FrameCodec::Inflate(std::span<const uint8_t>(packed->data(), packed->size() - 3)));
}

}  // namespace
