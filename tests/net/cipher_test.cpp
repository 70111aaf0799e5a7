/*
 * Checks the RC4 key stream and the two-way Crypt against independent sources: short known
 * vectors, a table of key-stream windows from a data file, and a plain schedule written out here.
 * The cipher objects carry a stream position, so each test makes its own and the order of calls on
 * one object matters: Crypt moves the position on, SetKey puts it back to the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "net/Crypt.h"
#include "net/RC4.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Upper case and two digits a byte, as in kVectors: 0x0A gives "0A".
std::string Hex(const std::vector<uint8_t>& v) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : v) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The published RC4 reference vectors: no key-stream bytes are dropped.
const Vector kVectors[] = {
    {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
    {"Wiki", "pedia", "1021BF0420"},
    {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
};

TEST(RC4, ReferenceVectorsEncipherAndDecipher) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.key);
        qv::RC4 enc;
        enc.SetKey(Bytes(v.key));
        auto data = Bytes(v.plain);
        enc.Crypt(data);
        EXPECT_EQ(Hex(data), v.cipher);

        // Deciphering is the same XOR, but `enc` has already moved past these bytes, so a second
        // object has to start the stream again.
        qv::RC4 dec;
        dec.SetKey(Bytes(v.key));
        dec.Crypt(data);
        EXPECT_EQ(data, Bytes(v.plain));
    }
}

// An odd last digit is dropped: "ABC" gives the one byte 0xAB.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct StreamVector {
    std::vector<uint8_t> key;
    std::vector<std::pair<size_t, std::string>> windows;  // offset, 16 key-stream bytes in hex
};

// A "key" line opens a vector, and the lines after it, each a decimal offset and its bytes, go to
// the latest one. Blank lines, # lines and offsets before the first key are skipped. A missing
// file yields an empty list, which the count check in the test catches.
std::vector<StreamVector> Rfc6229() {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/rc4_rfc6229.txt");
    std::vector<StreamVector> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "key") {
            out.push_back({FromHex(second), {}});
        } else if (!out.empty()) {
            out.back().windows.emplace_back(std::stoul(first), second);
        }
    }
    return out;
}

// The key stream of every RFC 6229 key, read by enciphering zeros, far into the stream (past
// 4 KiB) and in uneven pieces, so that the state carried between calls is checked too.
TEST(RC4, Rfc6229KeyStreams) {
    const auto vectors = Rfc6229();
    ASSERT_EQ(vectors.size(), 14u);
    for (const StreamVector& v : vectors) {
        SCOPED_TRACE(Hex(v.key));
        ASSERT_EQ(v.windows.size(), 18u);
        qv::RC4 rc4;
        rc4.SetKey(v.key);
        ASSERT_TRUE(rc4.IsKeyed());
        std::vector<uint8_t> stream(4096 + 16, 0);
        size_t at = 0;
        // Piece sizes run 1, 4, 13, 40, 121, 364, 75 and so on: 364 * 3 = 1092, which leaves 74
        // modulo 509, plus 1. The + 1 keeps a piece from being empty, which would stall the loop.
        for (size_t piece = 1; at < stream.size(); piece = piece * 3 % 509 + 1) {
            const size_t n = std::min(piece, stream.size() - at);
            rc4.Crypt(stream.data(), at, n);
            at += n;
        }
        for (const auto& [offset, hex] : v.windows) {
            SCOPED_TRACE(offset);
            EXPECT_EQ(Hex(std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                                               stream.begin() + static_cast<std::ptrdiff_t>(offset + 16))),
                      Hex(FromHex(hex)));
        }
    }
}

// The schedule as written out: 256 steps, the key position running over the key's length.
std::vector<uint8_t> ReferenceKeyStream(const std::vector<uint8_t>& key, size_t n) {
    uint8_t state[256];
    for (int i = 0; i < 256; ++i) state[i] = static_cast<uint8_t>(i);
    size_t p = 0;
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + state[i] + key[p]);
        std::swap(state[i], state[j]);
        // The key position moves once per step, so 256 steps reach positions 0 to 255 at most, and
        // a 300-byte key never uses its last 44 bytes. The key must not be empty, as its length is
        // the divisor.
        p = (p + 1) % key.size();
    }
    std::vector<uint8_t> out;
    uint8_t x = 0, y = 0;
    for (size_t k = 0; k < n; ++k) {
        x = static_cast<uint8_t>(x + 1);
        y = static_cast<uint8_t>(y + state[x]);
        std::swap(state[x], state[y]);
        // The cast wraps the index: 200 + 100 = 300 becomes 44.
        out.push_back(state[static_cast<uint8_t>(state[x] + state[y])]);
    }
    return out;
}

// Every non-empty key is scheduled; one longer than 256 bytes contributes its first 256, so
// it is never left unkeyed (which would pass the bytes through in clear).
TEST(RC4, EveryNonEmptyKeyIsScheduledALongerOneByItsFirst256Bytes) {
    for (size_t length : {1u, 8u, 255u, 256u, 257u, 300u, 4096u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> key(length);
        // As 7 is odd, the first 256 bytes all differ even though they wrap: index 37 gives 260,
        // stored as 4.
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
        qv::RC4 rc4;
        EXPECT_TRUE(rc4.SetKey(key));
        EXPECT_TRUE(rc4.IsKeyed());
        std::vector<uint8_t> stream(64, 0);
        rc4.Crypt(stream);
        EXPECT_EQ(Hex(stream), Hex(ReferenceKeyStream(key, 64)));
        if (length > qv::RC4::kMaxKeyLength) {
            qv::RC4 first256;
            first256.SetKey(std::span<const uint8_t>(key.data(), qv::RC4::kMaxKeyLength));
            std::vector<uint8_t> same(64, 0);
            first256.Crypt(same);
            EXPECT_EQ(Hex(stream), Hex(same));
        }
    }
}

TEST(RC4, ConsecutiveCallsContinueOneKeyStreamAndSetKeyRestartsIt) {
    qv::RC4 whole;
    whole.SetKey(Bytes("Secret"));
    auto expected = Bytes("Attack at dawn");
    whole.Crypt(expected);

    qv::RC4 pieces;
    pieces.SetKey(Bytes("Secret"));
    auto data = Bytes("Attack at dawn");
    // The 14 bytes go as 3, 1 and 10. The second argument is a place in the data; the place in the
    // key stream is kept by the object.
    pieces.Crypt(data.data(), 0, 3);
    pieces.Crypt(data.data(), 3, 1);
    pieces.Crypt(data.data(), 4, data.size() - 4);
    EXPECT_EQ(data, expected);

    pieces.SetKey(Bytes("Secret"));
    auto again = Bytes("Attack at dawn");
    pieces.Crypt(again);
    EXPECT_EQ(again, expected);
}

TEST(RC4, EmptyKeyIsRefusedAndLogged) {
    qvtest::LogCapture log;
    qv::RC4 rc4;
    // Keyed first, to show that a refused empty key also takes the old key away.
    ASSERT_TRUE(rc4.SetKey(Bytes("Secret")));
    EXPECT_FALSE(rc4.SetKey({}));
    EXPECT_FALSE(rc4.IsKeyed());
    EXPECT_TRUE(log.Contains("[RC4] empty key refused"));
    qv::Crypt crypt;
    EXPECT_FALSE(crypt.SetKey({}));
    EXPECT_FALSE(crypt.IsKeyed());
}

TEST(Crypt, EachDirectionHasItsOwnStream) {
    qv::Crypt crypt;
    crypt.SetKey(Bytes("Secret"));
    // Sending first must not move the receive stream: the peer's first frame deciphers with
    // the start of its own stream.
    auto outgoing = Bytes("xxxxxxxxxxxxxxxxxxxx");
    // Twenty bytes go out; with one shared stream the incoming frame would be deciphered from byte
    // 20 on and come out as garbage.
    crypt.Encrypt(outgoing);
    auto incoming =
        std::vector<uint8_t>{0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5};
    crypt.Decrpty(incoming);
    EXPECT_EQ(incoming, Bytes("Attack at dawn"));

    // Re-keying restarts both.
    crypt.SetKey(Bytes("Secret"));
    auto first = Bytes("Attack at dawn");
    crypt.Encrypt(first);
    EXPECT_EQ(Hex(first), "459448701A190F4FA514250A38D4");
}

}  // namespace
