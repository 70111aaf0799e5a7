// Login-road tests: an engine runtime with the manual clock, the link opening stand-in
// clients (tests/net/NetTestSupport.h), the login manager and the road's message handlers, a
// hint table whose texts are "hint <id>", and recording message-box and panel-factory slots
// (boxes get handles 1, 2, ... and their withdrawals are kept; a requested queue panel arrives
// when the test hands it over).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "foundation/Util.h"
#include "frame/FrameLinks.h"
#include "frame/LuaBehaviour.h"
#include "login/LoginHandlers.h"
#include "login/LoginManager.h"
#include "login/LoginQueueManager.h"
#include "login/LoginRecord.h"
#include "login/LoginSetup.h"
#include "login/ProcessGameEnter.h"
#include "login/ProcessRelogin.h"
#include "login/RoleController.h"
#include "net/MessageHandlers.h"
#include "net/Net.h"
#include "net/ProtoCodec.h"
#include "net/RecordHooks.h"
#include "net/proto/Packet.pb.h"
#include "tests/net/NetTestSupport.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace logintest {

namespace P = Packet;
using qv::LoginManager;
using V = qv::LoginManager::ErrorCodeVerify;

// A test drives the road from both ends. It calls the manager, steps frames until the expected
// packet shows in SentOf, and answers through the Reply helpers, which deliver on the newest
// client. The slots filled in SetUp write into the fields at the end of the class, so a test reads
// what the road asked for instead of seeing real boxes and panels.
class LoginRoadTest : public qvtest::EngineTest {
protected:
    // The frame slots are filled before the login code is registered and before the manager
    // exists, so nothing on the road meets an empty slot. The zone and the addresses come last; a
    // test that wants other values overwrites them before it calls Login.
    void SetUp() override {
        EngineTest::SetUp();
        nettest::WriteClientConfig();
        engine::PlayerPrefs::Reset();
        qv::LoginRecord::Reset();
        clients = std::make_unique<nettest::FakeClients>();
        // The outcomes are copied when a client is set up, not when the test starts. A test can
        // therefore change `outcomes` between two connections, and the next client follows the new
        // list.
        clients->setup = [this](nettest::FakeTcpClient& c) { c.outcomes.assign(outcomes.begin(), outcomes.end()); };
        // Answers for the hint table alone and gives nullopt for any other path. The JSON holds
        // two parallel arrays, where position n of "id" belongs to position n of "string": id 9 is
        // second in the first array and "hint 9" second in the other.
        qv::LanguageService::links().loadStringFile =
            [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
            if (path != "string/StringConfig_Hint") return std::nullopt;
            std::string ids, texts;
            // A hint the road shows has to be listed here, or its box will not carry the text
            // "hint <id>" that BoxTexts is compared with. Hint 39 has a {0}, the place where a
            // formatted text puts its argument.
            for (int id : {1, 9, 10, 11, 12, 13, 15, 32, 33, 38, 39, 40, 42, 43, 45}) {
                ids += (ids.empty() ? "" : ",") + std::to_string(id);
                // The std::string around the first part is needed: the conditional yields a plain
                // character pointer, and adding a string literal to that would not compile. The
                // comma goes in front of each entry but the first, so the list has no trailing
                // comma.
                texts += std::string(texts.empty() ? "" : ",") + "\"hint " + std::to_string(id) +
                         (id == 39 ? " {0}" : "") + "\"";
            }
            std::string json = "{\"id\":[" + ids + "],\"string\":[" + texts + "]}";
            return std::vector<uint8_t>(json.begin(), json.end());
        };
        qv::FrameLinks& links = qv::FrameLinks::Get();
        // Boxes shown without a handle land in the same list as those with one. A plain box
        // followed by a handled one gives two entries in `boxes` but one in `boxHandles`, so the
        // two lists must not be read by the same index.
        links.showMessageBox = [this](qv::MessageBoxRequest box) { boxes.push_back(std::move(box)); };
        links.closeMessageBox = [this] { ++boxCloses; };
        links.showHandledMessageBox = [this](qv::MessageBoxRequest box) {
            boxes.push_back(std::move(box));
            // The counter is raised before it is stored, so the first handle is 1 and 0 is not
            // handed out as a handle.
            boxHandles.push_back(++lastBoxHandle);
            return lastBoxHandle;
        };
        links.withdrawMessageBox = [this](uint64_t handle) { withdrawnBoxes.push_back(handle); };
        // The callback is stored and not called, which leaves the road waiting as it would during
        // a slow load. ArrivePanel later completes the oldest request. The path and the local flag
        // of one request share an index, while `pendingPanels` shrinks with each arrival.
        links.createPanel = [this](const std::string& path, std::function<void(engine::GameObject*)> done, bool local) {
            panelRequests.push_back(path);
            panelLocal.push_back(local);
            pendingPanels.push_back(std::move(done));
        };
        // A close on this road has to ask for the panel to be kept; one that does not fails the
        // test but still destroys the object. No real panel factory stands behind the slot, so the
        // object must be destroyed here.
        links.closePanel = [this](engine::GameObject* go, bool keep) {
            ++panelCloses;
            EXPECT_TRUE(keep);
            engine::Object::Destroy(go);
        };
        qv::RegisterLoginWithFrame();
        // The loop does nothing with the pointers. The list is there to construct one handler for
        // each message the road answers, and a message without its handler here would not reach
        // the login code.
        for (qv::PacketHandler* h : std::initializer_list<qv::PacketHandler*>{
                 new qv::PacketHandlerLoginRep(), new qv::PacketHandlerLogoutNtf(),
                 new qv::PacketHandlerCreateRoleRep(), new qv::PacketHandlerClientPingRep(),
                 new qv::PacketHandlerTokenLoginRep(), new qv::PacketHandlerListRoleRep(),
                 new qv::PacketHandlerRemoveRoleRep(), new qv::PacketHandlerEnterRoleRep(),
                 new qv::PacketHandlerGameReadyNtf(), new qv::PacketHandlerQueueInfoSync()}) {
            (void)h;  // the handler table owns them
        }
        // The journal is static and outlives a single test, so entries of the previous test would
        // still be there without this.
        Journal().clear();
        // Writes a call as "Module.Function(args)". A boolean is spelled out, any other argument
        // becomes "?", and nothing separates them: true followed by a string reads "(true?)". The
        // empty but present result tells the caller that the script answered, where nullopt would
        // not.
        qv::Util::SetScriptCaller(
            [](const std::string& module, const std::string& function,
               std::span<const engine::lua::LuaValue> args) -> std::optional<engine::lua::LuaValues> {
                std::string call = module + "." + function + "(";
                for (const auto& a : args) call += a.IsBool() ? (a.AsBool() ? "true" : "false") : "?";
                Journal().push_back(call + ")");
                return engine::lua::LuaValues{};
            });
        qv::RecordHooks hooks;
        // The player notice goes into the same journal as the script calls, so a test can check
        // the order between the two kinds.
        hooks.playerOnLogin = [](qv::LuaPlayer&) { Journal().push_back("Player.OnLogin"); };
        qv::RecordHooks::Set(hooks);
        manager = engine::GameObject::Create("LoginManager")->AddComponent<LoginManager>();
        qv::Client::Zone = 7;
        qv::Client::LoginUrls = {"10.0.0.1:7001"};
        qv::Client::GameUrls = {"10.0.0.2:7101"};
    }
    void TearDown() override {
        qv::Util::SetScriptCaller(nullptr);
        qv::RecordHooks::Set({});
        qv::Net::Instance().Close();
        clients.reset();
        qv::LoginRecord::Reset();
        engine::PlayerPrefs::Reset();
        EngineTest::TearDown();
    }

    // Script calls ("EnterGame.Enter(true)") and player notices, in order.
    static std::vector<std::string>& Journal() {
        // Static so that the lambdas in SetUp that capture nothing can reach it without a fixture
        // object.
        static std::vector<std::string> journal;
        return journal;
    }
    qv::Net& net() { return qv::Net::Instance(); }
    // Log lines that are exactly the text.
    size_t Lines(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.Lines()) n += line == text ? 1 : 0;
        return n;
    }
    // Needs a client to exist already: call it only after the road has opened a link.
    nettest::FakeTcpClient& client() { return *clients->last; }

    // One message from the server on the current link, numbered after the previous one.
    void Reply(uint16_t id, const google::protobuf::Message& m, uint16_t ack = 0) {
        // A message that cannot be serialised is delivered with an empty body, so the failure
        // shows in how the road reacts and not here.
        ReplyRaw(id, qv::ProtoCodec::Serialize(m).value_or(std::vector<uint8_t>{}), ack);
    }
    void ReplyRaw(uint16_t id, std::vector<uint8_t> body, uint16_t ack = 0) {
        // The number is raised first, so with `serverSeq` at 0 the first packet carries 1. A new
        // link counts from 1 again, and a test that moves to one has to set `serverSeq` back to 0,
        // as LoginToGameEntry does.
        client().Deliver(id, ++serverSeq, ack, std::move(body));
    }
    void LoginOk(uint64_t accid = 9001) {
        P::LoginRep rep;
        rep.set_errcode(P::LoginRep::SUCCESS);
        rep.mutable_token()->set_accid(accid);
        rep.mutable_token()->set_accname("ana");
        Reply(P::LOGIN_REP, rep);
    }
    void LoginRefused(P::LoginRep::ErrorCode code) {
        P::LoginRep rep;
        rep.set_errcode(code);
        Reply(P::LOGIN_REP, rep);
    }
    // Takes a plain number and casts it, so a caller is not tied to the named codes.
    void TokenReply(int code) {
        P::TokenLoginRep rep;
        rep.set_errcode(static_cast<P::TokenLoginRep::ErrorCode>(code));
        Reply(P::TOKEN_LOGIN_REP, rep);
    }
    // A body whose errcode is outside the enumeration (field 1 as a varint).
    void ReplyUnknownCode(uint16_t id, uint8_t code) { ReplyRaw(id, {0x08, code}); }
    void Ready() { Reply(P::GAMEREADY_NTF, P::GameReadyNtf()); }
    void Queue(int32_t n) {
        P::QueueInfoSync sync;
        sync.set_waitnum(n);
        Reply(P::QUEUEINFO_SYNC, sync);
    }
    // Each id gets the nickname "r<id>", so {5, 6} lists "r5" and "r6". An empty list stands for
    // an account without roles.
    void Roles(std::vector<uint64_t> ids, P::ListRoleRep::ErrorCode code = P::ListRoleRep::SUCCESS) {
        P::ListRoleRep rep;
        rep.set_errcode(code);
        for (uint64_t id : ids) {
            auto* r = rep.add_rolelist();
            r->set_id(id);
            r->set_nickname("r" + std::to_string(id));
        }
        Reply(P::LISTROLE_REP, rep);
    }
    void EnterReply(P::EnterRoleRep::ErrorCode code) {
        P::EnterRoleRep rep;
        rep.set_errcode(code);
        Reply(P::ENTERROLE_REP, rep);
    }

    // The ids of the packets the client sent on every link so far, in order.
    std::vector<uint16_t> SentIds() const {
        std::vector<uint16_t> out;
        // The packets are grouped by link, in the order of the clients. When two links are open at
        // the same time, the result is not the order in time across them.
        for (const auto& c : clients->all) {
            for (const auto& p : c->SentPackets()) out.push_back(p._head._id);
        }
        return out;
    }
    std::vector<qv::PacketData> SentOf(uint16_t id) const {
        std::vector<qv::PacketData> out;
        for (const auto& c : clients->all) {
            for (const auto& p : c->SentPackets()) {
                if (p._head._id == id) out.push_back(p);
            }
        }
        return out;
    }
    // "hint <id>" of each box shown, in order.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.content);
        return out;
    }
    void PressOk() {
        ASSERT_FALSE(boxes.empty());
        // The callback is copied out before it runs. It may show another box, and the push_back on
        // `boxes` could then move the element whose function is still running.
        auto ok = boxes.back().onOk;
        ok();
    }
    void PressCancel() {
        ASSERT_FALSE(boxes.empty());
        auto cancel = boxes.back().onCancel;
        // A box without a cancel action fails here instead of throwing on an empty function. The
        // assertion leaves this helper only; the test body goes on after it.
        ASSERT_TRUE(cancel);
        cancel();
    }
    int32_t Connecting() const {
        // A waiting panel that does not exist counts as 0, and the instance is not asked for in
        // that case.
        return qv::UI_Waiting_Panel_Manager::IsExist() ? qv::UI_Waiting_Panel_Manager::GetInstance().ConnectingCount()
                                                       : 0;
    }
    // Runs frames of `dt` seconds until the condition holds, at most `frames` frames.
    bool FramesUntil(const std::function<bool()>& condition, int frames = 200, double dt = 1.0 / 60.0) {
        // The condition is looked at before each frame and once more after the last, so one that
        // already holds costs no frame. The defaults allow 200 frames of 1/60 s, about 3.3 seconds
        // of engine time.
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Tick(dt);
        }
        return condition();
    }
    // Login() up to the game-entry step, with a login and a token verdict that succeed.
    void LoginToGameEntry() {
        // Both counts are taken before the login because SentOf covers every link of the test so
        // far. On a second call in one test the waits must look for one packet more than before,
        // or the packets of the first login would satisfy them at once.
        const size_t logins = SentOf(P::LOGIN_REQ).size();
        const size_t tokens = SentOf(P::TOKEN_LOGIN_REQ).size();
        manager->Account = "ana";
        manager->Password = "pw-Sesame-42";
        manager->Login();
        ASSERT_TRUE(FramesUntil([&] { return SentOf(P::LOGIN_REQ).size() > logins; }));
        LoginOk();
        ASSERT_TRUE(FramesUntil([&] { return SentOf(P::TOKEN_LOGIN_REQ).size() > tokens; }));
        // The token request goes out on the game link, which is a new one, so the reply has to
        // carry number 1 again.
        serverSeq = 0;
        TokenReply(P::TokenLoginRep::SUCCESS);
        ASSERT_TRUE(FramesUntil([&] { return manager->gameEnter() != nullptr; }));
    }
    // A queue panel as its template has it, built inactive so its references are set first.
    qv::UI_LoginQueue_Panel_Update* MakeQueuePanel(bool behaviourOnRoot = true) {
        auto* root = engine::GameObject::Create("UI_LoginQueue_Panel");
        root->SetActive(false);
        auto* text = engine::GameObject::Create("Text_Content");
        text->transform()->SetParent(root->transform());
        auto* button = engine::GameObject::Create("Button");
        button->transform()->SetParent(root->transform());
        auto* label = engine::GameObject::Create("Text_Btn");
        label->transform()->SetParent(button->transform());
        auto* panel = root->AddComponent<qv::UI_LoginQueue_Panel_Update>();
        panel->m_TextContent = text->AddComponent<engine::Text>();
        panel->m_Btn = button->AddComponent<engine::Button>();
        panel->m_TextBtn = label->AddComponent<engine::Text>();
        // Passing false leaves the script behaviour off, for cases about a panel that arrives
        // without it.
        if (behaviourOnRoot) root->AddComponent<qv::LuaBehaviour>();
        // Activation comes last because it wakes the components, which by then must find their
        // text and button references.
        root->SetActive(true);
        return panel;
    }
    // Hands the oldest requested panel its object.
    qv::UI_LoginQueue_Panel_Update* ArrivePanel(bool behaviourOnRoot = true) {
        // An EXPECT with an early return, because the fatal assertions cannot be used in a
        // function that returns a value. A caller gets null when nothing was requested.
        EXPECT_FALSE(pendingPanels.empty());
        if (pendingPanels.empty()) return nullptr;
        // The entry is taken out of the list before its callback runs, so a callback that requests
        // another panel can append to the list without disturbing this one.
        auto done = std::move(pendingPanels.front());
        pendingPanels.erase(pendingPanels.begin());
        auto* panel = MakeQueuePanel(behaviourOnRoot);
        done(panel->gameObject());
        return panel;
    }

    std::unique_ptr<nettest::FakeClients> clients;
    std::vector<nettest::FakeTcpClient::Outcome> outcomes;  // connect outcomes of every new client's attempts
    // Owned by its game object, not by the fixture.
    LoginManager* manager = nullptr;
    uint16_t serverSeq = 0;
    std::vector<qv::MessageBoxRequest> boxes;
    int boxCloses = 0;
    std::vector<uint64_t> boxHandles;  // of the boxes shown with a handle, in order
    uint64_t lastBoxHandle = 0;
    std::vector<uint64_t> withdrawnBoxes;
    std::vector<std::string> panelRequests;
    std::vector<bool> panelLocal;
    std::vector<std::function<void(engine::GameObject*)>> pendingPanels;
    int panelCloses = 0;
};

}  // namespace logintest
