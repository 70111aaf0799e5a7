/*
 * Checks the stored preferences by setting values, forgetting the copy in memory and reading the
 * file back, and by planting damaged files for the store to load. The store is static, so the
 * fixture resets it before and after each test and works in the engine's persistent data folder.
 * Changes stay in memory until Save() writes them; Reset() drops what was not saved, and the next
 * access loads the file again. A hook called before the rename step of a save lets tests count
 * writes or act out a crash.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::PlayerPrefs;
using namespace std::string_literals;

class PrefsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::Reset();
        // Asked for after the base SetUp, which prepares the engine and its data path. The string
        // keeps this folder even if a test changes the path later.
        file = (std::filesystem::path(engine::Application::persistentDataPath()) / PlayerPrefs::kFileName).string();
    }
    void TearDown() override {
        // The hook is global and one test's lambda refers to a local counter, so it must not
        // outlive the test.
        engine::Files::beforeRenameForTesting = nullptr;
        PlayerPrefs::Reset();
        EngineTest::TearDown();
    }
    // Saves, forgets everything in memory, and reads the file again on the next call.
    void SaveAndReload() {
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reset();
    }
    // Binary mode keeps bytes such as newlines unchanged. The stream closes at the end of the
    // statement, so the file is complete before the store reads it. Plant before the first access
    // after a Reset, or the content goes unseen.
    void PlantFile(const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

    std::string file;
};

TEST_F(PrefsTest, MissingKeysReadTheirDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey("nothing"));
    EXPECT_EQ(PlayerPrefs::GetInt("nothing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("nothing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("nothing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("nothing", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("nothing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("nothing", "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(file));  // reading never creates the file
}

// Covers both ends of the int range. The fallback of -7 is not among the values, so a lost key
// cannot pass as a match.
TEST_F(PrefsTest, IntsRoundTripThroughTheFile) {
    const int values[] = {0, 1, -1, 42, 123456789, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int v : values) PlayerPrefs::SetInt("i" + std::to_string(v), v);
    SaveAndReload();
    for (int v : values) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(PlayerPrefs::HasKey("i" + std::to_string(v)));
        EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(v), -7), v);
    }
}

TEST_F(PrefsTest, FloatsRoundTripBitForBit) {
    using L = std::numeric_limits<float>;
    // Includes negative zero, values too small for normal precision, and the infinities, which
    // JSON has no number for.
    const float values[] = {0.0f,     -0.0f,           0.1f,          1.0f / 3.0f, -2.5f,        16777216.0f,
                            L::min(), L::denorm_min(), L::max(),      -L::max(),   L::epsilon(), 3.14159274f,
                            1e-40f,   L::infinity(),   -L::infinity()};
    int n = 0;
    for (float v : values) PlayerPrefs::SetFloat("f" + std::to_string(n++), v);
    // Kept out of the list because NaN is only required to come back as some NaN, not with the
    // same bits.
    PlayerPrefs::SetFloat("nan", L::quiet_NaN());
    SaveAndReload();
    n = 0;
    for (float v : values) {
        SCOPED_TRACE(testing::Message() << "f" << n << " = " << v);
        float read = PlayerPrefs::GetFloat("f" + std::to_string(n++), 99.0f);
        // Compares bits because -0.0f == 0.0f is true, so an ordinary comparison would not notice
        // a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(v));
    }
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
}

TEST_F(PrefsTest, StringsRoundTripExactly) {
    // The "nul" entry needs its s suffix: built from a plain literal, the string would stop after
    // "nul". The last entry looks like JSON and must come back as text, not as structure.
    const std::string values[] = {
        "",
        "plain",
        "\xC3\xB1\xC3\xBC \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAE",  // two-, three- and four-byte UTF-8
        "quote \" backslash \\ slash / newline \n tab \t cr \r",
        "nul\0inside"s,
        std::string(100000, 'z'),
        "{\"looks\": [\"like\", \"json\"]}",
    };
    int n = 0;
    for (const auto& v : values) PlayerPrefs::SetString("s" + std::to_string(n++), v);
    SaveAndReload();
    n = 0;
    for (const auto& v : values) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(n++), "missing"), v);
    }
}

// A key holds one value of one type, and asking for another type gives the caller's default
// without conversion: a stored int 5 read as a float yields -1.
TEST_F(PrefsTest, KeysAreOneNamespaceAcrossTypes) {
    // Key stored as `type`: what each getter returns (its default unless the type matches).
    struct Case {
        const char* type;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", 5, -1.0f, "dflt"},
        {"float", -1, 1.5f, "dflt"},
        {"string", -1, -1.0f, "text"},
    };
    // Runs first against values in memory, then against values loaded from the file, since both
    // must follow the same rule.
    for (bool reload : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << " reload=" << reload);
            // The same key is used in each round, so the value of the previous type has to go
            // first.
            PlayerPrefs::DeleteAll();
            const std::string type = c.type;
            if (type == "int") PlayerPrefs::SetInt("k", 5);
            if (type == "float") PlayerPrefs::SetFloat("k", 1.5f);
            if (type == "string") PlayerPrefs::SetString("k", "text");
            if (reload) SaveAndReload();
            EXPECT_TRUE(PlayerPrefs::HasKey("k"));
            EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.asInt);
            EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), c.asFloat);
            EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), c.asString);
        }
    }
}

// The last setter wins, whatever the type. After int, string and float in turn, the reloaded file
// must hold the float alone.
TEST_F(PrefsTest, SettingAnotherTypeReplacesTheKey) {
    PlayerPrefs::SetInt("k", 3);
    PlayerPrefs::SetString("k", "now a string");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now a string");
    PlayerPrefs::SetFloat("k", 0.25f);
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), "dflt");
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 0.25f);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersistOnSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "3");
    // Saved and reloaded first, so the deletes below act on entries that came from the file.
    SaveAndReload();

    PlayerPrefs::DeleteKey("a");
    // Deleting a key that does not exist must leave the others untouched.
    PlayerPrefs::DeleteKey("never-there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    SaveAndReload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    SaveAndReload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

// The saved 1 comes back in place of the unsaved 2, and the key that was never saved is gone.
TEST_F(PrefsTest, ResetWithoutSaveDropsChanges) {
    PlayerPrefs::SetInt("kept", 1);
    SaveAndReload();
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("lost", 3);
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("lost"));
}

TEST_F(PrefsTest, FileIsOneJsonObjectWithTypedEntries) {
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Ana");
    ASSERT_TRUE(PlayerPrefs::Save());
    auto text = engine::Files::ReadAllText(file);
    ASSERT_TRUE(text.has_value());
    // Exceptions are switched off, so bad text gives a discarded value, which the ASSERT below
    // catches.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    // Compared as parsed JSON, so key order and spacing in the file do not matter. The volume of
    // 0.5 is exact in binary and needs no tolerance.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"level": {"int": 3}, "volume": {"float": 0.5},
                                             "name": {"string": "Ana"}})"));
}

// Nothing asks for a load; the first getter triggers it. Negative infinity is written as a string,
// and the largest int is still accepted.
TEST_F(PrefsTest, LoadsAFileWrittenElsewhereOnFirstUse) {
    PlantFile(R"({"lang": {"string": "es"}, "hp": {"int": -20}, "speed": {"float": 1.25},
                  "gain": {"float": "-Infinity"}, "big": {"int": 2147483647}})");
    EXPECT_EQ(PlayerPrefs::GetString("lang"), "es");
    EXPECT_EQ(PlayerPrefs::GetInt("hp"), -20);
    EXPECT_EQ(PlayerPrefs::GetFloat("speed"), 1.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("gain"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetInt("big"), 2147483647);
}

// In none of these files is "a" usable, so it must read as missing and leave a message in the log.
TEST_F(PrefsTest, DamagedFileReadsAsEmptyAndIsReplacedOnSave) {
    const std::string damaged[] = {
        "",
        "not json at all",
        "{\"a\": {\"int\": 1",                  // cut short
        "[1, 2, 3]",                            // not an object
        "{\"a\": 5}",                           // entry without a type
        "{\"a\": {\"int\": 1.5}}",              // int that is not whole
        "{\"a\": {\"int\": 3000000000}}",       // outside int
        "{\"a\": {\"float\": \"fast\"}}",       // float that is no number
        "{\"a\": {\"float\": 1e300}}",          // outside float
        "{\"a\": {\"bool\": true}}",            // unknown type
        "{\"a\": {\"int\": 1, \"float\": 2}}",  // two types at once
        "{\"a\": {\"string\": \"\xFF\xFE\"}}",  // not UTF-8
        "\x00\x01\x02garbage"s,
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        // Forgets the previous round, so that the next getter reads the planted content.
        PlayerPrefs::Reset();
        PlantFile(content);
        log.Clear();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
        EXPECT_TRUE(log.Contains("[PlayerPrefs]"));

        PlayerPrefs::SetInt("fresh", 9);
        SaveAndReload();
        // Cleared again so the last check sees messages from reloading the new file alone, which
        // must load without complaint.
        log.Clear();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 9);
        EXPECT_FALSE(log.Contains("[PlayerPrefs]"));
        PlayerPrefs::Reset();
        std::filesystem::remove(file);
    }
}

// Bad entries cost only themselves; the damaged file is kept byte for byte before the next
// save replaces it.
TEST_F(PrefsTest, BadEntriesAreDroppedAndTheDamagedFileIsKept) {
    // Three good entries alternate with three bad ones: no type, a fraction as int, and an unknown
    // type. The good ones must survive whichever neighbour is dropped.
    const std::string content =
        R"({"Account": {"string": "ana"}, "a": 5, "LastServer": {"int": 12}, "b": {"int": 1.5},)"
        R"( "volume": {"float": 0.5}, "c": {"bool": true}})";
    PlantFile(content);
    EXPECT_EQ(PlayerPrefs::GetString("Account"), "ana");
    EXPECT_EQ(PlayerPrefs::GetInt("LastServer"), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    for (const char* bad : {"a", "b", "c"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
        EXPECT_TRUE(log.Contains("dropped the bad entry '"s + bad + "'")) << bad;
    }
    const std::string kept = file + PlayerPrefs::kDamagedSuffix;
    // Loading alone makes no copy; it appears with the next save.
    EXPECT_FALSE(engine::Files::Exists(kept));

    PlayerPrefs::SetInt("fresh", 1);
    SaveAndReload();
    // The copy must equal the planted text exactly, bad entries included.
    EXPECT_EQ(engine::Files::ReadAllText(kept), content);
    EXPECT_TRUE(log.Contains("kept the damaged file as"));
    EXPECT_EQ(PlayerPrefs::GetString("Account"), "ana");
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);

    // A file that reads whole leaves the kept copy alone.
    log.Clear();
    PlayerPrefs::SetInt("fresh", 2);
    SaveAndReload();
    EXPECT_EQ(engine::Files::ReadAllText(kept), content);
    EXPECT_FALSE(log.Contains("[PlayerPrefs]"));

    // So does an unparsable file: it is kept whole.
    PlantFile("{\"Account\": ");
    // The store was reset by the last reload, so this call is what loads the planted file. The
    // save that follows puts that file in place of the older kept copy.
    PlayerPrefs::SetInt("fresh", 3);
    SaveAndReload();
    EXPECT_EQ(engine::Files::ReadAllText(kept), "{\"Account\": ");
}

TEST_F(PrefsTest, InvalidUtf8IsSavedAsReplacementCharacter) {
    // The byte 0xFF never occurs in UTF-8, so the file gets U+FFFD, the bytes EF BF BD. The
    // literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    PlayerPrefs::SetString("bad",
                           "a\xFF"
                           "b");
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetString("bad"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(PrefsTest, CrashWhileSavingKeepsThePreviousFile) {
    PlayerPrefs::SetInt("score", 10);
    SaveAndReload();

    PlayerPrefs::SetInt("score", 20);
    // Returning false stops the save before the rename, so the new content never takes the old
    // file's place.
    engine::Files::beforeRenameForTesting = [](const std::string&) { return false; };
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("[PlayerPrefs]"));
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 20);  // still in memory

    engine::Files::beforeRenameForTesting = nullptr;
    // Drops the 20 held in memory; what is read next can come only from the file, which still says
    // 10.
    PlayerPrefs::Reset();  // the "restart"
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 10);
}

// Counts saves that get as far as the rename. A save with nothing to write still reports success,
// and deleting a missing key is no change, so two changes give two writes over five saves.
TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    int writes = 0;
    engine::Files::beforeRenameForTesting = [&](const std::string&) {
        ++writes;
        // Returning true lets the save go on; false would make it fail.
        return true;
    };
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 0);
    PlayerPrefs::SetInt("x", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 1);
    PlayerPrefs::DeleteKey("missing");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 1);
    PlayerPrefs::DeleteKey("x");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 2);
}

TEST_F(PrefsTest, ReadsFromThePersistentFolderCurrentAtLoad) {
    PlayerPrefs::SetString("where", "first");
    SaveAndReload();
    const std::string second = tempDir + "/other";
    // Set while the store is empty after the reload helper's Reset, so the next access looks in
    // the new folder, where there is no file yet.
    engine::Application::SetPersistentDataPath(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetString("where", "second");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::exists(second + "/" + PlayerPrefs::kFileName));
    // The path kept by the fixture still names the first folder, whose file must not have been
    // touched by the second save.
    EXPECT_EQ(nlohmann::json::parse(*engine::Files::ReadAllText(file))["where"]["string"], "first");
}

}  // namespace
