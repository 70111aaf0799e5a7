/*
 * Checks the records kept for the player and the guild: their value and var tables, base fields
 * and the script views over them. A sync message goes into a value table, which stores an entry
 * and then reports the difference through RecordHooks; the fixture installs hooks that write what
 * they hear into its own vectors. The records are reached through Self() and so are shared by
 * everything in one session, until a runtime restart empties them. One test also opens the net, to
 * see what becomes of a script call while the link is down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Guild.h"
#include "net/Net.h"
#include "net/Player.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"
#include "tests/net/NetTestSupport.h"

namespace {

namespace P = Packet;

class RecordsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RecordHooks hooks;
        // The difference arrives as a double, which std::to_string prints with six decimals: a
        // fall of key 2 from 7 to 3 with source 0 is recorded as "2:-4.000000:0:now=3".
        hooks.playerOnValueChange = [this](qv::LuaPlayer& view, uint32_t key, double diff, int32_t source) {
            EXPECT_EQ(&view, &qv::Player::Self().GetLua());
            // The table already holds this entry's value when the scripts hear of it.
            playerEvents.push_back(std::to_string(key) + ":" + std::to_string(diff) + ":" + std::to_string(source) +
                                   ":now=" + std::to_string(view.GetValue(key)));
        };
        // Here the difference stays an int64_t, so it is recorded without decimals and without
        // rounding.
        hooks.sdkOnValueChanged = [this](uint32_t key, int64_t diff, int32_t source) {
            sdkEvents.push_back(std::to_string(key) + ":" + std::to_string(diff) + ":" + std::to_string(source));
        };
        hooks.guildOnValueChange = [this](qv::LuaGuild&, uint32_t key, int64_t diff, int32_t) {
            guildDiffs.push_back({key, diff});
        };
        hooks.playerOnLogin = [this](qv::LuaPlayer&) { calls.push_back("Player.OnLogin"); };
        hooks.setCrashReportUserId = [this](const std::string& id) { calls.push_back("crash:" + id); };
        hooks.rpcOnCallScript = [this](std::span<const uint8_t> b) {
            calls.push_back("rpc:" + std::string(b.begin(), b.end()));
        };
        qv::RecordHooks::Set(hooks);
    }

    // Repeated keys stay separate entries in the given order, which lets a test send two changes
    // of one key in one message. With setSource false the field is left unset, and the hooks then
    // hear source 0.
    static P::PlayerValuesSync PlayerSync(std::vector<std::pair<uint32_t, int64_t>> entries, int32_t source,
                                          bool setSource = true) {
        P::PlayerValuesSync m;
        for (auto [k, v] : entries) {
            auto* e = m.add_values();
            e->set_key(k);
            e->set_value(v);
        }
        if (setSource) m.set_source(source);
        return m;
    }

    std::vector<std::string> playerEvents, sdkEvents, calls;
    std::vector<std::pair<uint32_t, int64_t>> guildDiffs;
};

TEST_F(RecordsTest, ValueSyncAnnouncesEachChangeInOrder) {
    qv::PlayerValues& values = qv::Player::Self().GetValues();
    // A negative source holds back the hooks but not the storing, so this sets the starting values
    // 7 and 10 for the next sync.
    values.OnValuesSync(PlayerSync({{2, 7}, {5, 10}}, -1));
    EXPECT_TRUE(playerEvents.empty()) << "a negative source is silent";
    EXPECT_EQ(values.GetValue(2), 7);
    EXPECT_EQ(values.GetValue(5), 10);

    // Key 2 falls from 7 to 3 (-4) and then rises to 4 (+1); its two entries are not merged. Key 5
    // is still 10 and is not announced. Key 99 is new and counts from 0, which gives +1.
    values.OnValuesSync(PlayerSync({{2, 3}, {5, 10}, {2, 4}, {99, 1}}, 0, false));
    EXPECT_EQ(playerEvents,
              (std::vector<std::string>{"2:-4.000000:0:now=3", "2:1.000000:0:now=4", "99:1.000000:0:now=1"}));
    EXPECT_EQ(sdkEvents, (std::vector<std::string>{"2:-4:0", "2:1:0", "99:1:0"}));
    EXPECT_EQ(values.GetValue(12345), 0);
}

TEST_F(RecordsTest, LargeDifferencesReachTheGuildExactlyAndThePlayerAsADouble) {
    // 2^53 + 1 is the smallest positive integer a double cannot hold: 9007199254740993 becomes
    // 9007199254740992. The guild and SDK hooks must get the exact number, the player hook the
    // rounded one.
    const int64_t rise = (int64_t{1} << 53) + 1;
    P::GuildValuesSync g;
    auto* e = g.add_values();
    e->set_key(4);
    e->set_value(rise);
    qv::Guild::Self().GetValues().OnValuesSync(g);
    ASSERT_EQ(guildDiffs.size(), 1u);
    EXPECT_EQ(guildDiffs[0].second, rise);

    std::vector<double> diffs;
    // Changing a copy of the current hooks and setting it again replaces one hook and keeps the
    // others, so sdkEvents goes on filling.
    qv::RecordHooks hooks = qv::RecordHooks::Get();
    hooks.playerOnValueChange = [&](qv::LuaPlayer&, uint32_t, double d, int32_t) { diffs.push_back(d); };
    qv::RecordHooks::Set(hooks);
    qv::Player::Self().GetValues().OnValuesSync(PlayerSync({{4, rise}}, 3));
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0], static_cast<double>(rise));
    EXPECT_EQ(sdkEvents.back(), "4:" + std::to_string(rise) + ":3");

    // 64-bit differences wrap instead of overflowing.
    qv::Player::Self().GetValues().OnValuesSync(PlayerSync({{8, INT64_MIN}}, 0));
    // INT64_MAX - INT64_MIN is 2^64 - 1, which wraps to -1 in 64 bits.
    qv::Player::Self().GetValues().OnValuesSync(PlayerSync({{8, INT64_MAX}}, 0));
    EXPECT_EQ(sdkEvents.back(), "8:-1:0");
}

TEST_F(RecordsTest, VarsAreAddressedByTwoHalves) {
    qv::PlayerVars& vars = qv::Player::Self().GetVars();
    // The upper 32 bits are the first half of the address and the lower 32 the second: (1 << 32) |
    // 2 is read as GetVar(1, 2), and a plain 2 as GetVar(0, 2). Syncing the same var again
    // overwrites it.
    vars.OnSync((uint64_t{1} << 32) | 2, 11);
    vars.OnSync((uint64_t{1} << 32) | 2, 12);
    vars.OnSync(2, 99);
    EXPECT_EQ(vars.GetVar(1, 2), 12);
    EXPECT_EQ(vars.GetVar(0, 2), 99);
    EXPECT_EQ(vars.GetVar(2, 1), 0);
    EXPECT_EQ(qv::Player::Self().GetLua().GetVar(1, 2), 12);
}

TEST_F(RecordsTest, GuildIdZeroEmptiesTheGuildTablesAndHidesTheGuild) {
    qv::Guild& guild = qv::Guild::Self();
    guild.SetId(5);
    guild.SetName("Wolves");
    guild.GetVars().OnSync(1, 1);
    P::GuildValuesSync g;
    auto* e = g.add_values();
    e->set_key(1);
    e->set_value(3);
    guild.GetValues().OnValuesSync(g);

    qv::LuaPlayer& me = qv::Player::Self().GetLua();
    // The view depends on the player's own guild id. While that is 0 there is no guild to see,
    // although the guild record already holds data.
    EXPECT_EQ(me.GetMyGuild(), nullptr);
    me.SetGuildId(5);
    ASSERT_EQ(me.GetMyGuild(), &guild.GetLua()) << "the view is there before any guild sync";
    EXPECT_EQ(me.GetMyGuild()->GetValue(1), 3);

    // Setting the id to 0 clears both guild tables but leaves the guild's id and name in place. A
    // filled name or id is therefore no sign that the player is in a guild.
    me.SetGuildId(0);
    EXPECT_EQ(me.GetMyGuild(), nullptr);
    EXPECT_EQ(guild.GetValues().GetValue(1), 0);
    EXPECT_EQ(guild.GetVars().GetVar(0, 1), 0);
    EXPECT_EQ(guild.id(), 5u);
    EXPECT_EQ(guild.GetLua().Name(), "Wolves");

    guild.GetLua().SetJoinLvlLimit(30);
    EXPECT_EQ(guild.GetLua().GetJionLvlLimit(), 30);
}

TEST_F(RecordsTest, InitKeepsBaseFieldsAndOnLoginSetsTheCrashReportUser) {
    qv::Player& me = qv::Player::Self();
    me.SetId(77);
    me.SetNickName("Hero");
    me.GetValues().OnValuesSync(PlayerSync({{1, 5}}, -1));
    // Init clears the value stored above but keeps the base fields, which OnLogin needs for the
    // crash report user. The script hook runs before that user is set.
    me.Init();
    EXPECT_EQ(me.GetValues().GetValue(1), 0);
    EXPECT_EQ(me.NickName(), "Hero");
    me.OnLogin();
    EXPECT_EQ(calls, (std::vector<std::string>{"Player.OnLogin", "crash:id:77 name:Hero"}));
    me.OnRemoteScriptCall(std::vector<uint8_t>{'r', 'u', 'n'});
    EXPECT_EQ(calls.back(), "rpc:run");
}

TEST_F(RecordsTest, FailingScriptHookIsLoggedAndTheSyncGoesOn) {
    qv::RecordHooks hooks = qv::RecordHooks::Get();
    // The hook throws for both entries. Each failure is logged by itself, so the count is 2, the
    // second value is still stored and the SDK hook hears of both.
    hooks.playerOnValueChange = [](qv::LuaPlayer&, uint32_t, double, int32_t) {
        throw std::runtime_error("script error");
    };
    qv::RecordHooks::Set(hooks);
    qv::Player::Self().GetValues().OnValuesSync(PlayerSync({{1, 1}, {2, 2}}, 0));
    EXPECT_EQ(log.Count("script error"), 2u);
    EXPECT_EQ(sdkEvents.size(), 2u) << "the SDK manager still hears of every change";
    EXPECT_EQ(qv::Player::Self().GetValues().GetValue(2), 2);
}

TEST_F(RecordsTest, ScriptCallsToTheServerAreCachedWhileTheLinkIsDown) {
    nettest::WriteClientConfig();
    nettest::FakeClients clients;
    auto run = nettest::Start(qv::Net::Instance().Open("127.0.0.1", 7000));
    ASSERT_TRUE(qv::Net::Instance().Connected());
    // The link is cut and one tick passes before the script call, so Net has had an update with
    // the link down.
    clients.last->connected = false;
    Tick();
    std::vector<uint8_t> payload = {'h', 'i'};
    qv::Player::Self().GetLua().CallServerScript(payload);
    EXPECT_TRUE(clients.last->sent.empty());
    ASSERT_EQ(qv::Net::Instance().retransQueue().size(), 1u);
    const auto& cached = qv::Net::Instance().retransQueue().front();
    EXPECT_EQ(cached._head._id, P::SCRIPTCALL_NTF);
    // The body is the protobuf form of the call: 0x0A marks field 1 as length-delimited, 0x02 is
    // the length, and the two payload bytes follow.
    EXPECT_EQ(cached._body, (std::vector<uint8_t>{0x0A, 0x02, 'h', 'i'}));
}

TEST_F(RecordsTest, RecordsStartEmptyInEverySession) {
    // Both ids are set to a nonzero value first, so reading 0 after the restart shows that the
    // records really were emptied.
    qv::Player::Self().SetId(9);
    qv::Guild::Self().SetId(9);
    engine::Runtime::Shutdown();
    engine::Runtime::Initialize();
    EXPECT_EQ(qv::Player::Self().Id(), 0u);
    EXPECT_EQ(qv::Guild::Self().id(), 0u);
}

}  // namespace
