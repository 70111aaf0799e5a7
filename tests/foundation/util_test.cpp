// Util: versions, time texts, data paths, conversions, the byte mask, digests, object helpers
// and the road into the scripts.
#include "foundation/Util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::lua::LuaValue;
using qv::Util;

// The base class supplies the log capture, the temporary folder and Tick() used below; the empty
// subclass gives these tests their own suite name.
class UtilTest : public qvtest::EngineTest {};

// Fields are compared as numbers, so 1.10 is above 1.9, and only the first `count` of them. If one
// text runs out first, the longer one is greater: "1.0" is below "1.0.0", as a missing field does
// not count as 0. A count of 0 compares nothing and gives 0.
TEST_F(UtilTest, VersionCompareTable) {
    struct Case {
        const char* a;
        const char* b;
        int count;
        int expected;
    } cases[] = {
        {"1.2.3", "1.2.3", 3, 0},  {"1.2", "1.2", 3, 0},         {"1.2.3", "1.2", 3, 1},
        {"1.10.0", "1.9.9", 2, 1}, {"1.0.0.1", "1.0.0.2", 3, 0}, {"1.0.2", "1.0.10", 3, -1},
        {"1.0", "1.0.0", 3, -1},   {"9.9", "1.1", 0, 0},         {"2", "10", 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::VersionCompare(c.a, c.b, c.count), c.expected) << c.a << " vs " << c.b << " /" << c.count;
    }
}

TEST_F(UtilTest, NonNumericVersionFieldIsLoggedNonMatch) {
    // The first fields are equal, so the comparison gets as far as "x". The empty optional keeps
    // this apart from 0, which means equal.
    EXPECT_EQ(Util::VersionCompare("1.x.0", "1.2.0", 3), std::nullopt);
    EXPECT_TRUE(log.Contains("[Util] VersionCompare"));
    // Fields after the count are never read.
    log.Clear();
    EXPECT_EQ(Util::VersionCompare("1.2.x", "1.2.y", 2), 0);
    EXPECT_FALSE(log.Contains("[Util]"));
}

// Two neighbouring units are shown, starting with the largest that is not zero: 3725 s is 1 h 2
// min 5 s and loses its seconds. Zero and negative values use a clock layout instead, with the
// days before a dot, so -90061 gives -1.01:01:01.
TEST_F(UtilTest, DurationTexts) {
    struct Case {
        int seconds;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},  {59, "59S"},       {60, "01M00S"},    {65, "01M05S"},    {5, "05S"},
        {3725, "01H02M"}, {90061, "01D01H"}, {86400, "01D00H"}, {-5, "-00:00:05"}, {-90061, "-1.01:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::ConvertSecondToString(c.seconds, false), c.expected) << c.seconds;

    // The source is asked by text id for the unit letters, and only when the second argument is
    // true; with false the built-in capitals stay. The lambda captures nothing, so it holds no
    // reference to this test.
    Util::SetInterfaceTextSource([](int id) { return id == 19 ? "d" : id == 18 ? "h" : id == 17 ? "m" : "s"; });
    EXPECT_EQ(Util::ConvertSecondToString(90061, true), "01d01h");
    EXPECT_EQ(Util::ConvertSecondToString(90061, false), "01D01H");
}

// Formats the time of day, so whole days are lost: 90061 s is one day plus 01:01:01 and shows just
// the latter. A single letter drops the leading zero, doubled braces come out as one brace, and
// quoted letters are copied as text.
TEST_F(UtilTest, TimeOfDayTexts) {
    struct Case {
        const char* format;
        int seconds;
        const char* expected;
    } cases[] = {
        {"{0:HH:mm:ss}", 90061, "01:01:01"}, {"{0:H:m:s}", 3661, "1:1:1"}, {"left {0:mm}m{0:ss}s", 125, "left 02m05s"},
        {"{0:hh tt}", 13 * 3600, "01 PM"},   {"{{{0:HH}}}", 7200, "{02}"}, {"{0:HH'h'}", 86400 + 3600, "01h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::ConvertSecondToFormatString(c.format, c.seconds), c.expected) << c.format;
    // A negative count is refused with a log entry; it does not wrap round to 23 hours.
    EXPECT_EQ(Util::ConvertSecondToFormatString("{0:HH}", -1), "");
    EXPECT_TRUE(log.Contains("[Util] ConvertSecondToFormatString"));
}

// The paths end in a slash, so that callers can append a file name directly.
TEST_F(UtilTest, DataPathIsTheLowerCaseFolderUnderPersistentData) {
    EXPECT_EQ(Util::DataPath(), engine::Application::persistentDataPath() + "/qvprj/");
    EXPECT_EQ(Util::AppContentPath(), engine::Application::streamingAssetsPath() + "/");
    EXPECT_EQ(Util::GetRelativePath(), "file://" + engine::Application::streamingAssetsPath() + "/");
    EXPECT_EQ(Util::CheckRuntimeFile(), 0);
}

// Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. Numeric texts are accepted as
// well.
TEST_F(UtilTest, ConversionsRoundHalfToEven) {
    struct Case {
        LuaValue in;
        int32_t asInt;
    } cases[] = {{LuaValue(2.5), 2}, {LuaValue(3.5), 4}, {LuaValue(-2.5), -2}, {LuaValue("17"), 17}, {LuaValue(7), 7}};
    for (const Case& c : cases) EXPECT_EQ(Util::Int(c.in), c.asInt) << c.in.ToString();
    // Float keeps two decimals. 0.125 and 0.375 are exact in binary and therefore true halves:
    // 12.5 hundredths go to 12, 37.5 to 38.
    EXPECT_FLOAT_EQ(Util::Float(LuaValue(3.14159)), 3.14f);
    EXPECT_FLOAT_EQ(Util::Float(LuaValue("0.125")), 0.12f) << "an exact half goes to even";
    EXPECT_FLOAT_EQ(Util::Float(LuaValue(0.375)), 0.38f);
    // This is 2^53 + 1, which a double cannot hold; a detour through double would return a value
    // one lower.
    EXPECT_EQ(Util::Long(LuaValue(int64_t{9007199254740993})), int64_t{9007199254740993});

    log.Clear();
    // A text for Int must be a whole number, and 5e10 does not fit into 32 bits. Both give 0 with
    // a log entry, so the result alone does not tell a failure from a real 0.
    EXPECT_EQ(Util::Int(LuaValue("2.5")), 0);
    EXPECT_EQ(Util::Int(LuaValue(5e10)), 0);
    EXPECT_EQ(log.Count("[Util] Int"), 2u);
}

TEST_F(UtilTest, TextHelpersAndByteMask) {
    // The part behind the underscore is returned, or the whole text if there is none.
    EXPECT_EQ(Util::Uid("player_12345"), "12345");
    EXPECT_EQ(Util::Uid("12345"), "12345");
    EXPECT_EQ(Util::GetFileExtName("a.b.lua"), "lua");
    EXPECT_EQ(Util::GetFileExtName("noext"), "");
    EXPECT_TRUE(Util::IsAbsoluteHttpPath("https://x"));
    // The scheme is compared with regard to case.
    EXPECT_FALSE(Util::IsAbsoluteHttpPath("HTTP://x"));

    const std::vector<uint8_t> bytes = {0x00, 0x41, 0xFF};
    // Each byte is XORed with the low byte of the key, here 0x34: 0x41 becomes 0x75 and 0xFF
    // becomes 0xCB. Applying the same key again restores the input, so one function serves both
    // directions.
    auto masked = Util::EncryptBuff(bytes, 0x1234);
    EXPECT_EQ(masked, (std::vector<uint8_t>{0x34, 0x75, 0xCB}));
    EXPECT_EQ(Util::EncryptBuff(bytes, 0x7734), masked) << "only the low eight bits count";
    EXPECT_EQ(Util::EncryptBuff(masked, 0x34), bytes);
    EXPECT_TRUE(Util::EncryptBuff({}, 5).empty());
}

TEST_F(UtilTest, DigestsOfTextsAndFiles) {
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    std::string path = tempDir + "/f.txt";
    // The temporary stream is closed at the end of the statement, so the three bytes are on disk
    // before the digest reads them.
    std::ofstream(path) << "abc";
    // Starts at a value no file can have, which shows that the call writes the size. For a missing
    // file it is set back to 0 and does not keep the 3 of the call before.
    int64_t size = -1;
    EXPECT_EQ(Util::md5file(path, size), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(size, 3);
    EXPECT_EQ(Util::md5file(tempDir + "/missing", size), "");
    EXPECT_EQ(size, 0);
}

TEST_F(UtilTest, DeletesOnlyTheFilesDirectlyInTheFolder) {
    std::string dir = tempDir + "/cache";
    // Creates the parent folder too; the streams below would fail without it.
    engine::Files::CreateDirectories(dir + "/sub");
    std::ofstream(dir + "/a.bin") << "a";
    std::ofstream(dir + "/sub/b.bin") << "b";
    Util::CheckAndDeleteAllFilesInDir(dir);
    EXPECT_FALSE(engine::Files::FileExists(dir + "/a.bin"));
    EXPECT_TRUE(engine::Files::FileExists(dir + "/sub/b.bin"));
}

// The expected text starts with a space, indents the elements by eight and the closing bracket by
// four, as if the array were cut out of an enclosing object. Code reading the file must not rely
// on a bracket as first character.
TEST_F(UtilTest, ListToJsonFileWritesTheArrayPart) {
    std::string path = tempDir + "/list.json";
    std::ofstream(path) << "old content that must go";
    ASSERT_TRUE(Util::ListToJsonFile(std::vector<int>{1, 2}, path));
    EXPECT_EQ(engine::Files::ReadAllText(path).value_or(""), " [\n        1,\n        2\n    ]\n");
}

TEST_F(UtilTest, ReadsTextAssetsOfALoadedBundle) {
    const std::string packed = std::string(QV_BINARY_DIR) + "/package/Linux/lua_base.vanta3d";
    // The package is a build product, so a tree without it skips this test and does not fail.
    if (!engine::Files::FileExists(packed)) GTEST_SKIP() << "sample package not built";
    auto bundle = engine::AssetBundle::LoadFromFile(packed);
    ASSERT_TRUE(bundle);
    // Filled beforehand to show that the call replaces the text, and that a name not found clears
    // it and leaves nothing of the earlier asset behind.
    std::string text = "stale";
    EXPECT_TRUE(Util::ReadAssetFromABFile(bundle, "Game_C.lua", text));
    EXPECT_NE(text.find("Game.OnInitOK"), std::string::npos);
    EXPECT_FALSE(Util::ReadAssetFromABFile(bundle, "Nope.lua", text));
    EXPECT_EQ(text, "");
    // This form returns an optional and takes a null bundle as "nothing found".
    EXPECT_FALSE(Util::ReadAssetFromABFile(nullptr, "Game_C.lua").has_value());
    bundle->Unload(true);
}

// The tree is Root with the children First and Target, and First has a Target of its own. The two
// equal names show which one a lookup prefers.
TEST_F(UtilTest, ObjectHelpers) {
    GameObject* root = GameObject::Create("Root");
    GameObject* first = GameObject::Create("First");
    GameObject* deep = GameObject::Create("Target");
    GameObject* second = GameObject::Create("Target");
    first->transform()->SetParent(root->transform());
    deep->transform()->SetParent(first->transform());
    second->transform()->SetParent(root->transform());

    EXPECT_EQ(Util::FindObjectInChildren(root->transform(), "Target"), deep) << "depth first: the grandchild wins";
    EXPECT_EQ(Util::Child(root->transform(), "First/Target"), deep);
    // Peer looks among the children of the parent, so it finds the Target beside First and not the
    // one below it.
    EXPECT_EQ(Util::Peer(first->transform(), "Target"), second);
    EXPECT_EQ(Util::Peer(root->transform(), "First"), nullptr) << "a top-level object has no peers";
    EXPECT_EQ(Util::Get<engine::Transform>(root->transform(), "Nope"), nullptr);
    EXPECT_EQ(Util::GetObjectNodePath(deep), "Root/First/Target");
    EXPECT_EQ(Util::GetObjectNodePath(nullptr), "");

    // The layer goes down the whole subtree, which the grandchild shows.
    Util::SetLayer(root, 5);
    EXPECT_EQ(deep->layer(), 5);
    EXPECT_EQ(second->layer(), 5);

    // Counted as a difference, because other objects exist already. The three missing levels are
    // created once, and the second call walks the same path to the same object.
    size_t before = GameObject::ObjectCount();
    GameObject* made = Util::GetOrCreateObjByPath("A/B/C");
    EXPECT_EQ(GameObject::ObjectCount(), before + 3);
    EXPECT_EQ(Util::GetOrCreateObjByPath("A/B/C"), made);
    EXPECT_EQ(GameObject::ObjectCount(), before + 3) << "the second call creates nothing";
    EXPECT_EQ(Util::GetObjectNodePath(made), "A/B/C");

    Util::ClearChild(root->transform());
    // The child count is read only after a frame has run, not straight after ClearChild.
    Tick();
    EXPECT_EQ(root->transform()->childCount(), 0);
}

// A function-local static, so the caller installed below can record its call without capturing a
// local of the test, which would dangle if it were used later.
std::string& LastScriptCall() {
    static std::string last;
    return last;
}

TEST_F(UtilTest, CallMethodNeedsAScriptHost) {
    // Has to come before SetScriptCaller: with no caller installed the result is an empty
    // optional.
    EXPECT_FALSE(Util::CallMethod("Game", "OnInitOK").has_value());
    Util::SetScriptCaller([](const std::string& module, const std::string& function,
                             std::span<const LuaValue> args) -> std::optional<engine::lua::LuaValues> {
        // Records the target and the number of arguments, so "Game.OnInitOK/2" proves that both
        // values arrived.
        LastScriptCall() = module + "." + function + "/" + std::to_string(args.size());
        return engine::lua::LuaValues{LuaValue(1)};
    });
    const LuaValue args[] = {LuaValue("a"), LuaValue(2)};
    auto r = Util::CallMethod("Game", "OnInitOK", args);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(LastScriptCall(), "Game.OnInitOK/2");
}

}  // namespace
