// The push manager against the configuration table and the push log: set-up from the
// package's row, the log deleted at start, unregistered packages, the missing push class, the
// exact log lines and the debug switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageDelivery.h"
#include "engine/io/Files.h"
#include "platform/SDKPushXG.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using qv::SDKPushXG;

// Starts the push component with a configuration table held in memory and checks what it
// registers, logs and writes to its push log file. The application identifier and the table source
// are set before Start adds the component, and Start ticks a frame so that set-up is over when a
// test looks. Two outputs are then watched apart: the engine log shows attempts to reach the push
// service, the file shows notifications added and removed. DisableDebug stops only the file; a
// package without a usable row stops only the attempts.
constexpr const char* kTable = R"({
  "id": [1, 2],
  "package_name": ["com.other.app", "com.qv.client"],
  "xg_app_id": [1, 1500000001],
  "xg_app_key": ["k1", "AKEY"],
  "xg_channel_id": ["c1", "CHAN"],
  "xg_channel_key": ["ck1", "CKEY"]
})";

class PushTest : public qvtest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The key by which the package's row is found in the table.
        engine::Application::identifier = "com.qv.client";
        Table(kTable);
    }
    // The text is captured by value, so the source stays usable after this call; nullopt plays a
    // table that is not there.
    void Table(std::optional<std::string> text) {
        SDKPushXG::SetConfigSource([text](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            EXPECT_EQ(name, "normal/XGPushChannel");
            if (!text) return std::nullopt;
            return std::vector<uint8_t>(text->begin(), text->end());
        });
    }
    SDKPushXG* Start() {
        // The object's name matters: messages from the platform are addressed to "PushMgr".
        auto* push = engine::GameObject::Create("PushMgr")->AddComponent<SDKPushXG>();
        Tick();
        return push;
    }
    // A missing file and an empty one both read as empty text, so tests for a missing file ask
    // exists instead.
    static std::string PushLog() { return engine::Files::ReadAllText(SDKPushXG::PushLogPath()).value_or(""); }
};

TEST_F(PushTest, StartRegistersThePackageAndDeletesAnEarlierLog) {
    // The temporary stream closes at the end of this statement, so the old entries are on disk
    // before Start.
    std::ofstream(SDKPushXG::PushLogPath()) << "old entries\n";
    SDKPushXG* push = Start();
    EXPECT_TRUE(push->setupDone());
    EXPECT_FALSE(push->notRegistered());
    EXPECT_FALSE(std::filesystem::exists(SDKPushXG::PushLogPath()));
    // The table is stored by column, so a row is one index across the arrays. The package is
    // second in package_name, which picks 1500000001, AKEY, CHAN and CKEY.
    auto config = push->LoadPushConfig("com.qv.client");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->appId, 1500000001);
    EXPECT_EQ(config->appKey, "AKEY");
    EXPECT_EQ(config->channelId, "CHAN");
    EXPECT_EQ(config->channelKey, "CKEY");
    // The set-up reached for the push object, which this build does not name.
    EXPECT_EQ(log.Count("xg push not register,no activity"), 1u);
    EXPECT_EQ(log.Count("xg push not register,no ajo"), 1u);
    push->SetupPush();
    EXPECT_EQ(log.Count("xg push not register,no ajo"), 1u) << "the set-up runs once";
}

TEST_F(PushTest, WithoutAPushClassEachCallLogsTwoLinesAndTheLogStillFills) {
    SDKPushXG* push = Start();
    // Set-up has logged the same two lines once already; left in, they would make the counts below
    // 6 instead of 5.
    log.Clear();
    push->ShowNotifyDelay(7, 3600, 8, 22, "Title", "Come back");
    push->CancelNotify(7);
    push->ShowNotifyWhenRepeat(1, "daily", 2, 3);
    push->TogglePushSets(1, true);
    push->ToggleOnBootUpAuto();
    EXPECT_EQ(log.Count("xg push not register,no activity"), 5u);
    EXPECT_EQ(log.Count("xg push not register,no ajo"), 5u);
    const std::string text = PushLog();
    const std::regex lines(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d : ,\+\+Add one:uid:7,second:3600,accept_from:8, accept_to22, title:Title, content:Come back\n)"
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d : ,--Remove one:uid:7\n)");
    // regex_match must cover the whole text, so an entry from the repeat or toggle calls would
    // fail it too.
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(PushTest, DisableDebugStopsTheLogButNotTheServiceCall) {
    SDKPushXG* push = Start();
    push->DisableDebug(true);
    log.Clear();
    push->ShowNotifyDelay(7, 3600, 8, 22, "Title", "Come back");
    push->CancelNotify(7);
    // Start deleted the file, so it exists here only if a call wrote to it.
    EXPECT_FALSE(std::filesystem::exists(SDKPushXG::PushLogPath()));
    EXPECT_EQ(log.Count("xg push not register,no ajo"), 2u);
    push->DisableDebug(false);
    // A new uid, so the entry found cannot come from the muted calls.
    push->CancelNotify(8);
    EXPECT_NE(PushLog().find("--Remove one:uid:8"), std::string::npos);
}

TEST_F(PushTest, AnUnregisteredPackageSkipsEveryServiceCallSilently) {
    struct Case {
        const char* name;
        std::optional<std::string> table;
        const char* logged;
    } cases[] = {
        {"no table", std::nullopt, nullptr},
        {"no row for the package", R"({"id": [1], "package_name": ["com.other.app"], "xg_app_id": [1]})", nullptr},
        {"an application id that is no number",
         R"({"id": [1], "package_name": ["com.qv.client"], "xg_app_id": ["12ab"], "xg_app_key": ["k"]})",
         "[SDKPushXG] xg_app_id of com.qv.client is no decimal number"},
        {"a table that does not read", R"({"id": 5})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has set up the first case; later ones rebuild the fixture by hand, so that
        // each starts a new component.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        log.Clear();
        // Comes after SetUp, which installs the good table, and before Start, which reads it.
        Table(c.table);
        SDKPushXG* push = Start();
        EXPECT_TRUE(push->notRegistered());
        EXPECT_EQ(log.Count("xg push not register,no config"), 1u);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        // The "no config" line from set-up begins with the very text that must be absent below.
        log.Clear();
        push->ShowNotifyDelay(1, 60, 0, 24, "t", "c");
        push->ToggleOnBootUpAuto();
        EXPECT_FALSE(log.Contains("xg push not register")) << "later calls are silent";
        EXPECT_NE(PushLog().find("++Add one:uid:1,second:60"), std::string::npos) << "the log entry is still written";
    }
}

TEST_F(PushTest, ATokenWithoutAScriptHostIsDroppedUnlogged) {
    Start();
    log.Clear();
    // Both messages are posted before the one Tick that lets them be delivered. The token contains
    // a quote, and its text must stay out of the log.
    engine::MessageDelivery::Post("PushMgr", "CallbackXG_SUC", "tok\"en-9");
    engine::MessageDelivery::Post("PushMgr", "CallbackXG_FAIL", "failure text");
    Tick();
    EXPECT_TRUE(log.Contains("param:"));
    EXPECT_TRUE(log.Contains("[SDKPushXG] no script table MessagePush for the push token"));
    EXPECT_FALSE(log.Contains("tok\"en-9"));
}

}  // namespace
