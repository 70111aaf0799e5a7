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
        std::function<void()> exitGame;                                         // LoginManager.ExitGame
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

    // ---- payments and game-event reports
    // The role record the reports carry. `roleName` and `roleCT` are none in an empty record.
    struct RoleAttribute {
        uint64_t roleId = 0;
        int64_t roleLevel = 0;
        std::optional<std::string> roleName;
        std::optional<std::string> roleCT;
        std::string roleLUT;
        // "roleId:{0}roleLevel:{1}roleName:{2}roleCT:{3}roleLUT:{4}".
        std::string ToString() const;
    };
    // The current role record; none until the first role event. Lives across logouts.
    static std::optional<RoleAttribute>& roleAttribute();

    // The report code ("data_type") of an upload type; "1" for types that have none of their own.
    static std::string DataTypeOf(UploadType type);
    // The type's name; its number when it has none.
    static std::string UploadTypeName(UploadType type);

    // Payment: the product JSON goes to the device as a "PayItem" bag; `callback` gets 0
    // (success), 1 (failure) or 2 (cancelled) for every pay answer while it stays stored. A
    // payment that cannot be built is logged, nothing is sent, and the callback gets 1 in the
    // next frame.
    void Pay(const std::string& productJson, std::function<void(int32_t)> callback) {
        PayItem(productJson, std::move(callback));
    }
    void PayItem(const std::string& productJson, std::function<void(int32_t)> callback);
    // A "SubmitGameData" report of the type; `order` only for PaySuccess.
    void Upload(UploadType type, const std::string& order = "");

    // Role events, each a report of its kind (OnPlyerLogin only keeps the creation time).
    void OnPlyerLogin(uint64_t createTime);
    void OnRoleLogin();
    void OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime);
    // A synced player value rose by `diff`: a level rise (not the first fill) or any VIP rise
    // is reported. `source` is not used.
    void OnValueChanged(uint32_t key, int64_t diff, int32_t source);
    void OnTutorialComplete();
    void OnPlayerNameChange(const std::string& name);
    void OnPaySuccess(const std::string& order);

    bool initializeCalled() const { return hasCallInitialize; }

    // Returns every class-wide value to its start (the runtime reset).
    static void ResetState();
};

}  // namespace qv
