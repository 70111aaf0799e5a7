// Game-event reports against the in-process phone: the report code of each upload type, the
// role events and their records, value changes, the tutorial and name-change reports, the
// purchase report of the scripts and the guild name. Each bag is read back from the
// "SubmitGameData" text the phone received.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/Client.h"
#include "foundation/ServerTime.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::SDKManager;
using Type = SDKManager::UploadType;

// Feeds role, value and purchase events to the SDK manager and parses the JSON bags that the
// in-process phone received. SetUp links the player's value changes to the manager through
// RecordHooks, so a Sync is enough to cause a level or VIP report, and it sets the user, zone and
// player that the bags should show. Reports returns what arrived since its last call, so calling
// it also discards older bags. Tutorial, name and pay reports build on the role record left by a
// role login. TearDown resets the hooks and the zone, which are static.
class ReportsTest : public qvtest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        qv::RecordHooks hooks;
        hooks.sdkOnValueChanged = [](uint32_t key, int64_t diff, int32_t source) {
            SDKManager::Instance().OnValueChanged(key, diff, source);
        };
        qv::RecordHooks::Set(hooks);
        SDKManager::userAttribute = SDKManager::UserAttribute{"u-7", "Ash", "tok-secret"};
        qv::Client::Zone = 3;
        qv::Client::ZoneName = "Kanto";
        qv::Player::Self().SetId(42);
        qv::Player::Self().SetNickName("Red");
    }
    void TearDown() override {
        qv::RecordHooks::Set(qv::RecordHooks());
        qv::Client::Zone = 0;
        qv::Client::ZoneName.clear();
        PlatformTest::TearDown();
    }

    // Sends all pairs in one message, so several values can change in a single sync. A negative
    // source fills values without a report.
    static void Sync(std::vector<std::pair<uint32_t, int64_t>> values, int32_t source = 0) {
        Packet::PlayerValuesSync sync;
        for (auto [key, value] : values) {
            auto* entry = sync.add_values();
            entry->set_key(key);
            entry->set_value(value);
        }
        sync.set_source(source);
        qv::Player::Self().GetValues().OnValuesSync(sync);
    }

    // The report bags received since the last call, oldest first.
    std::vector<Json> Reports() {
        std::vector<Json> bags;
        // Steps over calls of other methods as well, so none is looked at twice.
        for (; seen < device.calls().size(); ++seen) {
            const auto& call = device.calls()[seen];
            // Parsed into ordered JSON, which keeps the members in the order sent; the order
            // checks depend on that.
            if (call.method == "SubmitGameData") bags.push_back(Json::parse(call.args.at(0)));
        }
        return bags;
    }

    // Index of the first call not yet looked at; it is valid as long as the phone's list only
    // grows.
    size_t seen = 0;
};

TEST_F(ReportsTest, EachUploadTypeCarriesItsReportCode) {
    // Codes are not unique: six of the types are sent as "1".
    const std::pair<Type, const char*> cases[] = {
        {Type::CreateRole, "2"},        {Type::EnterGame, "1"},        {Type::RoleLevelUp, "3"},
        {Type::ExitGame, "4"},          {Type::CompleteTutorial, "6"}, {Type::PaySuccess, "7"},
        {Type::ChangeLanguage, "1"},    {Type::RoleVipLevelUp, "8"},   {Type::FillLoginToken, "1"},
        {Type::LogoutGame, "1"},        {Type::VantaInit, "1"},        {Type::DeviceInfo, "1"},
        {Type::PlayerNameChange, "204"}};
    for (const auto& [type, code] : cases) {
        SDKManager::Instance().Upload(type, "o-5");
        auto bags = Reports();
        ASSERT_EQ(bags.size(), 1u) << code;
        EXPECT_EQ(bags[0]["data_type"], code);
        // The order number is passed for every type, but just the pay report may carry it.
        EXPECT_EQ(bags[0].contains("bill_number"), type == Type::PaySuccess) << code;
    }
}

TEST_F(ReportsTest, TheRoleLoginReportCarriesEveryMemberInOrder) {
    // These reappear below: key 1 as saved_balance 500, 5 as role_level 13, 6 as role_power 9000
    // and 17 as vip_level 2. The source of -1 keeps the fill itself from being reported.
    Sync({{1, 500}, {5, 13}, {6, 9000}, {17, 2}}, -1);
    qv::Guild::Self().SetName("Rockets");
    qv::Player::Self().SetGuildId(7);
    SDKManager::Instance().OnPlyerLogin(1700);
    EXPECT_TRUE(Reports().empty()) << "the creation time alone is not reported";
    // The record holds nothing but the creation time so far; the other fields are logged as 0 or
    // empty.
    EXPECT_TRUE(log.Contains("OnPlyerLogin-->roleId:0roleLevel:0roleName:roleCT:1700roleLUT:"));
    // The next bag takes the counter's present value as its data_ins_key, so it has to be read
    // right before the report.
    const int32_t serial = qv::PelkSDKMgr::PelkBaseData::instanceCounter();
    SDKManager::Instance().OnRoleLogin();
    ASSERT_EQ(device.calls().back().method, "SubmitGameData");
    const std::string expected = Json{
        {"data_ins_key", std::to_string(serial)},
        {"data_type", "1"},
        {"user_id", "u-7"},
        {"user_name", "Ash"},
        {"session_id", "tok-secret"},
        {"server_id", "3"},
        {"server_name", "Kanto"},
        {"role_id", "42"},
        {"role_name", "Red"},
        {"role_level", "13"},
        {"role_levelup_time", ""},
        {"role_create_time", "1700"},
        {"role_power", "9000"},
        {"vip_level", "2"},
        {"party_name", "Rockets"},
        {"saved_balance", "500"}}.dump();
    // Comparing the dumped text checks member order and that numbers are sent as strings, which a
    // comparison of parsed values could miss.
    EXPECT_EQ(device.calls().back().args.at(0), expected);
    EXPECT_TRUE(log.Contains("OnRoleLogin-->roleId:42roleLevel:13roleName:RedroleCT:1700roleLUT:"));
    // The session id goes to the phone but must not appear in the log.
    EXPECT_FALSE(log.Contains("tok-secret"));

    // Without a guild, and without a user, the fields are empty.
    qv::Player::Self().SetGuildId(0);
    SDKManager::userAttribute.reset();
    // Drops the first login's bag, which was read from the phone directly and is still waiting
    // here.
    Reports();
    SDKManager::Instance().OnRoleLogin();
    auto bags = Reports();
    ASSERT_EQ(bags.size(), 1u);
    // The guild name is still set to "Rockets"; the guild id of 0 is what empties the field.
    EXPECT_EQ(bags[0]["party_name"], "");
    EXPECT_EQ(bags[0]["user_id"], "");
    EXPECT_EQ(bags[0]["user_name"], "");
    EXPECT_EQ(bags[0]["session_id"], "");
}

TEST_F(ReportsTest, ARoleLoginWithoutPlayerInformationHasNoCreationTime) {
    // No OnPlyerLogin came first, so there is no creation time to carry over, yet the report is
    // sent all the same.
    SDKManager::Instance().OnRoleLogin();
    auto bags = Reports();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_TRUE(bags[0]["role_create_time"].is_null());
}

TEST_F(ReportsTest, ACreatedRoleIsReportedAtLevelOne) {
    // Id and name come from the arguments, not from the logged-in player 42. No level is passed; a
    // new role is reported at 1.
    SDKManager::Instance().OnRoleCreate(77, "Blue", 1800);
    auto bags = Reports();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0]["data_type"], "2");
    EXPECT_EQ(bags[0]["role_id"], "77");
    EXPECT_EQ(bags[0]["role_name"], "Blue");
    EXPECT_EQ(bags[0]["role_level"], "1");
    EXPECT_EQ(bags[0]["role_create_time"], "1800");
    EXPECT_TRUE(log.Contains("OnRoleCreate-->roleId:77roleLevel:1roleName:BlueroleCT:1800roleLUT:"));
}

TEST_F(ReportsTest, LevelAndVipRisesAreReportedButNotTheFirstLevelFill) {
    // Fixes the server clock, from which the level-up time is taken: 1234567000 divided by 1000 is
    // reported as 1234567.
    qv::ServerTime::Init(1'234'567'000.0, 1'234'567'000.0);
    // Leaves a creation time of 1700 in the role record, which the later level and VIP bags must
    // repeat.
    SDKManager::Instance().OnPlyerLogin(1700);
    // The cases build on one another, because the player's values carry over: the VIP rows expect
    // level 11 since the fall from 13 left it there. Reordering or removing a row changes what the
    // next ones see.
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, int64_t>> values;
        std::vector<const char*> codes;
        const char* level;  // of the last report
    } cases[] = {
        {"level 0 to 12: the first fill", {{5, 12}}, {}, nullptr},
        {"level 12 to 13", {{5, 13}}, {"3"}, "13"},
        {"level 13 to 11: a fall", {{5, 11}}, {}, nullptr},
        {"level unchanged", {{5, 11}}, {}, nullptr},
        {"VIP 0 to 1: reported from the first fill", {{17, 1}}, {"8"}, "11"},
        {"VIP 1 to 3", {{17, 3}}, {"8"}, "11"},
        {"VIP 3 to 2", {{17, 2}}, {}, nullptr},
        {"another value", {{1, 900}, {6, 50}}, {}, nullptr},
        {"level and VIP in one sync", {{5, 12}, {17, 4}}, {"3", "8"}, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sync(c.values);
        auto bags = Reports();
        ASSERT_EQ(bags.size(), c.codes.size());
        for (size_t i = 0; i < bags.size(); ++i) {
            // When one sync raises both, the level report comes before the VIP report.
            EXPECT_EQ(bags[i]["data_type"], c.codes[i]);
            EXPECT_EQ(bags[i]["role_id"], "42");
            EXPECT_EQ(bags[i]["role_create_time"], "1700");
            EXPECT_EQ(bags[i]["role_levelup_time"], std::to_string(qv::ServerTime::GetCurTime() / 1000));
        }
        if (c.level) {
            EXPECT_EQ(bags.back()["role_level"], c.level);
        }
    }
    // Unlike the level, the VIP value has no silent first fill, so the rise from 0 to 1 is logged
    // and reported.
    EXPECT_TRUE(log.Contains("OnValueChanged PLAYER_VALUE_VIP_LEVEL,   curVipLevel:1,value:1"));
    // A change the table does not announce (negative source) is not reported either.
    Sync({{5, 20}}, -1);
    // The level went from 12 to 20, a rise that would send code 3 with the default source.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ReportsTest, TutorialNameChangeAndPaySuccessNeedARoleRecord) {
    SDKManager::Instance().OnTutorialComplete();
    SDKManager::Instance().OnPlayerNameChange("Green");
    SDKManager::Instance().OnPaySuccess("o-8");
    EXPECT_TRUE(Reports().empty());
    // The three calls must not create the record they found missing.
    EXPECT_FALSE(SDKManager::roleAttribute());

    SDKManager::Instance().OnRoleLogin();
    SDKManager::Instance().OnPlayerNameChange("Green");
    SDKManager::Instance().OnTutorialComplete();
    SDKManager::Instance().OnPaySuccess("o-8");
    auto bags = Reports();
    // The role login itself sent the first bag, so the three events start at index 1.
    ASSERT_EQ(bags.size(), 4u);
    EXPECT_EQ(bags[1]["data_type"], "204");
    EXPECT_EQ(bags[1]["role_name"], "Green");
    EXPECT_EQ(bags[2]["data_type"], "6");
    EXPECT_EQ(bags[2]["role_name"], "Green") << "the new name is carried on";
    EXPECT_EQ(bags[3]["data_type"], "7");
    EXPECT_EQ(bags[3]["bill_number"], "o-8");
    EXPECT_EQ(bags[3].begin().key(), "data_ins_key");
    EXPECT_EQ(std::next(bags[3].begin()).key(), "bill_number") << "the order number leads the report";
    // The name change altered the role record, so later reports repeat it until a new role login
    // takes the name from the player again.
    EXPECT_EQ(bags[3]["role_name"], "Green");

    SDKManager::Instance().OnRoleLogin();
    bags = Reports();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(bags[0]["role_name"], "Red") << "the next role entry takes the nickname again";
}

TEST_F(ReportsTest, PurchaseReportsOfTheScripts) {
    // Numbers are turned into text, so price 6 gives "6" and order id 12 gives "12", while a
    // missing pay_type is just left out. Without a price, or with text that is no JSON, nothing is
    // sent; a missing item name or order id also stops the report and is logged.
    struct Case {
        const char* event;
        const char* json;
        std::optional<Json> bag;  // members after "data_ins_key"; none: nothing sent
        const char* logged;
    } cases[] = {
        {"10004", R"({"price": 6, "item_name": "gems", "game_order_id": "o-1", "pay_type": "2"})",
         Json{
             {"data_type", "5"}, {"real_price", "6"}, {"item_name", "gems"}, {"bill_number", "o-1"}, {"pay_type", "2"}},
         nullptr},
        {"10004", R"({"price": "6.99", "item_name": "gems", "game_order_id": 12})",
         Json{{"data_type", "5"}, {"real_price", "6.99"}, {"item_name", "gems"}, {"bill_number", "12"}}, nullptr},
        {"10005", R"({"price": 6, "item_name": "gems", "game_order_id": "o-1"})", std::nullopt, nullptr},
        {"10004", R"({"item_name": "gems", "game_order_id": "o-1"})", std::nullopt, nullptr},
        {"10004", "not json", std::nullopt, nullptr},
        {"10004", R"({"price": 6, "game_order_id": "o-1"})", std::nullopt, "without \"item_name\""},
        {"10004", R"({"price": 6, "item_name": "gems"})", std::nullopt, "without \"game_order_id\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        const int32_t serial = qv::PelkSDKMgr::PelkBaseData::instanceCounter();
        qv::PelkSDKMgr::Inst().LogEvents(c.event, c.json);
        const auto& calls = device.calls();
        // Has to be worked out before Reports moves seen to the end of the list.
        bool sent = seen < calls.size();
        // Called only to move seen forward for the next case.
        Reports();
        ASSERT_EQ(sent, c.bag.has_value());
        if (c.bag) {
            // The serial leads the bag and the case's members follow in their written order, as
            // the texts are compared character by character.
            Json expected{{"data_ins_key", std::to_string(serial)}};
            for (auto& [k, v] : c.bag->items()) expected[k] = v;
            EXPECT_EQ(calls.back().args.at(0), expected.dump());
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
    qv::PelkSDKMgr::Inst().LogEventsByDataType("303");
    auto bags = Reports();
    ASSERT_EQ(bags.size(), 1u);
    // A report by type alone carries the serial and the type, with no role or user data.
    EXPECT_EQ(bags[0].size(), 2u);
    EXPECT_EQ(bags[0]["data_type"], "303");
}

}  // namespace
