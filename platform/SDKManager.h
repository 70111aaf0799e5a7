// The game's single contact with the channel SDK: init at launch, the SDK login for the login
// panel (asking for init first when the SDK is not ready), logouts, and every answer of the SDK
// turned into state: the login flags the login panel reads, the logout and account-switch flags
// the game manager polls each frame, the review answer the launcher waits for, and the pay
// answer. All state is class-wide; the one instance and its receiver object "sdk_receiver" are
// made under a lock. The runtime reset returns everything to its start values. Main thread only
// (but Instance).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/PelkSDKMgr.h"

namespace qv {

class SDKManager {
public:
    using Action = std::function<void()>;

    struct UserAttribute {
        std::string userId;
        std::string userName;
        std::string userToken;
    };

    struct SDKSetReviewMode {
        static inline bool isReview = false;
        static inline bool receivedCheckReview = false;
        static bool needCheckReview() { return true; }
    };

    enum class UploadType {
        CreateRole = 0,
        EnterGame = 1,
        RoleLevelUp = 2,
        ExitGame = 3,
        CompleteTutorial = 4,
        PaySuccess = 5,
        ChangeLanguage = 6,
        RoleVipLevelUp = 7,
        FillLoginToken = 200,
        LogoutGame = 201,
        VantaInit = 202,
        DeviceInfo = 203,
        PlayerNameChange = 204,
    };

    // The calls upwards, set at start-up by the login road; empty: logged and skipped.
    struct Links {
        std::function<void()> exitGame;                               // LoginManager.ExitGame
        std::function<void(const std::string& userId)> checkIsSupportThirdPay;  // LoginManager's check
    };
    static Links& links();

    // The manager, made on first use with its receiver object.
    static SDKManager& Instance();

    // ---- class-wide state
    // "app_id", "channel_id" and "extra_params" of the last init answer.
    static PelkSDKMgr::PelkBaseData& platformConfig();
    static inline bool isInitSucc = false;
    static inline bool isInitRetry = false;
    static inline bool hasCallSDKLogin = false;
    // Login information of the last successful SDK login; a secret, never logged.
    static inline std::optional<std::string> loginSDKCBInfo;
    static inline bool hasReceiveRelogin = false;
    static inline bool isShouldRelogin = false;
    static inline bool isLogoutSucc = false;
    static inline bool isSwitchAcc = false;
    static inline bool logoutDoNotNeedRep = false;
    static inline bool hasCallInitialize = false;
    static inline std::optional<UserAttribute> userAttribute;
    static inline int sdkChannelId = -1;
    static inline std::optional<std::string> sdkChannelName;
    static inline bool supportThirdPay = false;
    static inline bool supportWebActivity = false;

    // ---- operations
    void Init() { InitSDK(); }
    void InitSDK();
    // Asks the SDK to log in; `onSuccess` (kept when none is given) runs once on success.
    void Login(Action onSuccess = nullptr);
    void SetLoginFailedListener(Action onFailed);
    void InvokeLoginFailCallback();
    void Logout();
    void LogoutDoNotNeedRep();
    // Resets the login state; the user, configuration, init result and callbacks stay.
    void Initialize();
    void ExitGame();
    void OnExitGame() {}
    void OnChangeLanguage(const std::string& /*language*/) {}
    // The login server accepted the SDK user; logs the user id and name only.
    void OnSDKLoginGame(const std::string& userId, const std::string& userName, const std::string& userToken);

    // An answer that the bridge has read: type, bag, success and the raw result code.
    void OnAnswer(PelkSDKMgr::PelkEventType type, const PelkSDKMgr::PelkBaseData& bag, bool success, int32_t code);

    static int ChannelId() { return sdkChannelId == -1 ? 0 : sdkChannelId; }
    // The channel id the device reports; nothing in the client calls it.
    static void SetChannelId(int id) { sdkChannelId = id; }
    static std::string ChannelName();
    int GetGroupChannel() const { return ChannelId() + 50000; }
    static bool SupportThirdPay() { return supportThirdPay; }
    static void SetSupportThirdPay(bool on) { supportThirdPay = on; }
    static bool SupportWebActivity() { return supportWebActivity; }
    static void SetSupportWebActivity(bool on) { supportWebActivity = on; }

    // Payment: the product JSON goes to the device; `callback` gets 0 (success), 1 (failure) or
    // 2 (cancelled) for every pay answer while it stays stored.
    void Pay(const std::string& productJson, std::function<void(int32_t)> callback);
    void OnPlayerNameChange(const std::string& name);
    void OnTutorialComplete();

    // A synced player value changed by `diff`: a level (key 5) or VIP level (key 17) going up
    // is a role event for the channel SDK. `source` is not used.
    void OnValueChanged(uint32_t key, int64_t diff, int32_t source);
    // The player's current synced values, installed by the start-up (0 without a source).
    static void SetPlayerValueSource(std::function<int64_t(uint32_t)> source);
    // The role events reported so far ("CreateRole", "EnterGame", "RoleLevelUp", "RoleVipLevelUp"), oldest
    // first.
    const std::vector<std::string>& reportedRoleEvents() const { return roleEvents_; }
    bool initializeCalled() const { return hasCallInitialize; }

    // Returns every class-wide value to its start (the runtime reset).
    static void ResetState();

    // The role record this manager keeps for the channel SDK's reports.
    struct RoleRecord {
        uint64_t id = 0;
        int64_t level = 1;
        std::string name;
        std::string createTime;  // decimal seconds
        std::string time;        // the server time of the report, decimal seconds
    };
    void OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime);
    void OnPlyerLogin(uint64_t createTime);
    // A role entered the game: reported to the channel SDK as the role-login event.
    void OnRoleLogin();
    const std::optional<RoleRecord>& Role() const { return role_; }

private:
    std::optional<RoleRecord> role_;
    std::vector<std::string> roleEvents_;
};

}  // namespace qv
