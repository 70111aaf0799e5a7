// The message handlers: each received body reaches the records, the login road, the channel
// SDK and the UI slots in the documented order; bodies that do not decode change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/LanguageService.h"
#include "foundation/ServerTime.h"
#include "frame/FrameLinks.h"
#include "net/Guild.h"
#include "net/HandlerLinks.h"
#include "net/MessageHandlers.h"
#include "net/MessageManager.h"
#include "net/PacketHandlerFactory.h"
#include "net/Player.h"
#include "net/ProtoCodec.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"
#include "tests/support/EngineTest.h"

namespace {

namespace P = Packet;

// Fixture that swaps each outgoing link for a recorder that appends one line of text to the shared
// list calls. Since the login, channel SDK and message box links all write to the same list,
// comparing it with an expected vector checks the order of calls across those links as well as
// their arguments, and shows that no other recorded link was called.
class HandlersTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::ProvideMessageHandlers();
        qv::MessageManager::Instance()->OnStart();
        qv::HandlerLinks& h = qv::HandlerLinks::Get();
        // The line also captures code and the player's accid at the moment of the call, which
        // makes hidden ordering visible: "code 3 accid 77" means the accid was already stored and
        // the error code not yet changed.
        h.onLoginVerifyRep = [this](bool ok, const P::Token* token) {
            calls.push_back(std::string("verify ") + (ok ? "true" : "false") + (token ? " token" : " none") +
                            " code " + std::to_string(code) + " accid " + std::to_string(qv::Player::Self().Accid()));
        };
        // Stores the value as well as recording it, because the verify recorder above prints code.
        h.setErrorCodeVerify = [this](int32_t c) {
            code = c;
            calls.push_back("code " + std::to_string(c));
        };
        h.onLogout = [this](int32_t reason) { calls.push_back("logout " + std::to_string(reason)); };
        h.onCreateRoleResponse = [this](uint64_t id) { calls.push_back("enter " + std::to_string(id)); };
        h.onSDKLoginGame = [this](const std::string& id, const std::string& name, const std::string&) {
            calls.push_back("sdk login " + id + " " + name);
        };
        h.onRoleCreate = [this](uint64_t id, const std::string& name, uint64_t t) {
            calls.push_back("sdk role " + std::to_string(id) + " " + name + " " + std::to_string(t));
        };
        h.onPlyerLogin = [this](uint64_t t) { calls.push_back("sdk player " + std::to_string(t)); };
        qv::FrameLinks& f = qv::FrameLinks::Get();
        // The suffix " unique" needs both needUnique and stackCurrent, and " with cancel" appears
        // only for a box with a cancel button, so an expected line without it also proves there is
        // none. The OK action is kept in boxOk for a test to press later.
        f.showMessageBox = [this](qv::MessageBoxRequest box) {
            calls.push_back("box " + box.content + (box.showCancel ? " with cancel" : "") +
                            (box.needUnique && box.stackCurrent ? " unique" : ""));
            boxOk = std::move(box.onOk);
        };
        f.closeMessageBox = [this] { calls.push_back("box closed"); };
        f.hideWaiting = [this](int kind) { calls.push_back("wait ended " + std::to_string(kind)); };
    }
    void TearDown() override {
        // The recorders capture this and the links outlive the fixture, so they are replaced by
        // empty ones before the fixture goes; otherwise a later message could call into a
        // destroyed object. The record hooks and the server time offset are cleared for the same
        // reason: one test changes both.
        qv::HandlerLinks::Get() = qv::HandlerLinks();
        qv::RecordHooks::Set(qv::RecordHooks());
        qv::ServerTime::Reset();
        EngineTest::TearDown();
    }
    // Serialises the message and hands the bytes to the factory, so a handler is tested together
    // with its decoding. A failed ASSERT returns from this helper only; the calling test carries
    // on.
    template <class M>
    void Deliver(uint16_t id, const M& message) {
        auto body = qv::ProtoCodec::Serialize(message);
        ASSERT_TRUE(body.has_value());
        qv::PacketHandlerFactory::Process(id, *body);
    }
    std::vector<std::string> calls;
    // OK action of the latest box; each new box replaces it.
    std::function<void()> boxOk;
    int32_t code = 0;
};

TEST_F(HandlersTest, EveryHandlerOfThisSubsystemIsCreated) {
    // The failing id is streamed into the message, so a missing handler is named without a
    // separate test for each.
    for (uint16_t id : {1, 4, 10, 16, 19, 101, 102, 103, 104, 105, 106, 107}) {
        EXPECT_NE(qv::PacketHandlerFactory::Find(id), nullptr) << id;
    }
}

TEST_F(HandlersTest, LoginAnswersPerCode) {
    // One login answer and its effects. The code starts at 3 for each case, so a codeAfter of 3
    // with no "code" line in calls means the setter was not used. PARAM_ERROR, for example, first
    // records the verify with code 3 and then "code 1", which shows that the code is set after the
    // callback.
    struct Case {
        P::LoginRep::ErrorCode errcode;
        bool withToken;
        const char* log;
        std::vector<std::string> calls;
        int32_t codeAfter;
    } cases[] = {
        {P::LoginRep::SUCCESS, true, "登陆成功，accid = 77, expiretime = 1234",
         {"verify true token code 3 accid 77", "sdk login u-1 hero"}, 3},
        {P::LoginRep::PARAM_ERROR, false, "登陆失败，参数错误", {"verify false none code 3 accid 0", "code 1"}, 1},
        {P::LoginRep::PASSWORD_ERROR, false, "登陆失败，密码错误", {"verify false none code 3 accid 0", "code 2"}, 2},
        {P::LoginRep::FIRSTCREATE_ERROR, false, "登陆失败，账号首创", {"verify false none code 3 accid 0", "code 4"}, 4},
        {P::LoginRep::NUMLIMIT_ERROR, false, "登陆失败，数量限制", {"verify false none code 3 accid 0", "code 6"}, 6},
        {P::LoginRep::UNKNOWN_ERROR, false, "登陆失败，未知错误", {"verify false none code 3 accid 0"}, 3},
        // A success without a token is taken as an unknown error.
        {P::LoginRep::SUCCESS, false, "登陆失败，未知错误", {"verify false none code 3 accid 0"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // All cases share one fixture, so what the previous one left must go: the first stores
        // accid 77, while the failing ones expect "accid 0" in their verify line.
        calls.clear();
        log.Clear();
        code = 3;
        qv::Player::Self().SetAccid(0);
        P::LoginRep rep;
        rep.set_errcode(c.errcode);
        rep.set_userid("u-1");
        rep.set_username("hero");
        rep.set_usertoken("very-secret-user-token");
        // mutable_token() creates the submessage even if no field is set afterwards, so it may be
        // called only where a token should be present.
        if (c.withToken) {
            rep.mutable_token()->set_accid(77);
            rep.mutable_token()->set_accname("hero-acc");
            rep.mutable_token()->set_expirytime(1234);
        }
        Deliver(P::LOGIN_REP, rep);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(code, c.codeAfter);
        // The user token is set in every case, so successes and failures alike must keep it out of
        // the log.
        EXPECT_FALSE(log.Contains("very-secret-user-token"));
        if (c.withToken) {
            EXPECT_EQ(qv::Player::Self().Accname(), "hero-acc");
        }
    }
}

// Success and refusal take separate paths: success enters with the new role id and then tells the
// SDK, while a refusal shows a box, ends the wait and does neither.
TEST_F(HandlersTest, RoleCreationSuccessEntersAndRefusalShowsOneBoxAndEndsTheWait) {
    P::CreateRoleRep ok;
    ok.set_errcode(P::CreateRoleRep::SUCCESS);
    ok.set_roleid(42);
    ok.set_nickname("Neo");
    ok.set_create_time(900);
    Deliver(P::CREATEROLE_REP, ok);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter 42", "sdk role 42 Neo 900"}));
    EXPECT_TRUE(log.Contains("创建角色成功"));

    struct Case {
        P::CreateRoleRep::ErrorCode errcode;
        int hint;
        const char* log;
    } cases[] = {{P::CreateRoleRep::PARAM_ERROR, 42, "创建角色失败，参数错误"},
                 {P::CreateRoleRep::UNKNOWN_ERROR, 43, "创建角色失败，未知错误"}};
    for (const Case& c : cases) {
        calls.clear();
        P::CreateRoleRep refused;
        refused.set_errcode(c.errcode);
        Deliver(P::CREATEROLE_REP, refused);
        // The expected text is read from the language service by hint number, so rewording the
        // hint does not break the test.
        const std::string text = qv::LanguageService::Instance().GetFromFileWithParam(qv::TextType::HINT, c.hint, {});
        EXPECT_EQ(calls, (std::vector<std::string>{"box " + text + " unique", "wait ended 0"})) << c.hint;
        EXPECT_TRUE(log.Contains(c.log));
        ASSERT_TRUE(boxOk);
        // Pressing OK must close the box through the link, which adds "box closed" as the last
        // entry.
        boxOk();
        EXPECT_EQ(calls.back(), "box closed");
    }
}

TEST_F(HandlersTest, LogoutReasonsAreLoggedAndEachEndsTheGame) {
    const char* lines[] = {"退出游戏成功", "您已被踢出游戏，请重新登陆", "该账号已在其它地方登陆，请重新登陆", "服务器关闭",
                           "退出游戏，未知原因"};
    // The reason doubles as the index into lines, so the array must stay in enumeration order.
    // Reason 4 is the unknown one, and it still ends the game.
    for (int reason = 0; reason <= 4; ++reason) {
        calls.clear();
        P::LogoutNtf ntf;
        ntf.set_reason(static_cast<P::LogoutNtf::Reason>(reason));
        Deliver(P::LOGOUT_NTF, ntf);
        EXPECT_TRUE(log.Contains(lines[reason]));
        EXPECT_EQ(calls, std::vector<std::string>{"logout " + std::to_string(reason)});
    }
    // A reason outside the enumeration does not decode: logged by the codec, no logout.
    calls.clear();
    // In protobuf wire format 0x08 is field 1 as a varint and 0x09 its value, 9, which is beyond
    // the 0 to 4 sent by the loop.
    const std::vector<uint8_t> raw = {0x08, 0x09};
    qv::PacketHandlerFactory::Process(P::LOGOUT_NTF, raw);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Protobuf deserialize error "));
}

TEST_F(HandlersTest, PushesReachTheRecordsAndTheScripts) {
    std::vector<uint8_t> scriptPayload;
    qv::RecordHooks hooks;
    // The span only views the bytes, so the hook copies them for the checks made after Deliver
    // returns.
    hooks.rpcOnCallScript = [&](std::span<const uint8_t> bytes) { scriptPayload.assign(bytes.begin(), bytes.end()); };
    qv::RecordHooks::Set(hooks);

    P::PlayerBaseInfoSync base;
    base.set_id(7);
    base.set_role(2);
    base.set_nickname("Neo");
    base.set_autograph("hi");
    base.set_createtime(555);
    Deliver(P::PLAYER_BASEINFO_SYNC, base);
    qv::Player& self = qv::Player::Self();
    EXPECT_EQ(self.Id(), 7u);
    EXPECT_EQ(self.Role(), 2u);
    EXPECT_EQ(self.AutoGraph(), "hi");
    EXPECT_TRUE(log.Contains("【玩家】基础信息同步，角色ID = 7，职业 = 2, 昵称 = Neo，创建时间 = 555"));
    // The base info push also reports the player to the SDK with the creation time, and causes no
    // other recorded call.
    EXPECT_EQ(calls, std::vector<std::string>{"sdk player 555"});

    P::PlayerVarsSync vars;
    // Key 9 comes twice in one push: the later value wins, so 5 is read back and not 1. The -2
    // checks that values keep their sign.
    for (auto [k, v] : {std::pair<uint64_t, int64_t>{9, 1}, {9, 5}, {10, -2}}) {
        auto* var = vars.add_vars();
        var->set_key(k);
        var->set_value(v);
    }
    Deliver(P::PLAYER_VARS_SYNC, vars);
    // GetVar takes the upper and lower 32 bits of the key separately; key 9 fits in the lower
    // half, so the first argument is 0.
    EXPECT_EQ(self.GetVars().GetVar(0, 9), 5);
    EXPECT_EQ(self.GetVars().GetVar(0, 10), -2);

    P::PlayerValuesSync values;
    auto* value = values.add_values();
    value->set_key(2);
    value->set_value(300);
    Deliver(P::PLAYER_VALUES_SYNC, values);
    EXPECT_EQ(self.GetValues().GetValue(2), 300);

    P::GuildBaseInfoSync guild;
    guild.set_id(11);
    guild.set_name("Order");
    guild.set_declaration("We stand");
    guild.set_joinlimit(20);
    guild.set_needapprove(1);
    guild.set_flag(5);
    Deliver(P::GUILD_BASEINFO_SYNC, guild);
    EXPECT_EQ(qv::Guild::Self().id(), 11u);
    EXPECT_EQ(qv::Guild::Self().name(), "Order");
    // The level was never set in the message, so the log shows the default 0.
    EXPECT_TRUE(log.Contains("【公会】基础信息同步，公会ID = 11，等级 = 0, 昵称 = Order"));

    P::GuildVarsSync guildVars;
    auto* gv = guildVars.add_vars();
    // Upper half 1, lower half 3: the var is read back below as GetVar(1, 3).
    gv->set_key((uint64_t{1} << 32) | 3);
    gv->set_value(8);
    Deliver(P::GUILD_VARS_SYNC, guildVars);
    EXPECT_EQ(qv::Guild::Self().GetVars().GetVar(1, 3), 8);

    P::GuildValuesSync guildValues;
    auto* gval = guildValues.add_values();
    gval->set_key(4);
    gval->set_value(12);
    Deliver(P::GUILD_VALUES_SYNC, guildValues);
    EXPECT_EQ(qv::Guild::Self().GetValues().GetValue(4), 12);

    P::ScriptCallNtf call;
    // The explicit length 3 is needed because the payload holds a zero byte; built from the bare
    // literal, the string would end after the first byte.
    call.set_buff(std::string("\x01\x00\x02", 3));
    Deliver(P::SCRIPTCALL_NTF, call);
    EXPECT_EQ(scriptPayload, (std::vector<uint8_t>{1, 0, 2}));
    // Without a payload nothing reaches the scripts.
    scriptPayload.clear();
    Deliver(P::SCRIPTCALL_NTF, P::ScriptCallNtf());
    EXPECT_TRUE(scriptPayload.empty());

    P::ServerTimeSync time;
    // The server is put 60000 ms ahead of the device, so that is the expected UTC offset. The
    // check leaves 50 ms for the device clock being read at another moment.
    time.set_time(static_cast<int64_t>(qv::ServerTime::DeviceUtcMs()) + 60000);
    time.set_local_time(static_cast<int64_t>(qv::ServerTime::DeviceLocalMs()));
    Deliver(P::SERVERTIME_SYNC, time);
    EXPECT_NEAR(static_cast<double>(qv::ServerTime::UtcOffsetMs), 60000, 50);

    // The ping answer is not decoded: even garbage changes nothing and logs nothing.
    log.Clear();
    // Each byte has its continuation bit set, so this is an unfinished varint. A handler that
    // tried to decode it would fail and log, as the bad logout reason does.
    const std::vector<uint8_t> garbage = {0xff, 0xff, 0xff};
    qv::PacketHandlerFactory::Process(P::CLIENT_PING, garbage);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
