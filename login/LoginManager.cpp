/*
 * Runs a login as coroutines on one manager object: a token from the login server, a check of that
 * token with the game server, then the heartbeat, the auto-relogin wait and the game-entry wait.
 * Message handlers feed it from the side by storing the token, raising the verdict events and
 * passing on queue and ready notices. A relogin verifies again and resends data, then a per-frame
 * watch looks out for replies still owed on the restored link. Coroutines test a Ref to the
 * manager after an await before touching members, and box buttons look the manager up when
 * pressed. The ways back stop the running steps before the launcher scene is loaded.
 */
#include "login/LoginManager.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/input/Input.h"
#include "engine/io/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "foundation/Client.h"
#include "foundation/ClientConfig.h"
#include "foundation/LanguageService.h"
#include "foundation/UtilityHelp.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "login/NoticeManager.h"
#include "login/ProcessGameEnter.h"
#include "login/ProcessRelogin.h"
#include "login/ProcessVerify.h"
#include "login/RoleController.h"
#include "login/ServerListConfig.h"
#include "login/UI_Login_Panel_Update.h"
#include "net/Net.h"
#include "net/NetUtil.h"
#include "net/Player.h"
#include "platform/SDKManager.h"
#include "resources/ResourceManager.h"
#include "ui/UI_Logo_Panel.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
namespace {

using Float = UI_Waiting_Panel_Manager::FloatType;
using StepError = VerifyStep::ErrorCode;

// A session slot needs reset(); the optional gives it one.
engine::Ref<LoginManager>& Slot() {
    // The slot starts as an empty optional, so the first call puts a null Ref in it. Callers get a
    // valid reference either way and only have to test the Ref itself.
    auto& slot = engine::SessionSlot<std::optional<engine::Ref<LoginManager>>>();
    if (!slot) slot.emplace();
    return *slot;
}

void Log(const std::string& line) { engine::Debug::Log(line); }

void ShowConnecting() { UI_Waiting_Panel_Manager::GetInstance().ShowUI(Float::NETCONNECTING); }
void HideConnecting() {
    // The IsExist test comes first so that hiding never calls GetInstance when there is no waiting
    // panel manager.
    if (UI_Waiting_Panel_Manager::IsExist()) UI_Waiting_Panel_Manager::GetInstance().HideUI(Float::NETCONNECTING);
}

void CloseBox() {
    if (const auto& close = FrameLinks::Get().closeMessageBox) close();
}

// A box of the road: the hint text, empty title and button texts, the OK icon, unique by
// content and stacking a box already shown. Both actions close the box first. Answers the
// box's handle where the message box gives one, else 0.
uint64_t ShowHintBox(int32_t hint, std::function<void()> onOk, std::function<void()> onCancel, bool showCancel) {
    const FrameLinks& frame = FrameLinks::Get();
    // Either link is enough to show a box. With neither, the actions are dropped unrun and the
    // hint number is logged.
    if (!frame.showHandledMessageBox && !frame.showMessageBox) {
        engine::Debug::LogError("[LoginManager] no message box for hint " + std::to_string(hint));
        return 0;
    }
    MessageBoxRequest box;
    box.content = LanguageService::Instance().GetFromFileWithParam(TextType::HINT, hint, {});
    box.okIcon = true;
    box.needUnique = true;
    box.stackCurrent = true;
    box.showCancel = showCancel;
    // CloseBox names no particular box, so running it after the action could close a box which
    // that action has just opened.
    box.onOk = [onOk = std::move(onOk)] {
        CloseBox();
        if (onOk) onOk();
    };
    box.onCancel = [onCancel = std::move(onCancel)] {
        CloseBox();
        if (onCancel) onCancel();
    };
    if (frame.showHandledMessageBox) return frame.showHandledMessageBox(std::move(box));
    frame.showMessageBox(std::move(box));
    return 0;
}

template <class F>
void OnManager(F&& f) {
    // The lookup happens when the callback runs, not when it is made, so a button pressed after
    // the manager has gone does nothing.
    if (LoginManager* login = LoginManager::Instance()) f(*login);
}

}  // namespace

int VerifiedEvent::Add(std::function<void(bool)> action) {
    // Ids start at 1, which leaves 0 free to mean "no script action" in scriptId_. They only rise,
    // and the map iterates by key, so actions run in the order they were added.
    const int id = next_++;
    actions_.emplace(id, std::move(action));
    return id;
}

void VerifiedEvent::Remove(int id) { actions_.erase(id); }

void VerifiedEvent::SetScriptAction(std::function<void(bool)> action) {
    // A replacement gets a new id and so moves to the end of the order: with the script action at
    // 1 and another at 2, the new script action becomes 3 and runs after 2.
    if (scriptId_) Remove(scriptId_);
    scriptId_ = action ? Add(std::move(action)) : 0;
}

void VerifiedEvent::Invoke(bool ok) {
    // An action may add or remove actions while it runs, which would disturb iteration over the
    // live map. With the copy, one removed during the run is still called this time, and one added
    // waits for the next Invoke.
    auto snapshot = actions_;
    for (auto& [id, action] : snapshot) {
        if (action) action(ok);
    }
}

LoginManager::Links& LoginManager::links() {
    static Links links;
    return links;
}

LoginManager* LoginManager::Instance() {
    // The instance recorded by Awake wins; with none recorded, the facade's table of managers is
    // asked instead.
    if (LoginManager* recorded = Slot().get()) return recorded;
    return AppFacade::Instance().GetManager<LoginManager>(ManagerName::LoginManager);
}

void LoginManager::Awake() {
    // The first instance keeps the slot and a later one leaves it alone, which is why OnDestroy
    // clears the slot only when it holds this very object.
    if (!Slot()) Slot() = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void LoginManager::OnDestroy() {
    // A box of the restore watch goes with the interface; nothing is withdrawn while objects die.
    restoredReplyBox_ = 0;
    // With the box serial already 0, the withdrawal inside StopSteps returns at once, so this call
    // just closes the two waits and ends the watch.
    StopSteps();
    if (Slot().get() == this) Slot() = nullptr;
}

void LoginManager::Update() {
    // CloseLogin leaves m_IsLoginPanelShown set, so Escape still asks the SDK to exit after the
    // panel has closed. Only ReturnToLauncher clears the flag.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        !engine::SceneManager::GetSceneByName("Loading").isLoaded() && m_IsLoginPanelShown) {
        SDKManager::Instance().ExitGame();
    }
}

// ---- the road

void LoginManager::ShowLoginPanel() {
    if (engine::SceneManager::GetSceneByName("Scenes_Login").isLoaded()) {
        if (auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game)) {
            game->Init();
        } else {
            engine::Debug::LogError("[LoginManager] no game manager to initialise");
        }
        std::string path = "ui_login_panel";
        // Review mode picks its panel by suffix: a ReviewUI of "a" gives
        // "ui_review_login_panel_a".
        if (LuaHelper::IsReviewMode()) {
            auto config = Client::Client_Config();
            path = "ui_review_login_panel_" + (config ? config->ReviewUI : std::string());
        }
        if (const auto& create = FrameLinks::Get().createPanel) {
            create(
                path,
                [](engine::GameObject* panel) { OnManager([&](LoginManager& m) { m.OnLoginPanelCreated(panel); }); },
                false);
        } else {
            engine::Debug::LogError("[LoginManager] no panel factory for " + path);
        }
    }
    UI_Waiting_Panel_Manager::GetInstance();
}

void LoginManager::OnLoginPanelCreated(engine::GameObject* panel) {
    m_LoginPanel = panel;
    m_IsLoginPanelShown = true;
    // The logo is closed here and not in ShowLoginPanel, so it stays up until panel creation has
    // answered.
    if (UI_Logo_Panel* logo = UI_Logo_Panel::GetInst()) logo->CloseUI();
}

void LoginManager::CloseLogin() {
    // Three ways to close, by preference: the panel's own controller, the frame's close link,
    // plain destruction. The Ref is cleared afterwards, so a second call does nothing; Logout
    // relies on that, because ReturnToLauncher calls this again.
    if (engine::GameObject* panel = m_LoginPanel.get()) {
        // The screen's controller releases its background and logo with the panel.
        if (auto* screen = panel->GetComponent<UI_Login_Panel_Update>()) {
            screen->CloseUI();
        } else if (const auto& close = FrameLinks::Get().closePanel) {
            close(panel, true);
        } else {
            engine::Object::Destroy(panel);
        }
    }
    m_LoginPanel = nullptr;
}

void LoginManager::Login() {
    if (LuaHelper::IsReviewMode()) {
        Player::Self().Init();
        StartCoroutine(LoginTask(false));
        return;
    }
    StartCoroutine(RecheckThenLogin([] { OnManager([](LoginManager& m) { m.AccountLogin(); }); }));
}

// Passing false means a token already held is ignored and the login server is asked for a new one.
void LoginManager::AccountLogin() {
    Player::Self().Init();
    StartCoroutine(LoginTask(false));
}

// Unlike StopSteps, this keeps m_GameEnter, so a game-entry wait in progress carries over the
// restore and the later watch can still see it.
void LoginManager::Relogin() {
    // While a relogin runs there is no watch; a successful one starts the next.
    if (m_ReloginWait) m_ReloginWait->Close();
    m_ReloginWait.reset();
    // Nor a watch of an earlier restore: the one that succeeds starts its own.
    restoreGeneration_++;
    WithdrawRestoredReplyLost();
    StartCoroutine(ReloginTask());
}

engine::Task LoginManager::RecheckThenLogin(std::function<void()> continuation) {
    engine::Ref<LoginManager> self(this);
    // A second request during a recheck is dropped together with its continuation, so pressing
    // login twice starts one login.
    if (m_IsRechecking) co_return;
    m_IsRechecking = true;
    bool ok = true;
    if (links().reCheckResUpdate) {
        engine::Task recheck = links().reCheckResUpdate();
        co_await recheck;
        if (!self) co_return;
        // Without an isRecheckOk link, a recheck that has run counts as passed.
        ok = !links().isRecheckOk || links().isRecheckOk();
    } else {
        Log("[LoginManager] no resource recheck is installed; the resources count as current");
    }
    // The flag must fall before the continuation runs. The retry box's continuation calls Login,
    // which outside review mode enters this method again and would return at once if the flag were
    // still set.
    m_IsRechecking = false;
    if (ok) {
        if (continuation) continuation();
        co_return;
    }
    // A failed recheck never reaches the continuation; the update module is released and Logout
    // leads back to the launcher.
    if (links().releaseUpdateModule) links().releaseUpdateModule();
    Logout();
}

engine::Task LoginManager::LoginTask(bool fromTokenLogin) {
    engine::Ref<LoginManager> self(this);
    Log("登录开始");
    // A refusal without a mapped reason must not show the box of an earlier failure.
    errorcode_verify = ErrorCodeVerify::VERIFY_ERROR_NONE;
    // A ready or queue notice of an earlier login (one still in flight at its logout) must not
    // let this login skip its wait; notices of this login come after this point.
    m_GameEnter.reset();
    ShowConnecting();
    bool success = false;
    // Capturing this is sound because report is called only after self has been tested. A step
    // error other than ERROR_VERIFY and ERROR_NETWORK is logged without a box.
    auto report = [this](StepError code, const char* line) {
        if (code == StepError::ERROR_VERIFY) ShowVerifyError(errorcode_verify);
        if (code == StepError::ERROR_NETWORK) ShowNetworkErrorRetry();
        Log(line);
    };
    StepError loginResult = StepError::ERROR_NONE;
    // The login server is skipped only for a token login that really holds a token. loginResult
    // then stays ERROR_NONE, which lets the game-server stage run; a token login without a token
    // takes the full road.
    if (!fromTokenLogin || !m_Token) {
        auto loginStep = ProcessLoginVerify::Make();
        engine::Task verify = loginStep->Start();
        co_await verify;
        if (!self) co_return;
        loginResult = loginStep->errorcode;
    }
    if (loginResult == StepError::ERROR_NONE) {
        // The current connection is closed before the game-server step starts, so that step does
        // not begin on the login server's link.
        Net::Instance().Close();
        auto gameStep = ProcessGameVerify::Make();
        engine::Task game = gameStep->Start();
        co_await game;
        if (!self) co_return;
        if (gameStep->errorcode == StepError::ERROR_NONE) {
            success = true;
        } else {
            report(gameStep->errorcode, "游戏验证失败");
        }
    } else {
        report(loginResult, "登录验证失败");
    }
    Log("登录结束");
    // The heartbeat, the success handler and both waits start only after the game server has
    // accepted. The handler runs before the waits, so it sees neither of this login's waits
    // started.
    if (success) {
        Net::Instance().StartHeartBeat();
        if (LoginSuccessHandler) LoginSuccessHandler();
        StartAutoReloginWait();
        StartGameEnter();
    }
    HideConnecting();
}

engine::Task LoginManager::ReloginTask() {
    engine::Ref<LoginManager> self(this);
    Log("重登开始");
    errorcode_verify = ErrorCodeVerify::VERIFY_ERROR_NONE;
    ShowConnecting();
    bool success = false;
    // Two stages must both pass: the game server verifies the session again, then the data is
    // resent. Only then do the heartbeat and the waits start.
    auto reverify = ProcessGameReverify::Make();
    engine::Task step = reverify->Start();
    co_await step;
    if (!self) co_return;
    if (reverify->errorcode == StepError::ERROR_NONE) {
        // This object lives in the coroutine's frame, so it outlasts the await and Success can be
        // read afterwards.
        ProcessDataRetrans retrans;
        engine::Task resend = retrans.Start();
        co_await resend;
        if (!self) co_return;
        if (retrans.Success) {
            success = true;
        } else {
            Log("游戏重传失败");
        }
    } else {
        if (reverify->errorcode == StepError::ERROR_VERIFY) ShowVerifyError(errorcode_verify);
        if (reverify->errorcode == StepError::ERROR_NETWORK) ShowReloginNetworkError();
        Log("游戏重新验证失败");
    }
    HideConnecting();
    Log("重登结束");
    if (success) {
        // Neither LoginSuccessHandler nor StartGameEnter is called here, since a relogin continues
        // the session instead of opening a new one.
        Net::Instance().StartHeartBeat();
        StartAutoReloginWait();
        StartCoroutine(WatchRestoredReplies());
    }
}

engine::Task LoginManager::WatchRestoredReplies() {
    engine::Ref<LoginManager> self(this);
    // Each watch takes its own generation, and a later increment ends it. If this one holds 4 and
    // StopSteps raises the counter to 5, the loop sees the difference on its next pass and
    // returns.
    const uint64_t generation = ++restoreGeneration_;
    WithdrawRestoredReplyLost();  // an earlier restore's box
    auto waiting = [this] {
        const bool entry = m_GameEnter && (m_GameEnter->state() == ProcessGameEnter::EnterState::WAIT ||
                                           m_GameEnter->state() == ProcessGameEnter::EnterState::QUEUE);
        return entry || RoleController::Instance()->awaitedReply() != 0;
    };
    // News from the server: an entry notice (a queue position, even the same one, or the ready
    // notice) or a role reply that came (the awaited one changes).
    auto news = [this] {
        // Comparing the count of notices, not the queue position, lets a repeated position count
        // as news. Without an entry wait the count reads 0.
        return std::make_pair(m_GameEnter ? m_GameEnter->notices() : 0, RoleController::Instance()->awaitedReply());
    };
    auto last = news();
    uint64_t since = NetUtil::MonotonicMs();
    // 20.0 seconds become 20000 ms. The deadline runs from the latest news, not from the restore:
    // a notice after 15 seconds moves it to 35 seconds after the start.
    const uint64_t limit = static_cast<uint64_t>(kRestoredReplySeconds * 1000.0);
    bool warned = false;
    while (true) {
        // This test must stay first in the loop. The lambdas below use this, and the manager may
        // have been destroyed during the frame's wait.
        if (!self || generation != restoreGeneration_) co_return;
        if (news() != last) {
            last = news();
            since = NetUtil::MonotonicMs();
            warned = false;
            // The server answers after all: its box would now close a live road.
            WithdrawRestoredReplyLost();
        }
        // Nothing is owed any more, so the watch takes down its box and ends; a later relogin
        // starts a new one.
        if (!waiting()) {
            WithdrawRestoredReplyLost();
            co_return;
        }
        // The comparison is strict: with since at 5000, the box is first asked for at 25001. The
        // warned flag keeps the log to one line per silence, even when the request is repeated
        // each frame.
        if (!restoredReplyBox_ && NetUtil::MonotonicMs() > since + limit) {
            if (!warned) engine::Debug::LogWarning("[LoginManager] a reply awaited on the restored link did not come");
            warned = true;
            // A box of the same text already up (a network-error retry) drops the request: the
            // watch asks again on a later frame, once that box has gone.
            ShowRestoredReplyLost();
        }
        co_await engine::NextFrame{};
    }
}

void LoginManager::ShowRestoredReplyLost() {
    // The increment comes first, so serials begin at 1 and 0 can stand for "no box". The serial is
    // recorded before the box is requested, so its buttons would match even if one ran during the
    // call.
    const uint64_t serial = ++restoredReplySerial_;
    restoredReplyBox_ = serial;
    // Its buttons act only while this box is the one the watch stands by; a box the watch has
    // withdrawn, or one of an earlier restore, does nothing more than close.
    restoredReplyHandle_ = ShowHintBox(
        10,
        [serial] {
            OnManager([serial](LoginManager& m) {
                if (!m.TakeRestoredReplyLost(serial)) return;
                // A fresh token login: the old session's lost reply is never resent.
                m.StopSteps();
                // An awaited reply left in place would make the next watch count the old session's
                // request as still owed.
                RoleController::Instance()->ClearAwaitedReply();
                HideConnecting();
                Net::Instance().Close();
                m.StartCoroutine(m.LoginTask(true));
            });
        },
        [serial] {
            OnManager([serial](LoginManager& m) {
                if (m.TakeRestoredReplyLost(serial)) m.JumpToCheckUpdate();
            });
        },
        true);
    // Handle 0 from a message box that names its boxes: the request was dropped as a duplicate,
    // so no box of the watch is up.
    if (restoredReplyHandle_ == 0 && FrameLinks::Get().showHandledMessageBox) restoredReplyBox_ = 0;
}

// Each serial can be taken once. If box 3 was withdrawn, restoredReplyBox_ is 0, so a late press
// carrying 3 gets false and its action is skipped.
bool LoginManager::TakeRestoredReplyLost(uint64_t serial) {
    if (serial == 0 || restoredReplyBox_ != serial) return false;
    restoredReplyBox_ = 0;
    restoredReplyHandle_ = 0;
    return true;
}

void LoginManager::WithdrawRestoredReplyLost() {
    if (!restoredReplyBox_) return;
    // The handle is copied and both fields are cleared before the call out, so code reached from
    // the withdrawal already finds no box recorded.
    const uint64_t handle = restoredReplyHandle_;
    restoredReplyBox_ = 0;
    restoredReplyHandle_ = 0;
    if (handle == 0) return;  // dropped as a duplicate, or no message box that names its boxes
    if (const auto& withdraw = FrameLinks::Get().withdrawMessageBox) withdraw(handle);
}

engine::Task LoginManager::ResetAndLoadLauncher() {
    engine::Ref<LoginManager> self(this);
    // Without a game manager there is nothing to reset, and the launcher scene is loaded straight
    // away.
    if (auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game)) {
        engine::Task reset = game->Reset();
        co_await reset;
        if (!self) co_return;
    }
    engine::SceneManager::LoadScene("Scenes_Launcher");
    // The load takes effect with the frame: a return asked for later in this frame is the same one.
    co_await engine::EndOfFrame{};
    if (!self) co_return;
    m_IsReturning = false;
}

// ---- requests and replies

void LoginManager::LoginVerifyReq() {
    Packet::LoginReq request;
    request.set_zone(Client::Zone);
    request.set_platform(Client::SDKChannel());
    request.set_account(Account);
    request.set_password(Password);
    request.set_sdk_id(Client::sdkid());
    const int32_t lastServer = engine::PlayerPrefs::GetInt("LastServer", 0);
    // The state of the last chosen server decides the mode: BURST sends MODE_LOGIN_ONLY, and any
    // other state sends MODE_LOGIN_REGISTER. With no stored choice, server 0 is looked up.
    const bool burst =
        ServerListConfig::Instance().GetServerState(lastServer) == static_cast<int32_t>(ServerState::BURST);
    request.set_mode(burst ? Packet::LoginReq::MODE_LOGIN_ONLY : Packet::LoginReq::MODE_LOGIN_REGISTER);
    Net::Instance().Send(Packet::LOGIN_REQ, request, false);
}

void LoginManager::GameVerifyReq(bool isfirst) {
    Packet::TokenLoginReq request;
    // With no token held, the request still goes out with its token field unset.
    if (m_Token) *request.mutable_token() = *m_Token;
    request.set_isfirst(isfirst);
    Net::Instance().Send(Packet::TOKEN_LOGIN_REQ, request, false);
}

void LoginManager::OnLoginVerifyRep(bool ok, const Packet::Token* token) {
    // The token is stored before the event is raised, so a listener can already read it through
    // LoginToken. A null token erases an earlier one, and Accid then answers 0.
    if (token) {
        m_Token = *token;
    } else {
        m_Token.reset();
    }
    LoginVerifiedHandler.Invoke(ok);
}

void LoginManager::OnGameVerifyRep(bool ok) { GameVerifiedHandler.Invoke(ok); }

void LoginManager::QueueToEnterGame(int32_t waitnum) {
    // A notice can arrive before StartGameEnter has run. Creating the wait here keeps that notice,
    // because StartGameEnter reuses an existing object.
    if (!m_GameEnter) m_GameEnter = std::make_shared<ProcessGameEnter>();
    m_GameEnter->Queue(waitnum);
}

void LoginManager::ReadyToEnterGame() {
    if (!m_GameEnter) m_GameEnter = std::make_shared<ProcessGameEnter>();
    m_GameEnter->Ready();
}

void LoginManager::StartAutoReloginWait() {
    // The earlier wait is closed first, so two relogin waits are never left open side by side.
    if (m_ReloginWait) m_ReloginWait->Close();
    m_ReloginWait = std::make_shared<ProcessAutoReloginWait>();
    StartCoroutine(m_ReloginWait->Start());
}

void LoginManager::StartGameEnter() {
    if (!m_GameEnter) m_GameEnter = std::make_shared<ProcessGameEnter>();
    m_GameEnter->Wait();
    StartCoroutine(m_GameEnter->Start());
}

// May be called repeatedly: empty pointers are skipped and the withdrawal returns when no box is
// up. Logout depends on this, as ReturnToLauncher stops the steps a second time.
void LoginManager::StopSteps() {
    if (m_ReloginWait) m_ReloginWait->Close();
    m_ReloginWait.reset();
    if (m_GameEnter) m_GameEnter->Close();
    m_GameEnter.reset();
    // The restored link's watch belongs to the steps of this login.
    restoreGeneration_++;
    WithdrawRestoredReplyLost();
}

// ---- boxes

void LoginManager::ShowVerifyError(ErrorCodeVerify code) {
    // Values without a case, VERIFY_ERROR_NONE among them, fall through to hint 38, so a refusal
    // that set no reason still shows a box.
    switch (code) {
        case ErrorCodeVerify::VERIFY_ERROR_LOGIN_PARAM:
        case ErrorCodeVerify::VERIFY_ERROR_LOGIN_PASSWORD:
            ShowHintBox(1, nullptr, nullptr, false);
            break;
        case ErrorCodeVerify::VERIFY_ERROR_LOGIN_FIRSTCREATE:
            ShowHintBox(33, nullptr, nullptr, false);
            break;
        case ErrorCodeVerify::VERIFY_ERROR_GAME_VERIFY:
            ShowHintBox(
                9,
                [] {
                    // Of these refusals, only this one cuts the link and returns to the launcher
                    // on OK; the others merely close their box.
                    Net::Instance().Disconnect();
                    OnManager([](LoginManager& m) { m.JumpToCheckUpdate(); });
                },
                nullptr, false);
            break;
        case ErrorCodeVerify::VERIFY_ERROR_GAME_OVERLOAD:
            ShowHintBox(40, nullptr, nullptr, false);
            break;
        default:
            ShowHintBox(38, nullptr, nullptr, false);
            break;
    }
}

void LoginManager::ShowNetworkErrorRetry() {
    ShowHintBox(
        10,
        [] {
            OnManager([](LoginManager& m) {
                m.StartCoroutine(m.RecheckThenLogin([] { OnManager([](LoginManager& l) { l.Login(); }); }));
            });
        },
        nullptr, true);
}

// Cancel here leads back to the launcher, whereas in ShowNetworkErrorRetry, with the same hint, it
// only closes the box.
void LoginManager::ShowReloginNetworkError() {
    ShowHintBox(
        10, [] { OnManager([](LoginManager& m) { m.Relogin(); }); },
        [] { OnManager([](LoginManager& m) { m.JumpToCheckUpdate(); }); }, true);
}

void LoginManager::ExitGame() {
    ShowHintBox(
        13, [] { engine::Application::Quit(); }, nullptr, true);
}

void LoginManager::AccountChange() {
    ShowHintBox(
        12, [] { SDKManager::Instance().Logout(); }, nullptr, true);
}

// There is no cancel button, unlike AccountChange. OK only asks the SDK to log out; no session
// state is changed here.
void LoginManager::ForceLogOut() {
    ShowHintBox(
        45, [] { SDKManager::Instance().Logout(); }, nullptr, false);
}

// ---- ways back

void LoginManager::OnLogout(int32_t reason) {
    // The relogin wait is closed before Disconnect, so it is no longer open when the link goes
    // down.
    if (m_ReloginWait) m_ReloginWait->Close();
    m_ReloginWait.reset();
    Net::Instance().Disconnect();
    if (m_GameEnter) m_GameEnter->Close();
    m_GameEnter.reset();
    restoreGeneration_++;
    WithdrawRestoredReplyLost();
    int32_t hint = 0;
    switch (reason) {
        case Packet::LogoutNtf::LOGOUT_KICKOUT:
            hint = 15;
            break;
        case Packet::LogoutNtf::LOGOUT_REPLACE:
            hint = 11;
            break;
        case Packet::LogoutNtf::LOGOUT_CLOSE:
            hint = 32;
            break;
        default:
            // A reason without a hint returns to the launcher at once, with no box to confirm.
            JumpToCheckUpdate();
            return;
    }
    ShowHintBox(
        hint, [] { OnManager([](LoginManager& m) { m.JumpToCheckUpdate(); }); }, nullptr, false);
}

void LoginManager::Logout() {
    CloseLogin();
    NoticeManager::Instance().CloseNoticeUI();
    // The request must go out while the link is still up, so it precedes both StopSteps and
    // Disconnect.
    Net::Instance().Send(Packet::LOGOUT_REQ, Packet::LogoutReq(), false);
    StopSteps();
    Net::Instance().Disconnect();
    ReturnToLauncher();
}

// Tells the server and ends the link as Logout does, but leaves the panel and the scene as they
// are.
void LoginManager::UnLogin() {
    Net::Instance().Send(Packet::LOGOUT_REQ, Packet::LogoutReq(), false);
    StopSteps();
    Net::Instance().Disconnect();
}

void LoginManager::JumpToCheckUpdate() {
    SDKManager::Instance().LogoutDoNotNeedRep();
    ReturnToLauncher();
}

void LoginManager::ReturnToLauncher() {
    // Several roads can ask for the return at once, such as a box button and a server notice. The
    // first sets the flag, and later ones are dropped until ResetAndLoadLauncher clears it.
    if (m_IsReturning) return;
    m_IsLoginPanelShown = false;
    m_IsReturning = true;
    if (UI_Waiting_Panel_Manager::IsExist()) UI_Waiting_Panel_Manager::GetInstance().ClosedUI();
    CloseLogin();
    StopSteps();
    Net::Instance().Close();
    Player::Self().OnLogout();
    Player::Self().Release();
    ResourceManager* resources = ResourceManager::GetInst();
    // Both flags are lowered so that resources count as neither loaded nor loading when the
    // launcher starts again.
    resources->SetResourceLoadOk(false);
    resources->SetResourceLoading(false);
    StartCoroutine(ResetAndLoadLauncher());
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().ClearAll();
}

bool LoginManager::IsInGame() const {
    // The panel flag outlives the panel, so flag set with "Scenes_Login" unloaded means the player
    // has moved on. While that scene is loaded, or after a return to the launcher, the answer is
    // false.
    return m_IsLoginPanelShown && !engine::SceneManager::GetSceneByName("Scenes_Login").isLoaded();
}

void LoginManager::TestNativeException() { throw std::runtime_error("TestNativeException: null reference"); }

// ---- third pay

void LoginManager::CheckIsSupportThirdPay(const std::string& userId) {
    auto& config = SDKManager::platformConfig();
    const std::string appId = config.GetData(PelkSDKMgr::AttrName::APP_ID);
    const std::string channelId = config.GetData(PelkSDKMgr::AttrName::CHANNEL_ID);
    const std::string url = config.GetData(PelkSDKMgr::AttrName::EXTRA_PARAMS);
    // Only a web address by its scheme: the reply decides a payment option.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        engine::Debug::LogWarning("[LoginManager] the third-pay endpoint is not an http(s) address");
        SDKManager::SetSupportThirdPay(false);
        return;
    }
    StartCoroutine(PostThirdPay(url, userId, appId, channelId));
}

bool LoginManager::ReadThirdPayReply(const std::string& body) {
    try {
        const auto reply = nlohmann::json::parse(body);
        if (!reply.is_object()) throw std::runtime_error("the reply is not an object");
        const auto it = reply.find("code");
        if (it == reply.end()) throw std::runtime_error("the reply has no code");
        // A string yields its bare contents and a number its digits, so 100000 and "100000" read
        // alike. The number 100000.0 dumps with its point and is rejected below.
        const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        int64_t code = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        // from_chars stops at the first character that does not fit, so the end test is what
        // rejects "100000x". Empty text and values beyond 64 bits are reported through ec.
        if (ec != std::errc() || end != text.data() + text.size()) throw std::runtime_error("the code is no integer");
        return code == 100000;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("get tolvatech thirdpay exception:") + e.what());
        return false;
    }
}

// The strings are taken by value because the coroutine can outlive its caller's locals; references
// would dangle once it suspends.
engine::Task LoginManager::PostThirdPay(std::string url, std::string userId, std::string appId, std::string channelId) {
    UtilityHelp::PostFields fields = {
        {"userId", FormatArg(userId)}, {"appId", FormatArg(appId)}, {"channelId", FormatArg(channelId)}};
    engine::Task post = UtilityHelp::PostWWW(url, fields, [](engine::WebRequest& request) {
        bool support = false;
        if (!request.error().empty()) {
            engine::Debug::LogError("get tolvatech thirdpay exception:" + request.error());
        } else {
            support = ReadThirdPayReply(request.text());
        }
        // Reached on success and on failure alike, so a failed request also turns the option off.
        SDKManager::SetSupportThirdPay(support);
    });
    co_await post;
}

}  // namespace qv
