#include "platform/SDKManager.h"

#include <memory>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/runtime/Runtime.h"
#include "foundation/DebugConfig.h"
#include "platform/SDKEventController.h"

namespace qv {
namespace {

constexpr uint32_t kLevelKey = 5;
constexpr uint32_t kVipLevelKey = 17;

struct ManagerSlot {
    std::mutex lock;
    std::unique_ptr<SDKManager> instance;
    std::unique_ptr<PelkSDKMgr::PelkBaseData> platformConfig;
    SDKManager::Action loginCallback;
    SDKManager::Action loginFailedCallback;
    std::function<void(int32_t)> payCallback;
    std::function<int64_t(uint32_t)> playerValues;
    SDKManager::Links links;
};

ManagerSlot& S() {
    static auto* slot = [] {
        auto* s = new ManagerSlot();
        engine::Runtime::AddResetHandler([] { SDKManager::ResetState(); });
        return s;
    }();
    return *slot;
}

int64_t PlayerValue(uint32_t key) { return S().playerValues ? S().playerValues(key) : 0; }

}  // namespace

SDKManager::Links& SDKManager::links() { return S().links; }

SDKManager& SDKManager::Instance() {
    ManagerSlot& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.instance) {
        engine::GameObject* receiver = engine::GameObject::Create("New Game Object");
        receiver->AddComponent<SDKEventController>();
        engine::Object::DontDestroyOnLoad(receiver);
        receiver->SetName(PelkSDKMgr::SDK_RECEIVER);
        s.instance = std::make_unique<SDKManager>();
    }
    return *s.instance;
}

void SDKManager::ResetState() {
    ManagerSlot& s = S();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.instance.reset();
    }
    s.platformConfig.reset();
    s.loginCallback = nullptr;
    s.loginFailedCallback = nullptr;
    s.payCallback = nullptr;
    s.playerValues = nullptr;
    s.links = Links();
    isInitSucc = isInitRetry = hasCallSDKLogin = false;
    loginSDKCBInfo.reset();
    hasReceiveRelogin = isShouldRelogin = isLogoutSucc = isSwitchAcc = false;
    logoutDoNotNeedRep = hasCallInitialize = false;
    userAttribute.reset();
    sdkChannelId = -1;
    sdkChannelName.reset();
    supportThirdPay = supportWebActivity = false;
    SDKSetReviewMode::isReview = false;
    SDKSetReviewMode::receivedCheckReview = false;
}

PelkSDKMgr::PelkBaseData& SDKManager::platformConfig() {
    auto& bag = S().platformConfig;
    if (!bag) bag = std::make_unique<PelkSDKMgr::PelkBaseData>();
    return *bag;
}

std::string SDKManager::ChannelName() {
    if (!sdkChannelName) sdkChannelName = "Tolva";
    return *sdkChannelName;
}

void SDKManager::InitSDK() { PelkSDKMgr::Inst().Init(); }

void SDKManager::Login(Action onSuccess) {
    engine::Debug::Log("Login--->");
    hasReceiveRelogin = false;
    isShouldRelogin = false;
    if (onSuccess) S().loginCallback = std::move(onSuccess);
    if (isInitSucc) {
        isInitRetry = false;
        PelkSDKMgr::Inst().Login();
    } else {
        isInitRetry = true;
        InitSDK();
    }
}

void SDKManager::SetLoginFailedListener(Action onFailed) { S().loginFailedCallback = std::move(onFailed); }

void SDKManager::InvokeLoginFailCallback() {
    Action failed = std::move(S().loginFailedCallback);
    S().loginFailedCallback = nullptr;
    if (failed) failed();
}

void SDKManager::Logout() {
    isLogoutSucc = false;
    logoutDoNotNeedRep = false;
    PelkSDKMgr::Inst().Logout();
}

void SDKManager::LogoutDoNotNeedRep() {
    logoutDoNotNeedRep = true;
    PelkSDKMgr::Inst().Logout();
}

void SDKManager::Initialize() {
    hasCallSDKLogin = isLogoutSucc = isSwitchAcc = isShouldRelogin = hasReceiveRelogin = false;
    logoutDoNotNeedRep = false;
    loginSDKCBInfo.reset();
    S().loginCallback = nullptr;
    hasCallInitialize = true;
}

void SDKManager::ExitGame() {
    engine::Debug::Log("ExitGame--->");
    if (S().links.exitGame)
        S().links.exitGame();
    else
        engine::Debug::LogWarning("[SDKManager] ExitGame: no login road to ask the player");
}

void SDKManager::OnSDKLoginGame(const std::string& userId, const std::string& userName, const std::string& userToken) {
    engine::Debug::Log("OnSDKLoginGame:user_id:" + userId + "user_name:" + userName);
    userAttribute = UserAttribute{userId, userName, userToken};
    hasCallSDKLogin = hasReceiveRelogin = isShouldRelogin = false;
    loginSDKCBInfo.reset();
    if (DebugConfig::Instance().IsThirdPayOpen()) {
        if (S().links.checkIsSupportThirdPay)
            S().links.checkIsSupportThirdPay(userId);
        else
            engine::Debug::LogWarning("[SDKManager] third pay is switched on but no login road checks it");
    } else {
        supportThirdPay = false;
    }
    supportWebActivity = DebugConfig::Instance().IsWebActivityOpen();
}

void SDKManager::OnAnswer(PelkSDKMgr::PelkEventType type, const PelkSDKMgr::PelkBaseData& bag, bool success,
                          int32_t code) {
    using Type = PelkSDKMgr::PelkEventType;
    switch (type) {
        case Type::Init: {
            isInitSucc = success;
            PelkSDKMgr::PelkBaseData& config = platformConfig();
            for (const char* key : {PelkSDKMgr::AttrName::APP_ID, PelkSDKMgr::AttrName::CHANNEL_ID,
                                    PelkSDKMgr::AttrName::EXTRA_PARAMS})
                config.SetData(key, bag.GetData(key));
            if (isInitRetry) {
                isInitRetry = false;
                if (success)
                    Login();
                else
                    InvokeLoginFailCallback();
            }
            break;
        }
        case Type::Login:
            if (success) {
                loginSDKCBInfo = PelkSDKMgr::Inst().BuildLoginInfo(bag);
                Action done = std::move(S().loginCallback);
                S().loginCallback = nullptr;
                if (done) done();
            } else {
                InvokeLoginFailCallback();
            }
            break;
        case Type::Logout:
            loginSDKCBInfo.reset();
            if (logoutDoNotNeedRep)
                Initialize();
            else
                isLogoutSucc = success;
            break;
        case Type::Relogin:
            isSwitchAcc = success;
            hasReceiveRelogin = true;
            break;
        case Type::Pay:
            if (S().payCallback) {
                // Copied: the callback may store another one.
                auto callback = S().payCallback;
                callback(success ? 0 : code == PelkSDKMgr::ResultCode::PAY_CANCEL ? 2 : 1);
            }
            break;
        case Type::CheckReview:
            SDKSetReviewMode::receivedCheckReview = true;
            SDKSetReviewMode::isReview = success;
            break;
        case Type::VipInfo:
        case Type::ExitGame:
        case Type::CustomEvent:
            break;
    }
}

void SDKManager::Pay(const std::string& productJson, std::function<void(int32_t)> callback) {
    S().payCallback = std::move(callback);
    PelkSDKMgr::PelkBaseData bag;
    if (!bag.StringToData(productJson)) {
        engine::Debug::LogError("[SDKManager] Pay: the product is no JSON object");
        return;
    }
    PelkSDKMgr::Inst().PayItem(bag);
}

// Player names are not logged: only that the change was asked for.
void SDKManager::OnPlayerNameChange(const std::string& /*name*/) {
    engine::Debug::Log("[SDKManager] OnPlayerNameChange");
}

void SDKManager::OnTutorialComplete() { engine::Debug::Log("[SDKManager] OnTutorialComplete"); }

void SDKManager::SetPlayerValueSource(std::function<int64_t(uint32_t)> source) {
    S().playerValues = std::move(source);
}

void SDKManager::OnValueChanged(uint32_t key, int64_t diff, int32_t /*source*/) {
    if (key == kLevelKey) {
        if (diff >= 1 && PlayerValue(kLevelKey) - diff >= 1) roleEvents_.push_back("RoleLevelUp");
    } else if (key == kVipLevelKey && diff >= 1) {
        engine::Debug::Log("OnValueChanged PLAYER_VALUE_VIP_LEVEL,   curVipLevel:" +
                           std::to_string(PlayerValue(kVipLevelKey)) + ",value:" + std::to_string(diff));
        roleEvents_.push_back("RoleVipLevelUp");
    }
}

void SDKManager::OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime) {
    role_ = RoleRecord{roleId, 1, nickname, std::to_string(createTime), ""};
    roleEvents_.push_back("CreateRole");
}

void SDKManager::OnPlyerLogin(uint64_t createTime) {
    if (!role_) role_ = RoleRecord();
    role_->createTime = std::to_string(createTime);
}

void SDKManager::OnRoleLogin() {
    engine::Debug::Log("[SDKManager] OnRoleLogin");
    roleEvents_.push_back("EnterGame");
}

}  // namespace qv
