/*
 * Tests the records read at launch: package groups, product urls and ids, version groups and
 * review switch rules, plus the version comparison that the group search relies on. The tests load
 * JSON text into a record, query it, and then load bad or empty input to see what survives. That
 * last part differs by record: a failed package list keeps the groups read so far, while the
 * review rules stay as they were before the failed load. Several records are singletons, so state
 * carries over from one load to the next within a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "foundation/DebugLog.h"
#include "foundation/EnhancedPackageConfig.h"
#include "foundation/GlobalConfigMgr.h"
#include "foundation/GroupConfig.h"
#include "foundation/PackageConfig.h"
#include "foundation/ProductConfig.h"
#include "foundation/Util.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::EnhancedPackageConfig;
using qv::GlobalConfigMgr;
using qv::GroupConfig;
using qv::PackageConfig;
using qv::ProductConfig;

// Fixture that fixes the application identifier, because lookups such as FindProductPackage take
// no argument and match against it.
class LaunchRecordsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::identifier = "com.example.game";
    }
    void SetBuild(int32_t build) {
        // The source is called after this function has returned, so build is captured by value.
        qv::Util::SetVersionCodeSource([build] { return build; });
    }
};

TEST_F(LaunchRecordsTest, FindPackagePrefersTheEntryWithTheBuildNumber) {
    PackageConfig config;
    ASSERT_TRUE(config.Load(std::string_view(R"([
        {"id": 1, "name": "plain", "packages": ["com.other", "com.example.game"]},
        {"id": 2, "packages": ["com.example.game@57"]}
    ])")));
    struct Case {
        int32_t build;
        int32_t group;
    };
    for (const Case c : {Case{57, 2}, Case{58, 1}}) {
        SetBuild(c.build);
        // With build 57 the entry com.example.game@57 in group 2 wins, although the plain name
        // stands earlier in group 1. Build 58 has no entry of its own and falls back to the plain
        // name.
        const PackageConfig::Group* g = config.FindPackage("com.example.game");
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->id, c.group) << "build " << c.build;
    }
    EXPECT_EQ(config.FindPackage("com.missing"), nullptr);
    EXPECT_EQ(config.FindPackage("com.example"), nullptr);  // exact comparison
    EXPECT_EQ((*config.groups)[0].name, "plain");
    EXPECT_TRUE((*config.groups)[1].name.empty());
    config.Clear();
    // Clear leaves groups unset, while loading an empty list sets it to an empty one; FindPackage
    // returns null in both states.
    EXPECT_FALSE(config.groups.has_value());
    EXPECT_EQ(config.FindPackage("com.example.game"), nullptr);
}

TEST_F(LaunchRecordsTest, EmptyPackageListLoadsAndFindsNothing) {
    PackageConfig config;
    EXPECT_TRUE(config.Load(std::string_view("[]")));
    ASSERT_TRUE(config.groups.has_value());
    EXPECT_EQ(config.FindPackage("com.example.game"), nullptr);
}

TEST_F(LaunchRecordsTest, MalformedListFilesFailTheLoad) {
    struct Case {
        const char* name;
        const char* text;
        // Number of groups read completely before the failure, for example 1 when the second
        // element is the number 5.
        size_t groupsRead;
    };
    const Case cases[] = {
        {"not json", "[{", 0},
        {"null root", "null", 0},
        {"object root", R"({"id": 1})", 0},
        {"element not an object", R"([{"id":1,"packages":[]}, 5])", 1},
        {"missing id", R"([{"packages":["a"]}])", 0},
        {"id not an integer", R"([{"id":"1","packages":["a"]}])", 0},
        {"missing packages", R"([{"id":1,"packages":["a"]},{"id":2}])", 1},
        {"package not a text", R"([{"id":1,"packages":[3]}])", 0},
    };
    for (const Case& c : cases) {
        PackageConfig config;
        // Without this, an exception line from an earlier row would satisfy the check below.
        log.Clear();
        EXPECT_FALSE(config.Load(std::string_view(c.text))) << c.name;
        EXPECT_FALSE(log.Lines(engine::LogType::Exception).empty()) << c.name;
        // What was read before the failure stays.
        EXPECT_EQ(config.groups ? config.groups->size() : 0u, c.groupsRead) << c.name;
    }
}

TEST_F(LaunchRecordsTest, ProductUrlGroupsSkipEntriesWithoutUrl) {
    SetBuild(3);
    EnhancedPackageConfig& config = EnhancedPackageConfig::Instance();
    EXPECT_FALSE(config.ConfigStr().has_value());
    const std::string text = R"([
        {"ids": ["com.example.game"]},
        {"surl": "http://shop/a.json", "ids": ["com.other"]},
        {"surl": "http://shop/b.json", "ids": ["com.example.game"]}
    ])";
    ASSERT_TRUE(config.Load(std::string_view(text)));
    EXPECT_EQ(config.ConfigStr(), text);
    // The first entry lists the right package but has no surl, so it is dropped and the lookup
    // finds b.json. Two of three entries remain.
    ASSERT_EQ(config.urlGroups.size(), 2u);
    const auto* g = config.FindProductPackage();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->productUrl, "http://shop/b.json");
    EXPECT_FALSE(config.Load(std::string_view(R"([{"surl": "http://shop/c.json"}])")));
    EXPECT_EQ(&EnhancedPackageConfig::Instance(), &config);
}

TEST_F(LaunchRecordsTest, ProductIdsMapKeysAndFallBackToTheKey) {
    EXPECT_FALSE(ProductConfig::hasSeverConfig());
    ProductConfig& config = ProductConfig::Instance();
    ASSERT_TRUE(config.Load(std::string_view(R"({"gem_1":"store.gem1","gem_2":"","gem_3":null})")));
    EXPECT_TRUE(ProductConfig::hasSeverConfig());
    // An empty text, a null and an unknown key all fall back to the key itself, so a caller gets a
    // usable id in these cases too.
    EXPECT_EQ(config.GetProductId("gem_1"), "store.gem1");
    EXPECT_EQ(config.GetProductId("gem_2"), "gem_2");
    EXPECT_EQ(config.GetProductId("gem_3"), "gem_3");
    EXPECT_EQ(config.GetProductId("other"), "other");
    EXPECT_FALSE(config.Load(std::string_view(R"({"gem_1": 5})")));  // values must be texts
    config.Clear();
    EXPECT_EQ(config.GetProductId("gem_1"), "gem_1");
    // The accessor returns a reference, so the flag can be set back to false. Loading null raises
    // it again with no ids stored, so a true flag does not mean that ids exist.
    ProductConfig::hasSeverConfig() = false;
    ASSERT_TRUE(config.Load(std::string_view("null")));
    EXPECT_FALSE(config.productIds.has_value());
    EXPECT_TRUE(ProductConfig::hasSeverConfig());
}

// A group fits if it has the channel and its version, in two fields, is not older than the
// client's. For 1.1.5 and 51007, g10 at 1.0 is too old, so g12 at 1.2 is taken; 0.9 fits both and
// gets the earlier g10. For 1.3 and 51008 the one group with that channel is too old, so the
// result is null.
TEST_F(LaunchRecordsTest, FindGroupByTwoFieldVersionAndChannel) {
    GroupConfig config;
    ASSERT_TRUE(config.Load(std::string_view(R"([
        {"id": 1, "version": "1.0", "group": "g10", "channels": [{"id": 51007, "urls": ["u"]}]},
        {"id": 2, "version": "1.2", "group": "g12", "channels": [{"id": 51007, "urls": []}, {"id": 51008, "urls": []}]},
        {"id": 3, "version": "x.y", "group": "bad", "channels": [{"id": 51009, "urls": []}]},
        {"id": 4, "version": "2.0", "group": "g20", "channels": [{"id": 51009, "urls": ["first"]},
                                                                {"id": 51009, "urls": ["second"]}]}
    ])")));
    struct Case {
        const char* version;
        int32_t channel;
        const char* group;  // nullptr: none
    };
    const Case cases[] = {
        {"1.1.5", 51007, "g12"},  // 1.1 is newer than 1.0
        {"1.0.9", 51007, "g10"},  // equal in two fields
        {"0.9", 51007, "g10"},   {"1.2.0", 51008, "g12"},
        {"1.3", 51008, nullptr}, {"1.1", 51009, "g20"},    // the group with a non-numeric version never matches
        {"1.1", 60000, nullptr}, {"abc", 51007, nullptr},  // a non-numeric client version matches nothing
    };
    for (const Case& c : cases) {
        const GroupConfig::Group* g = config.FindGroup(c.version, c.channel);
        if (!c.group) {
            EXPECT_EQ(g, nullptr) << c.version << " " << c.channel;
        } else {
            ASSERT_NE(g, nullptr) << c.version << " " << c.channel;
            EXPECT_EQ(g->group, c.group) << c.version << " " << c.channel;
        }
    }
    // A version that cannot be compared is logged and passed over; the search itself goes on.
    EXPECT_TRUE(log.Contains("[Util] VersionCompare"));
    const GroupConfig::Group& g4 = (*config.groups)[3];
    // Channels are keyed by id, so the two entries for 51009 become one.
    ASSERT_EQ(g4.channels.size(), 1u);
    EXPECT_EQ(g4.channels.at(51009).urls, std::vector<std::string>{"second"});  // a later channel replaces
    EXPECT_FALSE(config.Load(std::string_view(R"([{"id": 1}])")));              // channels required
    EXPECT_FALSE(config.Load(std::string_view(R"([{"id": 1, "channels": [{"id": 2, "urls": [1]}]}])")));
}

TEST_F(LaunchRecordsTest, ReviewSwitchRules) {
    GlobalConfigMgr& mgr = GlobalConfigMgr::instance();
    EXPECT_EQ(mgr.CheckNeedSwitchReview(51234, "com.example.game"), std::make_pair(false, std::string()));
    ASSERT_TRUE(mgr.Load(std::string_view(R"({
        "other": 1,
        "sdksetreview": [
            {"channel_type": 0, "channels": [51234], "switch_name": "main"},
            {"channel_type": 1, "channels": [61234], "switch_name": "sub"},
            {"channel_type": 7, "channels": [70000], "switch_name": "never"},
            {"packages": ["com.review"], "switch_name": "pkg"}
        ]})")));
    struct Case {
        int32_t channel;
        const char* identifier;
        bool match;
        const char* name;
    };
    // Type 0 covers more than the listed number: 53999 fits the rule that lists 51234. Type 1
    // needs the exact number, so 61235 misses 61234, and type 7 does not match even its own
    // channel. The packages rule goes by identifier, so com.review matches with channel -1 as well
    // as 1.
    const Case cases[] = {
        {51234, "", true, "main"},       {53999, "", true, "main"},      {61234, "", true, "sub"},
        {61235, "", false, ""},          {70000, "", false, ""},         {-51234, "", false, ""},
        {-1, "com.review", true, "pkg"}, {1, "com.review", true, "pkg"}, {1, "com.other", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mgr.CheckNeedSwitchReview(c.channel, c.identifier), std::make_pair(c.match, std::string(c.name)))
            << c.channel << " " << c.identifier;
    }
    ASSERT_TRUE(mgr.root.has_value());
    EXPECT_EQ(mgr.root->at("other"), 1);
    // A later file without rules keeps the earlier rule set.
    ASSERT_TRUE(mgr.Load(std::string_view(R"({"other": 2})")));
    EXPECT_EQ(mgr.CheckNeedSwitchReview(61234, "").second, "sub");
    mgr.Clear();
    // Clear empties root but leaves the parsed rules alone, so a lookup after it still answers
    // from the last rule set.
    EXPECT_TRUE(mgr.root->empty());
    EXPECT_EQ(mgr.CheckNeedSwitchReview(61234, "").second, "sub");
}

TEST_F(LaunchRecordsTest, EmptyIdentifierNeverMatchesByPackage) {
    GlobalConfigMgr& mgr = GlobalConfigMgr::instance();
    // The rule lists an empty package, which a plain comparison would match, so the empty
    // identifier has to be ruled out separately.
    ASSERT_TRUE(mgr.Load(std::string_view(R"({"sdksetreview": [{"packages": [""], "switch_name": "x"}]})")));
    EXPECT_FALSE(mgr.CheckNeedSwitchReview(-1, "").first);
}

TEST_F(LaunchRecordsTest, NullGlobalConfigLoadsWithItsErrorLine) {
    qv::DebugLog::SetEnableState(true, false);  // the facade's error lines are checked
    GlobalConfigMgr& mgr = GlobalConfigMgr::instance();
    // A null root counts as loaded and only leaves an error line, while an array root fails the
    // load.
    EXPECT_TRUE(mgr.Load(std::string_view("null")));
    EXPECT_TRUE(log.Contains("GlobalConfigMgr Parse Error:base node is not dictionary"));
    EXPECT_FALSE(mgr.CheckNeedSwitchReview(51234, "com.example.game").first);
    EXPECT_FALSE(mgr.Load(std::string_view("[1]")));
    EXPECT_FALSE(mgr.Load(std::string_view(R"({"sdksetreview": [{"channels": "51234"}]})")));
}

TEST_F(LaunchRecordsTest, UnreadableRuleListsFailTheLoadAndKeepTheEarlierRules) {
    GlobalConfigMgr& mgr = GlobalConfigMgr::instance();
    ASSERT_TRUE(mgr.Load(std::string_view(R"({"sdksetreview": [{"channel_type": 1, "channels": [7], "switch_name": "s"}]})")));
    // Present but unreadable differs from absent: a file without sdksetreview loads, these five
    // values fail it. The last is a list whose element is no object. The rules in use must
    // therefore stay untouched until the new list has been read to its end.
    for (const char* list : {"null", "{}", "\"rules\"", "3", "[1]"}) {
        log.Clear();
        EXPECT_FALSE(mgr.Load(std::string(R"({"sdksetreview": )") + list + "}")) << list;
        EXPECT_EQ(log.Lines(engine::LogType::Exception).size(), 1u) << list;  // the one logged failure
        EXPECT_EQ(mgr.CheckNeedSwitchReview(7, "").second, "s") << list;
    }
}

TEST_F(LaunchRecordsTest, LoadFromFileSkipsTheRawText) {
    const std::string path = tempDir + "/package_config.json";
    ASSERT_TRUE(qvtest::WriteText(path, std::string_view(R"([{"surl":"u","ids":["com.example.game"]}])")));
    EnhancedPackageConfig& config = EnhancedPackageConfig::Instance();
    ASSERT_TRUE(config.LoadFile(path));
    EXPECT_EQ(config.urlGroups.size(), 1u);
    // Load from a string keeps the raw text and LoadFile does not, though both fill urlGroups.
    EXPECT_FALSE(config.ConfigStr().has_value());
    EXPECT_FALSE(config.LoadFile(tempDir + "/missing.json"));
}

// The count limits how many fields are compared, and fields compare as numbers: 1.0.2 is older
// than 1.0.10. With count 3, 1.0 is older than 1.0.0 because it runs out first, while 1.2 equals
// 1.2 as both run out together. Count 0 compares nothing and gives 0.
TEST(VersionCompareTest, FieldByFieldAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int count;
        int expected;
    };
    const Case cases[] = {
        {"1.2.3", "1.2.3", 3, 0}, {"1.2", "1.2", 3, 0},         {"1.2.3", "1.2", 3, 1},     {"1.10.0", "1.9.9", 2, 1},
        {"9.9", "1.1", 0, 0},     {"1.0.0.1", "1.0.0.2", 3, 0}, {"1.0.2", "1.0.10", 3, -1}, {"1.0", "1.0.0", 3, -1},
        {"2", "10", 1, -1},       {"1.x", "1.y", 1, 0},  // fields after count are never read
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::Util::VersionCompare(c.a, c.b, c.count), c.expected) << c.a << " vs " << c.b << " /" << c.count;
    }
    // A compared field that is no plain number, a signed or empty one included, gives nullopt,
    // which is distinct from the 0 of equal versions.
    EXPECT_EQ(qv::Util::VersionCompare("1.a", "1.2", 2), std::nullopt);
    EXPECT_EQ(qv::Util::VersionCompare("1.-2", "1.2", 2), std::nullopt);
    EXPECT_EQ(qv::Util::VersionCompare("", "1", 1), std::nullopt);
}

}  // namespace
