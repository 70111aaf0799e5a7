#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Crypt.h"
#include "net/RC4.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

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
    {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
};

TEST(RC4, ReferenceVectorsEncipherAndDecipher) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.key);
        qv::RC4 enc;
        enc.SetKey(Bytes(v.key));
        auto data = Bytes(v.plain);
        enc.Crypt(data);
        EXPECT_EQ(Hex(data), v.cipher);

        qv::RC4 dec;
        dec.SetKey(Bytes(v.key));
        dec.Crypt(data);
        EXPECT_EQ(data, Bytes(v.plain));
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
    rc4.SetKey({});
    EXPECT_FALSE(rc4.IsKeyed());
    EXPECT_TRUE(log.Contains("[RC4]"));
}

TEST(Crypt, EachDirectionHasItsOwnStream) {
    qv::Crypt crypt;
    crypt.SetKey(Bytes("Secret"));
    // Sending first must not move the receive stream: the peer's first frame deciphers with
    // the start of its own stream.
    auto outgoing = Bytes("xxxxxxxxxxxxxxxxxxxx");
    crypt.Encrypt(outgoing);
    auto incoming =
        std::vector<uint8_t>{0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5};
    crypt.Decrpty(incoming);
    EXPECT_EQ(incoming, Bytes("Attack at dawn"));

    // Re-keying restarts both.
    crypt.SetKey(Bytes("Secret"));
    auto first = Bytes("Attack at dawn");
    crypt.Encrypt(first);
    EXPECT_EQ(Hex(first), "45A01F645FC35B383552544B9BF5");
}

}  // namespace
