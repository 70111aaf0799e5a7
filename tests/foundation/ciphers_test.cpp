/*
 * Checks the DES-family ciphers, their file and client wrappers, the random key makers and the key
 * table against precomputed vectors and fixture files. Most cipher tests pass a key and IV
 * directly; the forms without a key argument take theirs from the client configuration, so those
 * tests write that file first. Failures are checked twice, by an empty or false result and by the
 * log line that explains it. The log gathers lines across calls, so the loops over failing cases
 * clear it before each one. The last group covers an integer key that is derived once and a table
 * that maps ids to keys.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/io/Files.h"
#include "foundation/AssetbundleDES.h"
#include "foundation/Client.h"
#include "foundation/DESHelper.h"
#include "foundation/DebugLog.h"
#include "foundation/EncryptKeyConfig.h"
#include "foundation/ZipHelper.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::DESHelper;

// Both constants are base64 text: 32 characters for the 24 key bytes of triple DES, and 12
// characters for the 8 bytes of one block as IV.
constexpr const char* kDefaultKey = "Rb7pQe2WnV8kTz4cYh6mLs0dFj3gNa5u";
constexpr const char* kDefaultIV = "Rb7pQe2WnV8=";

// One line of data/ciphers/vectors.txt, computed with the openssl command line.
struct Vector {
    // The order follows the tab-separated columns of the file. The plain text is stored there as
    // hex, so it can hold any byte; key, IV and expected ciphertext are kept as written.
    std::string cipher, key, iv, plain, expected;
};

// Turns two digits into one byte, so "4142" gives "AB". A single digit left at the end is ignored.
// The input must be hex digits, because std::stoi throws on a pair it cannot read.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Returns the rows of one cipher in file order, and several tests pick a row by its position. A
// missing file gives an empty list, which would make a loop over it pass without checking
// anything, so the looping tests assert the count first.
std::vector<Vector> Vectors(const std::string& cipher) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/ciphers/vectors.txt");
    std::vector<Vector> out;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t')) f.push_back(part);
        // With an empty plain text the line splits into four fields only. The gap is put back at
        // index 3, so that the ciphertext moves to index 4, where the next line expects it.
        if (f.size() == 4) f.insert(f.begin() + 3, "");  // empty plain text
        if (f.size() == 5 && f[0] == cipher) out.push_back({f[0], f[1], f[2], FromHex(f[3]), f[4]});
    }
    return out;
}

// A missing file reads as empty text, so a caller needs a check of its own where an empty result
// could pass unnoticed.
std::string DataFile(const std::string& name) {
    return engine::Files::ReadAllText(std::string(QV_TEST_DATA_DIR) + "/ciphers/" + name).value_or("");
}

class CiphersTest : public qvtest::EngineTest {
protected:
    // The sample package's client configuration, which carries the shipped cipher keys.
    void UseSamplePackageConfig() {
        // An ASSERT inside this helper leaves only the helper. The calling test is marked as
        // failed but goes on, so later failures there may merely follow from a configuration that
        // was not written.
        auto text = engine::Files::ReadAllText(std::string(QV_SOURCE_DIR) + "/content/package/Resources/ClientConfig.json");
        ASSERT_TRUE(text);
        ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), *text));
    }
};

TEST_F(CiphersTest, TripleDesMatchesIndependentlyComputedVectors) {
    const auto vectors = Vectors("3des");
    // Key and IV are fixed for each row, so the ciphertext is fully determined and can be compared
    // as text in both directions.
    ASSERT_EQ(vectors.size(), 7u);
    for (const Vector& v : vectors) {
        EXPECT_EQ(DESHelper::Encryptor(v.plain, v.key, v.iv), v.expected) << v.plain;
        EXPECT_EQ(DESHelper::Decryptor(v.expected, v.key, v.iv), v.plain) << v.plain;
    }
}

TEST_F(CiphersTest, WithoutConfiguredKeysTheKeyedFormsRefuse) {
    // No key is compiled in: a configuration without one leaves these ciphers refusing.
    ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), std::string_view(R"({"Version":"1.0.0.1"})")));
    struct Case {
        const char* expected;
        std::function<std::optional<std::string>()> run;
    };
    // Each refusal must name the setting that is absent. The decipher rows pass well-formed
    // base64, and the expected line still speaks of the key, not of the text.
    const Case cases[] = {
        {"[DESHelper] encipher failed: the client configuration sets no DefaultDESKey",
         [] { return DESHelper::Encryptor("x"); }},
        {"[DESHelper] decipher failed: the client configuration sets no DefaultDESKey",
         [] { return DESHelper::Decryptor("aGk="); }},
        {"[ZipHelper] EncryptString failed: the client configuration sets no StringCipherKey",
         [] { return qv::ZipHelper::EncryptString("x"); }},
        {"[ZipHelper] DecryptString failed: the client configuration sets no StringCipherKey",
         [] { return qv::ZipHelper::DecryptString("aGk="); }},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(c.run().has_value()) << c.expected;
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
    }
}

TEST_F(CiphersTest, OneArgumentFormsUseTheSamplePackageKeys) {
    UseSamplePackageConfig();
    // The position is tied to the order of the vector file: this row must have been computed under
    // the keys of the sample package. at() throws if the row is absent.
    const Vector v = Vectors("3des").at(1);  // "1234567" under the shipped keys
    EXPECT_EQ(DESHelper::Encryptor(v.plain), v.expected);
    EXPECT_EQ(DESHelper::Decryptor(v.expected), v.plain);
}

TEST_F(CiphersTest, OneArgumentFormsUseTheConfiguredKeys) {
    // This key pair differs from the sample package's, and row 5 was computed under it. A match
    // therefore shows that the configured values were really used.
    ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(),
                                  std::string_view(R"({"DefaultDESKey":"k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g",
                                                                    "DefaultDESIV":"Xc4vB9nM1qA="})")));
    const Vector other = Vectors("3des").at(5);
    EXPECT_EQ(DESHelper::Encryptor(other.plain), other.expected);
}

TEST_F(CiphersTest, RoundTripsAndBlockLengths) {
    struct Case {
        std::string text;
        size_t base64Length;
    };
    // Padding adds 1 to 8 bytes, so a full block grows by another one. 7 bytes become 8, or 12
    // base64 characters; 8 become 16, or 24 characters; 100 become 104, or 140 characters. The
    // mixed text is 15 bytes in UTF-8, hence 24.
    const Case cases[] = {
        {"", 12}, {"1234567", 12}, {"12345678", 24}, {"ünï 世界 \x01\x7f", 24}, {std::string(100, 'x'), 140},
    };
    for (const Case& c : cases) {
        auto cipher = DESHelper::Encryptor(c.text, kDefaultKey, kDefaultIV);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), c.base64Length) << c.text;
        EXPECT_EQ(DESHelper::Decryptor(*cipher, kDefaultKey, kDefaultIV), c.text);
    }
}

TEST_F(CiphersTest, Base64ReaderSkipsWhiteSpaceAndSpareBits) {
    const std::string wrapped = DataFile("wrapped.b64");
    // Makes sure the fixture really contains line breaks; without them the comparison below would
    // say nothing about skipping white space.
    ASSERT_NE(wrapped.find('\n'), std::string::npos);
    EXPECT_EQ(DESHelper::Decryptor(wrapped, "k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g", "Xc4vB9nM1qA="),
              DataFile("wrapped.txt"));
    EXPECT_EQ(DESHelper::FromBase64(" aGk=\r\n\t"), "hi");
    // "aGl=" carries spare low bits in its last character; they are ignored.
    EXPECT_EQ(DESHelper::FromBase64("aGl="), "hi");
    // In order: a missing pad character, a character outside the alphabet, padding before the end,
    // too much padding, and padding with no data.
    for (const char* bad : {"aGk", "a*k=", "aG=k", "aGk===", "===="}) {
        EXPECT_FALSE(DESHelper::FromBase64(bad).has_value()) << bad;
    }
}

TEST_F(CiphersTest, UnusableInputIsLoggedWithoutTheKey) {
    struct Case {
        const char* name;
        std::string text, key, iv;
        bool decipher;
    };
    // Each row breaks one condition and keeps the others. The short key holds 8 bytes, the long IV
    // 18, and "aGk=" only 2 bytes of ciphertext. The wrong key is well formed, so that refusal can
    // come only from what the deciphering yields.
    const Case cases[] = {
        {"key not base64", "x", "not base64!", kDefaultIV, false},
        {"key too short", "x", "Tirvexo8/3k=", kDefaultIV, false},
        {"iv too long", "x", kDefaultKey, "Qx4R/w8TbnKe+3Vd0HsPz7Ug", false},
        {"text not base64", "%%%%", kDefaultKey, kDefaultIV, true},
        {"not whole blocks", "aGk=", kDefaultKey, kDefaultIV, true},
        {"wrong key", "pVa7lX3ahzs=", "k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g", kDefaultIV, true},
    };
    for (const Case& c : cases) {
        // All cases look for the same tag, so a line left from the previous case would hide a
        // failure that logs nothing.
        log.Clear();
        auto result =
            c.decipher ? DESHelper::Decryptor(c.text, c.key, c.iv) : DESHelper::Encryptor(c.text, c.key, c.iv);
        EXPECT_FALSE(result.has_value()) << c.name;
        EXPECT_TRUE(log.Contains("[DESHelper]")) << c.name;
        EXPECT_FALSE(log.Contains(c.key)) << c.name;
    }
}

TEST_F(CiphersTest, ClientDeciphersUnderTheFileKey) {
    ASSERT_TRUE(qvtest::WriteText(
        qv::Client::ConfigResourcePath(),
        std::string_view(
            R"({"FileDESEncryptorKey":"k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g","FileDESEncryptorIV":"Xc4vB9nM1qA="})")));
    const std::string wrapped = DataFile("wrapped.b64");
    // The client uses its own pair of settings, apart from the default DES ones. The text and the
    // byte form must agree, line breaks included; "garbage" has seven characters and so is not
    // whole base64.
    EXPECT_EQ(qv::Client::DecryptorByString(wrapped), DataFile("wrapped.txt"));
    EXPECT_EQ(qv::Client::DecryptorByBytes(std::vector<uint8_t>(wrapped.begin(), wrapped.end())),
              DataFile("wrapped.txt"));
    EXPECT_FALSE(qv::Client::DecryptorByString("garbage").has_value());
}

TEST_F(CiphersTest, FilesHoldOnlyTheEncipheredText) {
    const std::string plain = tempDir + "/plain.json", enc = tempDir + "/enc.dat", back = tempDir + "/back.json";
    // Starts with the three bytes of a UTF-8 byte-order mark. The cipher file is compared with the
    // enciphered text without them, which also shows that nothing else is written beside the
    // base64.
    ASSERT_TRUE(qvtest::WriteText(plain, std::string_view("\xEF\xBB\xBFtext ü")));
    ASSERT_TRUE(DESHelper::EncryptorFile(plain, enc, kDefaultKey, kDefaultIV));
    const std::string cipher = engine::Files::ReadAllText(enc).value_or("");
    EXPECT_EQ(cipher, DESHelper::Encryptor("text ü", kDefaultKey, kDefaultIV));  // the byte-order mark is dropped
    ASSERT_TRUE(DESHelper::DecryptorFile(enc, back, kDefaultKey, kDefaultIV));
    EXPECT_EQ(engine::Files::ReadAllText(back), "text ü");
    EXPECT_TRUE(log.Contains("解密文件耗时:"));

    EXPECT_FALSE(DESHelper::EncryptorFile(tempDir + "/missing", tempDir + "/out", kDefaultKey, kDefaultIV));
    EXPECT_TRUE(log.Contains("加密的文件不存在：" + tempDir + "/missing"));
    // A missing source must not leave an empty or partial target behind, so its absence is checked
    // as well as the false result.
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/out"));
    EXPECT_FALSE(DESHelper::DecryptorFile(tempDir + "/missing", tempDir + "/out", kDefaultKey, kDefaultIV));
    EXPECT_TRUE(log.Contains("解密的文件不存在：" + tempDir + "/missing"));
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/out"));
}

TEST_F(CiphersTest, RandomTextsHaveTheirShapes) {
    struct Case {
        int padding, length;
        size_t characters;
        bool equals;
    };
    // The text has length minus padding characters, followed by a single '=' whatever the padding:
    // 2 and 12 give 10 characters plus one sign, 11 in all. When too little is left, as with 5 and
    // 3, the result is empty and has no sign either.
    const Case cases[] = {{0, 1, 0, false},   {1, 1, 0, false},   {1, 2, 1, true},
                          {2, 12, 10, false}, {0, 16, 16, false}, {5, 3, 0, false}};
    for (const Case& c : cases) {
        const std::string s = DESHelper::GetRandomBase64StringContent(c.padding, c.length);
        EXPECT_EQ(s.size(), c.characters + (c.equals ? 1 : 0)) << c.padding << "/" << c.length;
        for (size_t i = 0; i < c.characters; ++i) EXPECT_NE(DESHelper::kAlphabet.find(s[i]), std::string_view::npos);
        // The emptiness test comes first because back() on an empty string is undefined.
        EXPECT_EQ(!s.empty() && s.back() == '=', c.equals);
    }
    // Fresh keys and IVs are usable as they are.
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i) {
        const std::string key = DESHelper::GetEncryptorKey(), iv = DESHelper::GetEncryptorIV();
        keys.insert(key);
        EXPECT_EQ(DESHelper::FromBase64(key)->size(), 24u);
        EXPECT_EQ(DESHelper::FromBase64(iv)->size(), 8u);
        // Round-trips a text under each fresh pair, so the lengths checked above are also shown to
        // be accepted by the cipher itself.
        EXPECT_EQ(DESHelper::Decryptor(*DESHelper::Encryptor("x", key, iv), key, iv), "x");
    }
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(DESHelper::GetRandomFileName().size(), 16u);
}

TEST_F(CiphersTest, RandomCharactersCoverTheWholeAlphabet) {
    // 62 characters over 4000 draws: each one is missing with probability below 1e-26.
    std::set<char> seen;
    // Each key has 32 characters, so 125 keys make the 4000 draws. Fewer rounds would raise the
    // chance that a character is missing by accident.
    for (int i = 0; i < 125; ++i) {
        for (char c : DESHelper::GetEncryptorKey()) seen.insert(c);
    }
    // Equality works both ways: a missing letter lowers the count, and a foreign character such as
    // '=' would raise it.
    EXPECT_EQ(seen.size(), DESHelper::kAlphabet.size());
}

TEST_F(CiphersTest, TimeStampIsLocalSecondsRoundedHalfToEven) {
    // The manual clock replaces real time, so UTC and the local offset can be set to exact ticks
    // for each row.
    auto clock = engine::Clock::InstallManual();
    const int64_t epoch = engine::Clock::kUnixEpochTicks;
    constexpr int64_t kSecond = engine::Clock::kTicksPerSecond;
    struct Case {
        int64_t utcTicks, offsetTicks;
        int64_t expected;
    };
    // The result is UTC plus offset minus the epoch, in whole seconds; 0.6 gives 1, and an offset
    // of -1.4 gives -1. The products are written before the divisions because 6 / 10 alone would
    // be 0 in integers.
    const Case cases[] = {
        {epoch + kSecond * 6 / 10, 0, 1}, {epoch + kSecond / 2, 0, 0},  // 0.5 rounds to the even 0
        {epoch + kSecond * 3 / 2, 0, 2},                                // 1.5 rounds to 2
        {epoch + kSecond * 5 / 2, 0, 2},                                // 2.5 rounds to 2
        {epoch, 3600 * kSecond, 3600},                                  // local time, not UTC
        {epoch, -kSecond * 14 / 10, -1},
    };
    for (const Case& c : cases) {
        clock->SetUtcTicks(c.utcTicks);
        clock->SetLocalOffsetTicks(c.offsetTicks);
        EXPECT_EQ(DESHelper::GetTimeStamp(), c.expected) << c.utcTicks - epoch << " " << c.offsetTicks;
    }
}

TEST_F(CiphersTest, StringCipherMatchesIndependentlyComputedVectors) {
    UseSamplePackageConfig();
    const auto vectors = Vectors("des");
    ASSERT_EQ(vectors.size(), 4u);
    for (const Vector& v : vectors) {
        // The string cipher takes its key from the configuration and has no key argument, so rows
        // computed under another key cannot be checked here.
        if (v.key != "Tirvexo8/3k=") continue;
        EXPECT_EQ(qv::ZipHelper::EncryptString(v.plain), v.expected) << v.plain;
        EXPECT_EQ(qv::ZipHelper::DecryptString(v.expected), v.plain) << v.plain;
        // n bytes give 8 * (n / 8 + 1) bytes of ciphertext.
        EXPECT_EQ(DESHelper::FromBase64(v.expected)->size(), 8 * (v.plain.size() / 8 + 1));
    }
    // Even an empty text is padded to a full block of 8 bytes, which is 12 characters of base64.
    EXPECT_EQ(qv::ZipHelper::EncryptString("")->size(), 12u);
    EXPECT_FALSE(qv::ZipHelper::DecryptString("not base64").has_value());
    EXPECT_FALSE(qv::ZipHelper::DecryptString("aGk=").has_value());
    EXPECT_TRUE(log.Contains("[ZipHelper]"));
}

TEST_F(CiphersTest, AssetBundleDesWritesHexOfTheBase64) {
    // Relies on the last DES row of the vector file having been computed under this key text; a
    // row added after it would change the vector used here.
    const Vector v = Vectors("des").back();  // key text "abcdefgh"
    std::string hex;
    // Builds the expected form by hand: each base64 character becomes two lower-case hex digits of
    // its code, so 'a', 0x61, gives "61". The unsigned type keeps both digit indexes within 0 to
    // 15.
    for (unsigned char c : v.expected) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    EXPECT_EQ(qv::AssetbundleDES::EncryptDES(v.plain, "abcdefgh"), hex);
    std::string upper = hex + "7";  // either case, a trailing single digit ignored
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(qv::AssetbundleDES::DecryptDES(upper, "abcdefgh"), v.plain);
    // The key is used as plain text, so it is refused when it does not have the length of a DES
    // key; "short" has five characters, not eight. "zz" fails earlier than the cipher, since it is
    // not hex.
    EXPECT_FALSE(qv::AssetbundleDES::EncryptDES("x", "short").has_value());
    EXPECT_FALSE(qv::AssetbundleDES::DecryptDES("zz", "abcdefgh").has_value());
    EXPECT_EQ(qv::AssetbundleDES::SaltMD5("", ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(qv::AssetbundleDES::SaltMD5("a", "bc"), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
}

TEST_F(CiphersTest, CipherRefusalsNameTheCipherAndTheStep) {
    // Gives ZipHelper its key. Without one, DecryptString would fail with the same message start
    // before looking at the ciphertext, and the case would pass for another reason.
    UseSamplePackageConfig();
    // Two bytes of ciphertext are no whole block: each DES-family cipher must refuse them and
    // say which cipher and which step failed.
    struct Case {
        const char* expected;
        std::function<std::optional<std::string>()> run;
    };
    // The asset-bundle form expects hex of the base64, so its input is "61476b3d": 61, 47, 6b and
    // 3d are the codes of "aGk=".
    const Case cases[] = {
        {"[DESHelper] decipher failed: ", [] { return DESHelper::Decryptor("aGk=", kDefaultKey, kDefaultIV); }},
        {"[ZipHelper] DecryptString failed: ", [] { return qv::ZipHelper::DecryptString("aGk="); }},
        {"[AssetbundleDES] decipher failed: ", [] { return qv::AssetbundleDES::DecryptDES("61476b3d", "abcdefgh"); }},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(c.run().has_value()) << c.expected;
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
    }
}

class EncryptKeyConfigTest : public qvtest::EngineTest {
protected:
    void WriteTable(const std::string& json) {
        ASSERT_TRUE(qvtest::WriteText(qv::EncryptKeyConfig::KeyTablePath(), std::string_view(json)));
    }
};

TEST_F(EncryptKeyConfigTest, KeyIsDerivedOnceFromTheResource) {
    using qv::EncryptKeyConfig;
    // The blanks and the line break around the number are deliberate: they must not keep it from
    // being read.
    ASSERT_TRUE(qvtest::WriteText(EncryptKeyConfig::KeyResourcePath(), std::string_view(" 1234567 \n")));
    const int32_t expected = EncryptKeyConfig::DeriveKey(1234567);
    EXPECT_EQ(EncryptKeyConfig::Instance().GetKey(), expected);
    // The key is held after the first GetKey, so changing the resource later has no effect on this
    // instance. The check after it makes sure that the derived key is not written to the log.
    ASSERT_TRUE(qvtest::WriteText(EncryptKeyConfig::KeyResourcePath(), std::string_view("99")));
    EXPECT_EQ(EncryptKeyConfig::Instance().GetKey(), expected);  // read once
    EXPECT_FALSE(log.Contains(std::to_string(expected)));
}

TEST_F(EncryptKeyConfigTest, MissingOrUnreadableResourceDerivesFromZero) {
    using qv::EncryptKeyConfig;
    EXPECT_EQ(EncryptKeyConfig::Instance().GetKey(), EncryptKeyConfig::DeriveKey(0));
    EXPECT_TRUE(log.Contains("Can't find encrypt_key.txt, pleasse check it!"));
    // The first GetKey has already fixed the key, so the runtime is restarted to make the service
    // read the resource again. "12x" is then refused as a whole, not read as 12, and 0 is used as
    // for a missing file.
    engine::Runtime::Shutdown();
    engine::Runtime::Initialize();
    engine::Application::SetPackagePath(tempDir + "/package");
    ASSERT_TRUE(qvtest::WriteText(EncryptKeyConfig::KeyResourcePath(), std::string_view("12x")));
    EXPECT_EQ(EncryptKeyConfig::Instance().GetKey(), EncryptKeyConfig::DeriveKey(0));
    EXPECT_TRUE(log.Contains("Can't parse 12x to int type."));
}

TEST_F(EncryptKeyConfigTest, KeyTableKeepsTheFirstOfRepeatedIds) {
    qv::DebugLog::SetEnableState(true, false);  // the facade's error lines are checked
    using qv::EncryptKeyConfig;
    WriteTable(R"([{"id":5,"key":50},{"id":6,"key":60},{"id":5,"key":55}])");
    EncryptKeyConfig& c = EncryptKeyConfig::Instance();
    // Id 5 is listed twice and the first entry, 50, wins over 55. The warning is counted three
    // times below because each of the three lookups loads the table again.
    EXPECT_EQ(c.RecordEncyptKey(5), 50);
    EXPECT_EQ(c.RecordEncyptKey(6), 60);
    EXPECT_EQ(c.RecordEncyptKey(7), 7);                                                        // stands for itself
    EXPECT_EQ(log.Count("Repeating id in Encypt_key.json, which is 5,please chech it."), 3u);  // once per load
}

TEST_F(EncryptKeyConfigTest, KeyTableFailures) {
    qv::DebugLog::SetEnableState(true, false);  // the facade's error lines are checked
    using qv::EncryptKeyConfig;
    EncryptKeyConfig& c = EncryptKeyConfig::Instance();
    const std::string path = tempDir + "/table.json";
    struct Case {
        const char* text;  // nullptr: no file
        bool result;
        size_t entries;
    };
    // The result does not say whether keys were found. A missing or unparsable file gives true
    // with an empty table and an error line. A row of the wrong shape gives false and ends the
    // load, but the rows before it stay: the row with id "x" leaves one entry.
    const Case cases[] = {
        {nullptr, true, 0},
        {"{", true, 0},
        {R"([{"id":1,"key":2},{"id":"x","key":3}])", false, 1},
        {R"([{"id":1,"key":2},7])", false, 1},
        {R"([{"id":1}])", false, 0},
    };
    for (const Case& k : cases) {
        // All cases share one path, so the file of the previous case is removed first; otherwise a
        // case without a file would read old text.
        engine::Files::Delete(path);
        if (k.text) {
            ASSERT_TRUE(qvtest::WriteText(path, std::string_view(k.text)));
        }
        log.Clear();
        EXPECT_EQ(c.LoadKeyTable(path), k.result) << (k.text ? k.text : "none");
        ASSERT_TRUE(c.KeyTable().has_value());
        EXPECT_EQ(c.KeyTable()->size(), k.entries) << (k.text ? k.text : "none");
        // Only the cases whose whole text is absent or unparsable return true here, so the message
        // about the base node is expected for those alone.
        if (k.result) {
            EXPECT_TRUE(log.Contains("Encypt key parse error:base node is not dictionary!"));
        }
    }
}

}  // namespace
