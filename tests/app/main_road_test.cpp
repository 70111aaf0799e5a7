// The whole client in process on the sample package, with the manual clock, against the local
// file server over the sample file-server tree and the local login and game servers: the demo's
// player walks the main road (privacy window, boxes, enter on the login panel) as in the demo,
// and the tests read what each server received. A first file-server base URL that refuses, a
// bundle transfer cut and the runtime torn down as in a crash, the next start resuming the patch;
// the login through both servers and the queue to the role's entry; a dropped link with a kept
// request unacknowledged; a kick that returns to the launcher and a second road without a
// download; the game after the entry, the server's notice up with its "OK" centred in its
// button, against its reference picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientSetup.h"
#include "app/DemoDriver.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "foundation/Client.h"
#include "foundation/LanguageService.h"
#include "foundation/TextType.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "login/LoginManager.h"
#include "login/LoginRecord.h"
#include "login/UI_Login_Panel_Update.h"
#include "net/Net.h"
#include "net/NetSettings.h"
#include "net/Player.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"
#include "platform/DeviceStandIn.h"
#include "tests/app/InProcessClient.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/PatchCache.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/ReferencePicture.h"
#include "tools/qvserver/ProtocolServer.h"
#include "ui/UI_MessageBox_Update.h"

namespace {

namespace P = Packet;
using qvdemo::DemoDriver;
using qvserver::ProtocolServer;

const std::string kPatch = "/qv_main/assets/Linux/";
const std::string kCut = "patch_extra.vanta3d";
const std::string kEnteredLine = "[script] EnterGame.Enter(true)";

class MainRoadTest : public qvtest::InProcessClientTest {
protected:
    void SetUp() override {
        InProcessClientTest::SetUp();
        auto config = nlohmann::json::parse(*qvtest::ReadWhole(tempDir + "/package/Resources/ClientConfig.json"));
        auto key = qv::NetSettings::ParseHexKey(config["NetCipherKey"].get<std::string>());
        ASSERT_TRUE(key);
        qvserver::ServerScript script;
        script.token.set_accid(10001);
        script.token.set_expirytime(4102444800000ULL);
        P::ListRoleRep::RoleInfo hero;
        hero.set_id(1000);
        hero.set_nickname("Hero");
        hero.set_role(1);
        script.roles.push_back(hero);
        // The values qvserver gives the demo's role: level 12 (key 5) among them.
        script.values = {{1, 100}, {2, 5000}, {5, 12}, {17, 1}};
        script.queue = {2, 1};
        script.queuedLogins = 1;
        login = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Login, *key, script);
        game = std::make_unique<ProtocolServer>(ProtocolServer::Kind::Game, *key, script);
        ASSERT_TRUE(login->Start());
        ASSERT_TRUE(game->Start());
        server->AddJsonSubstitution("127.0.0.1:4000", "127.0.0.1:" + std::to_string(login->port()));
        server->AddJsonSubstitution("127.0.0.1:5000", "127.0.0.1:" + std::to_string(game->port()));
        // A port that nobody listens on any more: connections to it are refused.
        qvserver::FileServer gone(filesDir);
        ASSERT_TRUE(gone.Start());
        refusing = gone.BaseUrl();
        gone.Stop();
        StartClient();
    }
    void StopServers() override {
        if (login) login->Stop();
        if (game) game->Stop();
    }

    // A client start as qvclient makes it, the refusing file server first.
    void StartClient() { InProcessClientTest::StartClient(refusing + ";" + server->BaseUrl()); }
    // The process goes as in a crash: no quit, no save, transfers and links dropped; the data
    // folder stays.
    void Crash() {
        engine::WebRequest::AbortAll();
        qv::Net::Instance().Close();
        engine::Runtime::Shutdown();
        device.reset();
        engine::Runtime::Initialize();
        engine::Application::SetPersistentDataPath(tempDir + "/persistent");
        engine::Application::SetPackagePath(tempDir + "/package");
    }

    bool WalkTheRoad(int roads = 1) {
        return Walk([&] { return driver->roadsDone() >= roads; });
    }

    // What a server received, pings left out.
    static std::vector<qvserver::ReceivedPacket> Messages(const ProtocolServer& s) {
        std::vector<qvserver::ReceivedPacket> out;
        for (const auto& r : s.Received()) {
            if (r.id != P::CLIENT_PING) out.push_back(r);
        }
        return out;
    }
    static std::vector<uint16_t> Ids(const std::vector<qvserver::ReceivedPacket>& packets) {
        std::vector<uint16_t> out;
        for (const auto& p : packets) out.push_back(p.id);
        return out;
    }
    static std::vector<qvserver::ReceivedPacket> Of(const ProtocolServer& s, uint16_t id) {
        std::vector<qvserver::ReceivedPacket> out;
        for (const auto& r : s.Received()) {
            if (r.id == id) out.push_back(r);
        }
        return out;
    }
    // GETs of bundles and file lists of the patch folder.
    int PatchFetches() const {
        int n = 0;
        for (const auto& r : server->RequestLog()) n += r.method == "GET" && r.path.rfind(kPatch, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> DemoLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            if (line.rfind("[demo] ", 0) == 0 && line.find("taps") == std::string::npos) out.push_back(line);
        }
        return out;
    }
    // The open message box whose content is the text, or null.
    static qv::UI_MessageBox_Update* BoxSaying(const std::string& text) {
        for (auto* box : engine::GameObject::FindObjectsOfType<qv::UI_MessageBox_Update>()) {
            if (box->isActiveAndEnabled() && box->text_content && box->text_content->text() == text) return box;
        }
        return nullptr;
    }

    std::unique_ptr<ProtocolServer> login, game;
    std::string refusing;
};

TEST_F(MainRoadTest, CutPatchResumesAfterACrashAndTheRoadEntersTheRole) {
    server->SetFault(kPatch + kCut, qvserver::FileFault::Gated());
    ASSERT_TRUE(Walk([&] { return server->Hits(kPatch + kCut) == 1; }));
    // The refusing base URL was tried first; the chain went on with the one that answered.
    ASSERT_TRUE(qv::LaunchManager::Instance().downloader);
    EXPECT_EQ(qv::LaunchManager::Instance().downloader->baseUrls(),
              (std::vector<std::string>{server->BaseUrl(), refusing}));
    EXPECT_EQ(qv::Client::Version(), "1.0.0.1");
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::GetInst();
    ASSERT_NE(module, nullptr);
    const std::string cache = module->DPath_Url_WithPlatformNameWithBackSlant();
    auto stagedOnDisk = [&] {
        std::set<std::string> names;
        if (auto text = qvtest::ReadWhole(cache + "PatchStaging/FileList_verify.json")) {
            const auto records = nlohmann::json::parse(*text, nullptr, false);
            if (records.is_object()) {
                for (const auto& [name, entry] : records.items()) names.insert(name);
            }
        }
        return names;
    };
    // The small bundles of the phase come in; part of the held one's body arrives, then the
    // process goes.
    ASSERT_TRUE(Walk([&] { return stagedOnDisk().contains("lua.vanta3d"); }));
    server->ReleaseGate(kPatch + kCut, 512);
    for (int i = 0; i < 30; ++i) {
        Tick(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::set<std::string> staged = stagedOnDisk();
    EXPECT_FALSE(staged.contains(kCut));
    std::map<std::string, int> hitsBefore;
    for (const auto& name : staged) hitsBefore[name] = server->Hits(kPatch + name);
    const int cutHits = server->Hits(kPatch + kCut);
    Crash();
    server->ClearFaults();
    log.Clear();

    StartClient();
    ASSERT_TRUE(WalkTheRoad());
    for (const auto& [name, hits] : hitsBefore) {
        // The version bundle is fetched again as the client version file of the patch check.
        if (name == "lua_config_client.vanta3d") continue;
        EXPECT_EQ(server->Hits(kPatch + name), hits) << name << " was fetched again";
    }
    EXPECT_EQ(server->Hits(kPatch + kCut), cutHits + 1);
    EXPECT_TRUE(log.Contains("[PatchStaging]the patch is committed"));
    EXPECT_EQ(qv::Client::Version(), "1.0.3.0");

    // The stages as the player saw them.
    const std::vector<std::string> lines = DemoLines();
    auto shown = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(shown("[demo] logo shown; update screen: ConnectServer"));
    EXPECT_TRUE(
        shown("[demo] launch: group \"main\" from " + server->BaseUrl() + " (folder qv_main, 1 server listed)"));
    const auto patch = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.rfind("[demo] patch: ", 0) == 0; });
    ASSERT_NE(patch, lines.end());
    EXPECT_NE(patch->find(" bundles, "), std::string::npos) << *patch;
    EXPECT_NE(patch->find(" MiB, verified and committed; client 1.0.3.0"), std::string::npos) << *patch;
    EXPECT_TRUE(shown("[demo] scripts started (Game.OnInitOK)"));
    EXPECT_TRUE(shown("[demo] login panel: server 1 \"Sample\" recommended; SDK login user-1"));
    EXPECT_TRUE(shown("[demo] login server 127.0.0.1:" + std::to_string(login->port()) +
                      " verified; game server 127.0.0.1:" + std::to_string(game->port()) + " verified"));
    EXPECT_TRUE(shown("[demo] queue: 2, 1, ready"));
    EXPECT_TRUE(shown("[demo] role 1000 \"Hero\" entered; EnterGame.Enter(true)"));
    std::vector<std::string> screens;
    for (const auto& line : lines) {
        if (line.rfind("[demo] update screen: ", 0) == 0) screens.push_back(line.substr(22, line.find(' ', 22) - 22));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"ConnectServer", "ResTryUpdate", "ResUpdating", "LoadResource"}));

    // What each server received, in order.
    const auto logins = Messages(*login);
    ASSERT_EQ(Ids(logins), std::vector<uint16_t>{P::LOGIN_REQ});
    auto loginReq = qv::ProtoCodec::Deserialize<P::LoginReq>(logins[0].body);
    ASSERT_TRUE(loginReq);
    EXPECT_EQ(loginReq->account(), "undefined");
    EXPECT_EQ(loginReq->zone(), 1);
    EXPECT_EQ(loginReq->mode(), P::LoginReq::MODE_LOGIN_REGISTER);
    const auto sdkAnswer = nlohmann::json::parse(loginReq->password(), nullptr, false);
    ASSERT_TRUE(sdkAnswer.is_object()) << "the SDK's answer goes as the password";
    EXPECT_EQ(sdkAnswer.value("id", ""), "user-1");

    const auto games = Messages(*game);
    EXPECT_EQ(Ids(games), (std::vector<uint16_t>{P::TOKEN_LOGIN_REQ, P::QUEUEINFO_REQ, P::QUEUEINFO_REQ,
                                                 P::LISTROLE_REQ, P::ENTERROLE_REQ}));
    ASSERT_GE(games.size(), 5u);
    auto token = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(games[0].body);
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isfirst());
    EXPECT_EQ(token->token().accid(), 10001u);
    EXPECT_EQ(token->token().signature(), "sig-undefined");
    auto enter = qv::ProtoCodec::Deserialize<P::EnterRoleReq>(games[4].body);
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->roleid(), 1000u);

    // What the client keeps of it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastServer", 0), 1);
    EXPECT_EQ(qv::LoginRecord::GetAll(), (std::vector<qv::LoginRecord::Data>{{1, 1}}));
    EXPECT_EQ(qv::Player::Self().Id(), 1000u);
    EXPECT_EQ(log.Count(kEnteredLine), 1u);

    // The role's login as reported to the channel SDK: the role the server sent before its
    // entry reply.
    std::vector<nlohmann::json> entries;
    for (const auto& call : device->calls()) {
        if (call.method != "SubmitGameData" || call.args.empty()) continue;
        auto bag = nlohmann::json::parse(call.args[0], nullptr, false);
        if (bag.is_object() && bag.value("data_type", "") == "1") entries.push_back(bag);
    }
    ASSERT_EQ(entries.size(), 1u) << "one role-login report";
    auto field = [&](const char* key) {
        const auto it = entries[0].find(key);
        return it != entries[0].end() && it->is_string() ? it->get<std::string>() : std::string("<none>");
    };
    EXPECT_EQ(field("role_id"), "1000");
    EXPECT_EQ(field("role_name"), "Hero");
    EXPECT_EQ(field("role_level"), "12");
    EXPECT_EQ(field("role_create_time"), "1767225600");
    EXPECT_EQ(field("server_id"), "1");
    // In the game the login screen is gone: its panel closes once it has been torn down.
    Tick();
    ASSERT_NE(qv::LoginManager::Instance(), nullptr);
    EXPECT_EQ(qv::LoginManager::Instance()->loginPanel(), nullptr);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<qv::UI_Login_Panel_Update>().empty());
    // The SDK's session never reaches the log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("session-"), std::string::npos) << line;
}

// A re-download asked for while the download step runs replaces the connect task's routine;
// the rest of the road still follows it, and the login panel opens once.
TEST_F(MainRoadTest, TheServerNoticeAfterTheEntryLooksAsItsReference) {
    // The game as the demo's picture after the entry shows it, once the town's typewriter behind
    // the notice has written its line.
    ASSERT_TRUE(Walk([&] { return driver->RoadDone() && log.Contains("[sample] typewriter finished"); }));
    Tick();
    qvtest::ExpectScreenMatchesReference(std::string(QV_TEST_DATA_DIR) + "/reference", "server_notice");
}

TEST_F(MainRoadTest, AReDownloadOnTheWayStillOpensTheLoginPanelOnce) {
    qv::ResourceUpdateModule* module = nullptr;
    ASSERT_TRUE(Walk([&] {
        module = qv::ResourceUpdateModule::GetInst();
        qv::UI_ResUpdate_Panel_Update* screen = module ? module->updatePanel() : nullptr;
        return screen && screen->CurState() == qv::UIResUpdateStateEnum::ResTryUpdate;
    }));
    module->ReDownload();
    ASSERT_TRUE(WalkTheRoad());
    EXPECT_EQ(log.Count("[demo] login panel: "), 1u);
    EXPECT_EQ(log.Count(kEnteredLine), 1u);
}

TEST_F(MainRoadTest, DroppedLinkRelogsAndResendsTheKeptRequestOnce) {
    ASSERT_TRUE(WalkTheRoad());
    ASSERT_TRUE(Walk([&] { return qv::Net::Instance().retransQueue().empty(); }));
    const size_t tokens = Of(*game, P::TOKEN_LOGIN_REQ).size();
    const int connections = game->Accepted();
    // The game server drops the link; before the client has noticed, a kept request goes into
    // it and is lost.
    game->DropConnections();
    const std::string payload = "kept-call";
    qv::Player::Self().GetLua().CallServerScript(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    EXPECT_EQ(qv::Net::Instance().retransQueue().size(), 1u);

    ASSERT_TRUE(Walk([&] { return !Of(*game, P::SCRIPTCALL_NTF).empty(); }));
    const auto tokenReqs = Of(*game, P::TOKEN_LOGIN_REQ);
    ASSERT_EQ(tokenReqs.size(), tokens + 1);
    auto restore = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(tokenReqs.back().body);
    ASSERT_TRUE(restore);
    EXPECT_FALSE(restore->isfirst());
    EXPECT_EQ(tokenReqs.back().seq, 1);
    EXPECT_GT(tokenReqs.back().connection, connections) << "on a new connection";
    // The lost call came again on the new connection, after the restore, and the server's
    // acknowledgement empties the client's keep.
    const auto calls = Of(*game, P::SCRIPTCALL_NTF);
    EXPECT_EQ(calls.front().connection, tokenReqs.back().connection);
    auto call = qv::ProtoCodec::Deserialize<P::ScriptCallNtf>(calls.front().body);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->buff(), payload);
    ASSERT_TRUE(Walk([&] { return qv::Net::Instance().retransQueue().empty(); }));
    for (int i = 0; i < 120; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Of(*game, P::SCRIPTCALL_NTF).size(), 1u) << "resent once";
    EXPECT_EQ(Of(*login, P::LOGIN_REQ).size(), 1u) << "a restore asks no new login";
}

TEST_F(MainRoadTest, KickShowsItsBoxWhoseOkLeadsToASecondRoadWithoutADownload) {
    ASSERT_TRUE(WalkTheRoad());
    const int fetches = PatchFetches();
    P::LogoutNtf kick;
    kick.set_reason(P::LogoutNtf::LOGOUT_KICKOUT);
    game->Push(P::LOGOUT_NTF, kick);
    const std::string text = qv::LanguageService::Instance().GetFromFile(qv::TextType::HINT, 15);
    ASSERT_FALSE(text.empty());
    // The box is up before the player presses its OK.
    ASSERT_TRUE(Walk([&] { return BoxSaying(text) != nullptr; }));
    ASSERT_TRUE(WalkTheRoad(2));

    EXPECT_TRUE(log.Contains("[demo] taps OK of the box \"" + text + "\""));
    EXPECT_EQ(log.Count(kEnteredLine), 2u);
    EXPECT_EQ(PatchFetches(), fetches) << "the second road downloads nothing";
    const auto tokens = Of(*game, P::TOKEN_LOGIN_REQ);
    ASSERT_EQ(tokens.size(), 2u);
    auto again = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(tokens[1].body);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isfirst()) << "a new login after the kick";
    EXPECT_EQ(Of(*login, P::LOGIN_REQ).size(), 2u);
    EXPECT_EQ(Of(*game, P::ENTERROLE_REQ).size(), 2u);
    // Only the first login was queued.
    EXPECT_EQ(Of(*game, P::QUEUEINFO_REQ).size(), 2u);
    EXPECT_TRUE(log.Contains("[demo] queue: none, ready"));
}

TEST_F(MainRoadTest, AStageThatDoesNotArriveEndsTheRunNamingIt) {
    game->Stop();  // the login server hands out a game server that is gone
    ASSERT_TRUE(Walk([] { return engine::Application::quitRequested(); }));
    EXPECT_EQ(engine::Application::exitCode(), 1);
    EXPECT_EQ(driver->stage(), DemoDriver::Stage::Verified);
    EXPECT_FALSE(driver->RoadDone());
    EXPECT_TRUE(log.Contains("[demo] the stage \"login and game server verification\" did not arrive within " +
                             std::to_string(DemoDriver::FrameLimit(DemoDriver::Stage::Verified)) + " frames"));
    EXPECT_GE(Of(*login, P::LOGIN_REQ).size(), 1u) << "the login server was reached";
}

}  // namespace
