// The login road's manager, added at start-up as "LoginManager": opens the login panel, runs
// a login (resource recheck, login-server and game-server verification), then the heartbeat,
// the relogin watch and the game-entry wait; sends the two verification requests and receives
// their verdicts from the message handlers; shows the road's message boxes; and handles every
// way back (logout, the server's logout notice, the exit question, the return to the
// launcher). Once per channel-SDK login it asks the SDK's pay endpoint whether third pay is
// offered. The password and the token are never logged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "frame/Base.h"
#include "net/proto/Packet.pb.h"

namespace engine {
class GameObject;
}

namespace qv {

class ProcessAutoReloginWait;
class ProcessGameEnter;

// A verdict event: actions taking ok, called in the order they were added on a snapshot.
class VerifiedEvent {
public:
    int Add(std::function<void(bool)> action);
    void Remove(int id);
    void Invoke(bool ok);
    size_t Count() const { return actions_.size(); }
    // The scripts' one action: replaces the earlier one (none removes it).
    void SetScriptAction(std::function<void(bool)> action);
    bool HasScriptAction() const { return scriptId_ != 0; }

private:
    std::map<int, std::function<void(bool)>> actions_;
    int next_ = 1;
    int scriptId_ = 0;
};

class LoginManager : public Manager {
public:
    std::string TypeName() const override { return "LoginManager"; }

    enum class ErrorCodeConnect { CONNECT_ERROR_NONE = 0, CONNECT_ERROR_UNUSUAL = 1, CONNECT_ERROR_TIMEOUT = 2 };
    enum class ErrorCodeVerify {
        VERIFY_ERROR_NONE = 0,
        VERIFY_ERROR_LOGIN_PARAM = 1,
        VERIFY_ERROR_LOGIN_PASSWORD = 2,
        VERIFY_ERROR_LOGIN_FIRSTCREATE = 4,
        VERIFY_ERROR_GAME_VERIFY = 5,
        VERIFY_ERROR_GAME_OVERLOAD = 6,
    };

    // Waits the road has after a restore, for replies that may have been lost with the old
    // link (role list, role entry, game ready): seconds of real time.
    static constexpr double kRestoredReplySeconds = 20.0;

    // The manager recorded when its object first started; none before.
    static LoginManager* Instance();

    std::function<void()> LoginSuccessHandler;
    std::function<void()> GameReadyHandler;  // held for scripts; never raised here
    VerifiedEvent LoginVerifiedHandler;
    VerifiedEvent GameVerifiedHandler;
    std::string Account;
    std::string Password;  // sent in LoginReq; never logged
    ErrorCodeConnect errorcode_connect = ErrorCodeConnect::CONNECT_ERROR_NONE;
    ErrorCodeVerify errorcode_verify = ErrorCodeVerify::VERIFY_ERROR_NONE;

    // ---- the road
    // Initialises the game manager and opens the login panel when "Scenes_Login" is loaded.
    void ShowLoginPanel();
    // Review mode: the login at once; else a recheck first, then AccountLogin.
    void Login();
    void AccountLogin();
    void Relogin();
    void LoginVerifyReq();
    void GameVerifyReq(bool isfirst);
    void CloseLogin();

    // ---- from the message handlers
    void OnLoginVerifyRep(bool ok, const Packet::Token* token);
    void OnGameVerifyRep(bool ok);
    void QueueToEnterGame(int32_t waitnum);
    void ReadyToEnterGame();
    void OnLogout(int32_t reason);

    // ---- ways back
    void Logout();
    void UnLogin();
    void JumpToCheckUpdate();
    void ExitGame();
    void AccountChange();
    void ForceLogOut();

    bool IsInGame() const;
    // The token's account id; 0 before any token.
    uint64_t Accid() const { return m_Token ? m_Token->accid() : 0; }
    const std::optional<Packet::Token>& LoginToken() const { return m_Token; }
    void CheckIsSupportThirdPay(const std::string& userId);
    // The pay endpoint's answer: true exactly for an object whose "code" (number or text) is the
    // integer 100000; anything else is logged and false.
    static bool ReadThirdPayReply(const std::string& body);
    // Raises a fault at once, for testing fault reports from scripts.
    [[noreturn]] void TestNativeException();

    // What the road needs of the launcher, filled at start-up. Empty slots: no recheck is run
    // and it counts as passed (logged), no update module is released.
    struct Links {
        std::function<engine::Task()> reCheckResUpdate;  // LaunchManager.ReCheckResUpdate
        std::function<bool()> isRecheckOk;               // LaunchManager.IsRecheckOk
        std::function<void()> releaseUpdateModule;       // ResourceUpdateModule.ReleaseModule
    };
    static Links& links();

    // ---- state, for the tests and the script view
    bool isLoginPanelShown() const { return m_IsLoginPanelShown; }
    bool isRechecking() const { return m_IsRechecking; }
    bool isReturning() const { return m_IsReturning; }
    ProcessAutoReloginWait* reloginWait() const { return m_ReloginWait.get(); }
    ProcessGameEnter* gameEnter() const { return m_GameEnter.get(); }
    engine::GameObject* loginPanel() const { return m_LoginPanel.get(); }
    void OnLoginPanelCreated(engine::GameObject* panel);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task RecheckThenLogin(std::function<void()> continuation);
    // With `fromTokenLogin` (and a held token) the road starts at the game server's token check.
    engine::Task LoginTask(bool fromTokenLogin);
    engine::Task ReloginTask();
    engine::Task ResetAndLoadLauncher();
    engine::Task PostThirdPay(std::string url, std::string userId, std::string appId, std::string channelId);
    // Shows box 10 when a reply the restored link waits for has not come in time.
    engine::Task WatchRestoredReplies();

    void ShowVerifyError(ErrorCodeVerify code);
    void ShowNetworkErrorRetry();
    void ShowReloginNetworkError();
    void ShowRestoredReplyLost();
    // Whether the box of `serial` is still the one the watch stands by; it is forgotten then.
    bool TakeRestoredReplyLost(uint64_t serial);
    // Closes the watch's box, if one is up, without running its actions.
    void WithdrawRestoredReplyLost();
    void StartAutoReloginWait();
    void StartGameEnter();
    void StopSteps();
    void ReturnToLauncher();

    bool m_IsLoginPanelShown = false;
    std::optional<Packet::Token> m_Token;
    std::shared_ptr<ProcessAutoReloginWait> m_ReloginWait;
    std::shared_ptr<ProcessGameEnter> m_GameEnter;
    engine::Ref<engine::GameObject> m_LoginPanel;
    bool m_IsRechecking = false;
    bool m_IsReturning = false;
    // Restored-link waits: the generation of the relogin that started the watch; the serial
    // of the box it has up (0 for none) and that box's handle.
    uint64_t restoreGeneration_ = 0;
    uint64_t restoredReplySerial_ = 0;
    uint64_t restoredReplyBox_ = 0;
    uint64_t restoredReplyHandle_ = 0;
};

}  // namespace qv
