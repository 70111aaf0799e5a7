// The analytics bridge against the in-memory analytics SDK: review mode, the plugin commands
// and their data bag, uploads of SDK events, tracking failures and the login token's fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/SystemInfo.h"
#include "foundation/Client.h"
#include "frame/FrameLinks.h"
#include "net/proto/Packet.pb.h"
#include "platform/AnalyticsSDK.h"
#include "platform/ThinkingData.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using qv::AnalyticsSDK;
using qv::SSTDMgr;
using qv::ThinkingData;
using Json = nlohmann::ordered_json;

// Drives the static ThinkingData and SSTDMgr calls as scripts would, then checks what the
// in-memory analytics SDK recorded and what was logged. Commands, uploads and direct track calls
// all end in the one instance that Sdk() answers, so the tests read its login id, super properties
// and events back from there. The distinct and device ids have to be fetched by command before a
// login token can carry them. Review mode is a hook in the global frame links; it silences the
// bridge and is taken out again after each test.
class AnalyticsTest : public qvtest::PlatformTest {
protected:
    void TearDown() override {
        // The hook sits in a global object, so one left behind would silence the bridge in the
        // tests that follow.
        qv::FrameLinks::Get().isReviewMode = nullptr;
        PlatformTest::TearDown();
    }
    static AnalyticsSDK& Sdk() { return AnalyticsSDK::Default(); }
};

TEST_F(AnalyticsTest, ReviewModeMakesEveryOperationSilent) {
    // Set before the first bridge call, because the test ends by expecting an empty log, and a
    // SetGroupID outside review mode already writes a line.
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    ThinkingData::SetGroupID(9);
    ThinkingData::CallPlugin("GET_USER_IDENTIFY", "");
    ThinkingData::CallPlugin("SET_USER_LOGIN_ID", R"({"UserID": "u-1"})");
    ThinkingData::CallTrack("open", Json::object());
    ThinkingData::Upload(qv::SDKManager::UploadType::EnterGame, "{}");
    ThinkingData::OnLogout();
    ThinkingData::Init(engine::GameObject::Create("Parent"));
    Packet::Token token;
    ThinkingData::FillLoginToken(token);
    // -1 stands for no group, so the 9 given above was dropped and not just left unlogged.
    EXPECT_EQ(ThinkingData::GroupID(), -1);
    EXPECT_TRUE(SSTDMgr::DistinctId().empty());
    EXPECT_FALSE(Sdk().loginId());
    EXPECT_TRUE(Sdk().events().empty());
    // Checks presence, not content: the field must stay unset instead of being set to an empty
    // text.
    EXPECT_FALSE(token.has_distinct_id());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnalyticsTest, TheGroupIdIsKeptUntilLogout) {
    EXPECT_EQ(ThinkingData::GroupID(), -1);
    ThinkingData::SetGroupID(9);
    EXPECT_EQ(ThinkingData::GroupID(), 9);
    EXPECT_TRUE(log.Contains("[SSTDMgr]SetGroupID,m_groupid:9"));
    // Gives the logout a login id to clear; without it the check below would hold even if the
    // logout did nothing.
    ThinkingData::CallPlugin("SET_USER_LOGIN_ID", R"({"UserID": "u-1"})");
    ThinkingData::OnLogout();
    EXPECT_EQ(ThinkingData::GroupID(), -1);
    EXPECT_FALSE(Sdk().loginId());
    // A logout goes out as the LOGIN_OUT plugin command, the same one scripts can send themselves.
    EXPECT_TRUE(log.Contains("[SSTDMgr]Call plugin:activeName[LOGIN_OUT]"));
}

TEST_F(AnalyticsTest, PluginCommandsReachTheSdk) {
    // The bridge's own copies of the ids are filled by these two commands, so they must come
    // before the comparisons.
    ThinkingData::CallPlugin("GET_USER_IDENTIFY", "");
    ThinkingData::CallPlugin("GET_DEVICE_ID", "");
    EXPECT_EQ(SSTDMgr::DistinctId(), Sdk().GetDistinctId());
    EXPECT_EQ(SSTDMgr::DeviceId(), Sdk().GetDeviceId());
    EXPECT_EQ(SSTDMgr::DistinctId().size(), 32u);
    // Would catch both commands storing the same id.
    EXPECT_NE(SSTDMgr::DistinctId(), SSTDMgr::DeviceId());
    EXPECT_TRUE(log.Contains("[SSTDMgr]DistinctId:" + SSTDMgr::DistinctId()));
    EXPECT_TRUE(log.Contains("[SSTDMgr]DeviceId:" + SSTDMgr::DeviceId()));

    ThinkingData::CallPlugin("SET_SUPER_PROPERTIES", R"({"channel": "50000", "zone": 3})");
    // The zone must stay the number 3 and the channel the text "50000"; the bridge may not turn
    // values into text on the way.
    EXPECT_EQ(Sdk().superProperties(), Json::parse(R"({"channel": "50000", "zone": 3})"));
    EXPECT_TRUE(
        log.Contains(R"([SSTDMgr]Call plugin:activeName[SET_SUPER_PROPERTIES],data:{"channel": "50000", "zone": 3})"));

    // Empty data reuses the bag of the previous command.
    ThinkingData::CallPlugin("SET_USER_LOGIN_ID", R"({"UserID": "u-1"})");
    // The logout clears the SDK's login id but leaves the data bag alone, so the next command with
    // empty data finds UserID u-1 again.
    ThinkingData::CallPlugin("LOGIN_OUT", "");
    ThinkingData::CallPlugin("SET_USER_LOGIN_ID", "");
    EXPECT_EQ(Sdk().loginId(), "u-1");
    // Data that is no JSON empties the bag: no id then.
    ThinkingData::CallPlugin("SET_USER_LOGIN_ID", "not json");
    // The id is now present but empty, unlike after a logout, where there is none: the command
    // still reaches the SDK without a UserID.
    EXPECT_EQ(Sdk().loginId(), "");
    ThinkingData::CallPlugin("STATISTICS", R"({"a": 1})");
    ThinkingData::CallPlugin("UNKNOWN", "");
    EXPECT_TRUE(Sdk().events().empty());
}

TEST_F(AnalyticsTest, TracksUploadsAndFailures) {
    // The event_data member is JSON text inside JSON and must hold an object: an array, plain text
    // or a missing member each end in the deserialize error. An empty event_name falls back to
    // data_type, so the second case is tracked as "3".
    struct Case {
        const char* data;
        std::optional<std::string> event;  // none: nothing tracked
        const char* logged;
    } cases[] = {
        {R"({"event_name": "open_shop", "event_data": "{\"tab\": 2}"})", "open_shop", nullptr},
        {R"({"event_name": "", "data_type": "3", "event_data": "{}"})", "3", nullptr},
        {R"({"event_name": "bad", "event_data": "[1, 2]"})", std::nullopt, "[SSTDMgr]Deserialize Error:"},
        {R"({"event_name": "bad", "event_data": "not json"})", std::nullopt, "[SSTDMgr]Deserialize Error:"},
        {R"({"event_name": "bad"})", std::nullopt, "[SSTDMgr]Deserialize Error:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Events pile up over the cases, so each case is measured by growth: one more when an
        // event is expected, none otherwise.
        size_t before = Sdk().events().size();
        // Keeps the error line of an earlier case from satisfying a later one.
        log.Clear();
        ThinkingData::CallPlugin("TRACK", c.data);
        ASSERT_EQ(Sdk().events().size(), before + (c.event ? 1 : 0));
        if (c.event) {
            EXPECT_EQ(Sdk().events().back().name, *c.event);
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
    // The first event is still open_shop from the first case; its inner text has arrived as an
    // object with the number 2.
    EXPECT_EQ(Sdk().events().front().properties, Json::parse(R"({"tab": 2})"));

    using Type = qv::SDKManager::UploadType;
    ThinkingData::Upload(Type::RoleLevelUp, R"({"level": 13})");
    ThinkingData::Upload(static_cast<Type>(99), R"({"x": 1})");
    // Stops the test before size() - 2 could wrap round, as the size is unsigned.
    ASSERT_GE(Sdk().events().size(), 2u);
    const auto& events = Sdk().events();
    EXPECT_EQ(events[events.size() - 2].name, "RoleLevelUp");
    EXPECT_EQ(events[events.size() - 2].properties, Json::parse(R"({"level": 13})"));
    EXPECT_EQ(events.back().name, "99") << "a type without a name goes by its number";

    // With the SDK refusing events, CallTrack has to turn the failure into a log line instead of
    // passing it on to its caller.
    Sdk().failTracking = true;
    log.Clear();
    ThinkingData::CallTrack("open", Json::object());
    EXPECT_TRUE(log.Contains("[SSTDMgr]CallTrack Error:the analytics SDK refused the event open"));
}

TEST_F(AnalyticsTest, TheLoginTokenGetsItsSixAnalyticsFields) {
    ThinkingData::CallPlugin("GET_USER_IDENTIFY", "");
    ThinkingData::CallPlugin("GET_DEVICE_ID", "");
    engine::Application::platform = engine::RuntimePlatform::Android;
    engine::SystemInfo::operatingSystem = "Android OS 11 / API-30";
    engine::SystemInfo::deviceModel = "Phone X";
    Packet::Token token;
    // Set beforehand to show that FillLoginToken adds to the token it is given and leaves other
    // fields as they were.
    token.set_accid(5);
    ThinkingData::FillLoginToken(token);
    EXPECT_EQ(token.distinct_id(), SSTDMgr::DistinctId());
    EXPECT_EQ(token.device(), SSTDMgr::DeviceId());
    EXPECT_EQ(token.os(), "Android");
    EXPECT_EQ(token.os_version(), "Android OS 11 / API-30");
    EXPECT_EQ(token.app_version(), qv::Client::Version());
    EXPECT_EQ(token.hardware(), "Phone X");
    EXPECT_EQ(token.accid(), 5u);
    EXPECT_TRUE(log.Contains("[SSTDMgr]FillLoginToken,DistinctId:" + SSTDMgr::DistinctId() +
                             ",DeviceId:" + SSTDMgr::DeviceId()));
}

TEST_F(AnalyticsTest, InitPlacesTheSetUpObjectUnderTheParent) {
    auto* parent = engine::GameObject::Create("Parent");
    // Without a template, Init logs the lack and adds nothing, so the one child counted at the end
    // comes from the second call.
    ThinkingData::Init(parent);
    EXPECT_TRUE(log.Contains("[SSTDMgr]InitPlugin: no set-up template Analytics/AnalyticsSetup"));
    const std::string folder = engine::Application::dataPath() + "/Resources/Analytics";
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Init reads it.
    std::ofstream(folder + "/AnalyticsSetup.prefab") << R"({"name": "AnalyticsSetup", "id": 1, "components": []})";
    ThinkingData::Init(parent);
    EXPECT_TRUE(log.Contains("[SSTDMgr]InitPlugin"));
    ASSERT_EQ(parent->transform()->childCount(), 1);
}

}  // namespace
