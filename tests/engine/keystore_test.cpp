/*
 * Tests the sealing of short texts under an alias with a key kept in a file in the persistent data
 * folder. Seal and Open share that key file and nothing else passes between them but the sealed
 * bytes, so the tests change the bytes, the file, its mode or its length and watch what still
 * opens. Seal makes a key where none is usable; Open only reads one. Failures to open come back as
 * an empty optional, and mode repairs and bad lengths are looked up in the log.
 */
#include "engine/prefs/KeyStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::KeyStore;

class KeyStoreTest : public qvtest::EngineTest {
protected:
    static unsigned ModeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // The mask drops the file type bits that st_mode also carries, leaving just the
        // permissions to compare.
        return st.st_mode & 0777;
    }
};

TEST_F(KeyStoreTest, SealedTextOpensUnderItsAliasOnlyAndEachSealIsFresh) {
    auto a = KeyStore::Seal("alias.one", "correct horse");
    auto b = KeyStore::Seal("alias.one", "correct horse");
    ASSERT_TRUE(a && b);
    // "correct horse" has 13 characters: the sealed form adds a nonce and a tag and doesn't pad
    // the text.
    EXPECT_EQ(a->size(), KeyStore::kNonceBytes + 13 + KeyStore::kTagBytes);
    EXPECT_NE(*a, *b) << "a fresh nonce per seal";
    EXPECT_EQ(KeyStore::Open("alias.one", *a), "correct horse");
    // The alias is bound into the seal, so the right key and intact bytes aren't enough under
    // another name.
    EXPECT_EQ(KeyStore::Open("alias.two", *a), std::nullopt);
    std::string plain(a->begin(), a->end());
    EXPECT_EQ(plain.find("correct horse"), std::string::npos);

    // The empty text seals too.
    auto empty = KeyStore::Seal("alias.one", "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(KeyStore::Open("alias.one", *empty), "");
}

TEST_F(KeyStoreTest, DamagedOrShortValuesDoNotOpen) {
    auto sealed = KeyStore::Seal("a", "secret");
    ASSERT_TRUE(sealed);
    // A single flipped bit has to be enough at the first byte, at offset kNonceBytes and at the
    // last byte.
    for (size_t at : {size_t{0}, KeyStore::kNonceBytes, sealed->size() - 1}) {
        auto bad = *sealed;
        bad[at] ^= 0x01;
        EXPECT_EQ(KeyStore::Open("a", bad), std::nullopt) << "byte " << at;
    }
    // Three bytes remain after the nonce's length, fewer than the six of "secret" alone, so a cut
    // value must be refused before anything is read past its end.
    std::vector<uint8_t> shortValue(sealed->begin(), sealed->begin() + KeyStore::kNonceBytes + 3);
    EXPECT_EQ(KeyStore::Open("a", shortValue), std::nullopt);
    EXPECT_EQ(KeyStore::Open("a", {}), std::nullopt);
}

TEST_F(KeyStoreTest, KeyFileIsPrivateAndNeverLogged) {
    // The first seal creates the folder and the key file that the checks below inspect.
    ASSERT_TRUE(KeyStore::Seal("a", "x"));
    const std::string path = KeyStore::KeyPath();
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(engine::Application::persistentDataPath() + "/" + KeyStore::kFolder), 0700u);
    EXPECT_EQ(engine::Files::FileSize(path), static_cast<int64_t>(KeyStore::kKeyBytes));
    auto key = engine::Files::ReadAllBytes(path);
    ASSERT_TRUE(key);
    static const char* hex = "0123456789abcdef";
    std::string keyHex, keyHexUpper;
    for (uint8_t b : *key) {
        // High half first, then the low one: 0xA3 becomes "a3". The log is searched for both
        // letter cases, since either could be used to print bytes.
        keyHex += hex[b >> 4];
        keyHex += hex[b & 15];
    }
    for (char c : keyHex) keyHexUpper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(keyHex), std::string::npos);
        EXPECT_EQ(line.find(keyHexUpper), std::string::npos);
    }
}

TEST_F(KeyStoreTest, LoosenedModesAreSetBackWhenAnExistingKeyIsRead) {
    auto sealed = KeyStore::Seal("a", "kept");
    ASSERT_TRUE(sealed);
    const std::string folder = engine::Application::persistentDataPath() + "/" + KeyStore::kFolder;
    const std::string path = KeyStore::KeyPath();
    struct Case {
        const char* name;
        unsigned folderMode;
        unsigned fileMode;
        bool seal;  // read by a seal, else by an open
        size_t warnings;
    };
    // Each loosened mode gives one warning, so the last row, with both folder and file changed,
    // expects two. The owner's own access is kept in all rows, so the key stays reachable.
    const Case cases[] = {
        {"folder open to the group, read by an open", 0750, 0600, false, 1},
        {"folder open to all, read by a seal", 0777, 0600, true, 1},
        {"key file readable by all", 0700, 0644, false, 1},
        {"both loosened", 0755, 0666, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        if (c.seal) {
            // Sealing reads the existing key and repairs the modes too. The Open after it then
            // finds them in order and adds no warning to the count.
            auto again = KeyStore::Seal("a", "more");
            ASSERT_TRUE(again);
            EXPECT_EQ(KeyStore::Open("a", *again), "more");
        } else {
            EXPECT_EQ(KeyStore::Open("a", *sealed), "kept");
        }
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_EQ(log.Count("[KeyStore]"), c.warnings) << "a warning for each loosened mode";
        EXPECT_EQ(log.Count("set back to"), c.warnings);
        // Repairing must not replace the key: the value sealed before the loop has to open after
        // every row.
        EXPECT_EQ(KeyStore::Open("a", *sealed), "kept") << "the same key still";
    }
    // Modes as they should be: no warning.
    log.Clear();
    EXPECT_EQ(KeyStore::Open("a", *sealed), "kept");
    EXPECT_EQ(log.Count("[KeyStore]"), 0u);
}

TEST_F(KeyStoreTest, ReplacedOrWrongLengthKeyMakesOldValuesUnreadable) {
    auto sealed = KeyStore::Seal("a", "before");
    ASSERT_TRUE(sealed);
    const std::string path = KeyStore::KeyPath();

    // Another key of the right length: nothing sealed before opens.
    std::vector<uint8_t> other(KeyStore::kKeyBytes, 0x42);
    // Written with mode 0600, so that the key's content is the only thing that changes. The
    // refusal below also shows that Open doesn't go on using the key from the earlier Seal.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(path, other, 0600));
    EXPECT_EQ(KeyStore::Open("a", *sealed), std::nullopt);

    // A key of the wrong length opens nothing, and the next seal replaces it by a new key.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(path, std::vector<uint8_t>(7, 1), 0600));
    EXPECT_EQ(KeyStore::Open("a", *sealed), std::nullopt);
    auto again = KeyStore::Seal("a", "after");
    ASSERT_TRUE(again);
    EXPECT_TRUE(log.Contains("[KeyStore] the key file has the wrong length"));
    EXPECT_EQ(engine::Files::FileSize(path), static_cast<int64_t>(KeyStore::kKeyBytes));
    EXPECT_EQ(ModeOf(path), 0600u);
    // The new key is in use from here on, while what was sealed before it stays lost.
    EXPECT_EQ(KeyStore::Open("a", *again), "after");

    // Without a key file nothing opens and none is made by the attempt.
    ASSERT_TRUE(engine::Files::Delete(path));
    EXPECT_EQ(KeyStore::Open("a", *again), std::nullopt);
    EXPECT_FALSE(engine::Files::Exists(path));
}

}  // namespace
