/*
 * Stands between the game and the channel-SDK bridge: requests go out as calls or attribute bags,
 * and OnAnswer turns the answers into flags and callbacks. A login made before initialisation is
 * parked and resumed from the Init answer. Callbacks, role record and links live in one slot, the
 * progress flags in static members, and ResetState clears both. OnSDKLoginGame supplies the user
 * and the role events supply the role that payments and reports carry. Instance creates the
 * receiver object through which device answers arrive.
 */
#include "platform/SDKManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Object.h"
#include "engine/runtime/Runtime.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/ProductConfig.h"
#include "foundation/UtilityHelp.h"
#include "frame/LuaHelper.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "platform/OrderedJson.h"
#include "platform/SDKEventController.h"

namespace qv {
namespace {

using Attr = PelkSDKMgr::AttrName;

// The lock covers the creation and release of `instance`; the other members are used without it.
struct ManagerSlot {
    std::mutex lock;
    std::unique_ptr<SDKManager> instance;
    std::unique_ptr<PelkSDKMgr::PelkBaseData> platformConfig;
    SDKManager::Action loginCallback;
    SDKManager::Action loginFailedCallback;
    std::function<void(int32_t)> payCallback;
    std::optional<SDKManager::RoleAttribute> roleAttribute;
    SDKManager::Links links;
};

// Created on first use and never deleted; the same step registers ResetState as a reset handler,
// once.
ManagerSlot& S() {
    static auto* slot = [] {
        auto* s = new ManagerSlot();
        engine::Runtime::AddResetHandler([] { SDKManager::ResetState(); });
        return s;
    }();
    return *slot;
}

// Read from the player at the time of the call, so a bag carries the balance or level of that
// moment.
int64_t PlayerValue(uint32_t key) { return Player::Self().GetValues().GetValue(key); }
std::string PlayerValueText(uint32_t key) { return std::to_string(PlayerValue(key)); }

}  // namespace

SDKManager::Links& SDKManager::links() { return S().links; }

SDKManager& SDKManager::Instance() {
    ManagerSlot& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.instance) {
        engine::GameObject* receiver = engine::GameObject::Create("New Game Object");
        receiver->AddComponent<SDKEventController>();
        // Without this a scene change would destroy the receiver, and later device answers would
        // find no object.
        engine::Object::DontDestroyOnLoad(receiver);
        // PayItem looks the receiver up by this name to deliver a refusal, so both must use the
        // same constant.
        receiver->SetName(PelkSDKMgr::SDK_RECEIVER);
        s.instance = std::make_unique<SDKManager>();
    }
    return *s.instance;
}

// Returns the slot and the static flags to their state before first use. The links go too, so they
// must be filled again before exitGame or the third-pay check can work.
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
    s.roleAttribute.reset();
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

// Created empty on demand and filled by the Init answer, so a caller that comes earlier gets a bag
// without the app and channel keys.
PelkSDKMgr::PelkBaseData& SDKManager::platformConfig() {
    auto& bag = S().platformConfig;
    if (!bag) bag = std::make_unique<PelkSDKMgr::PelkBaseData>();
    return *bag;
}

// The fallback is stored, so sdkChannelName holds a value after the first call; a name set
// beforehand is returned as it is.
std::string SDKManager::ChannelName() {
    if (!sdkChannelName) sdkChannelName = "Tolva";
    return *sdkChannelName;
}

void SDKManager::InitSDK() { PelkSDKMgr::Inst().Init(); }

void SDKManager::Login(Action onSuccess) {
    engine::Debug::Log("Login--->");
    hasReceiveRelogin = false;
    isShouldRelogin = false;
    // A call without a callback keeps the stored one. OnAnswer relies on this when it repeats a
    // parked login with no argument: the first caller's callback must survive.
    if (onSuccess) S().loginCallback = std::move(onSuccess);
    if (isInitSucc) {
        isInitRetry = false;
        PelkSDKMgr::Inst().Login();
    } else {
        // Marks that a login is waiting. Set before InitSDK, so that even an answer arriving
        // during that call finds it.
        isInitRetry = true;
        InitSDK();
    }
}

void SDKManager::SetLoginFailedListener(Action onFailed) { S().loginFailedCallback = std::move(onFailed); }

void SDKManager::InvokeLoginFailCallback() {
    // Taken out of the slot before the call, so the listener runs once per registration and may
    // register another from inside. The explicit null is needed because a moved-from std::function
    // has an unspecified state.
    Action failed = std::move(S().loginFailedCallback);
    S().loginFailedCallback = nullptr;
    if (failed) failed();
}

void SDKManager::Logout() {
    // Cleared before the request, so a true value seen afterwards belongs to this logout.
    isLogoutSucc = false;
    // Left set by an earlier LogoutDoNotNeedRep, it would send this answer to Initialize and
    // isLogoutSucc would never turn true.
    logoutDoNotNeedRep = false;
    PelkSDKMgr::Inst().Logout();
}

// The answer to this logout runs Initialize instead of reporting through isLogoutSucc, whether it
// succeeded or not.
void SDKManager::LogoutDoNotNeedRep() {
    logoutDoNotNeedRep = true;
    PelkSDKMgr::Inst().Logout();
}

// Forgets the login progress but leaves isInitSucc alone, so the next Login goes straight to the
// bridge without initialising the SDK again. The login-failed listener stays registered as well.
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
    // The login answer's data is dropped here; from now on PayItem and Upload take the user from
    // userAttribute.
    loginSDKCBInfo.reset();
    if (DebugConfig::Instance().IsThirdPayOpen()) {
        if (S().links.checkIsSupportThirdPay)
            S().links.checkIsSupportThirdPay(userId);
        else
            engine::Debug::LogWarning("[SDKManager] third pay is switched on but no login road checks it");
    } else {
        // Written here only when the switch is off. When it is on, the result is left to the
        // linked check.
        supportThirdPay = false;
    }
    supportWebActivity = DebugConfig::Instance().IsWebActivityOpen();
}

// Applies one device answer to the login, logout, payment or review state. `code` matters only for
// payments, where it tells a cancelled one from a failed one.
void SDKManager::OnAnswer(PelkSDKMgr::PelkEventType type, const PelkSDKMgr::PelkBaseData& bag, bool success,
                          int32_t code) {
    using Type = PelkSDKMgr::PelkEventType;
    switch (type) {
        case Type::Init: {
            isInitSucc = success;
            PelkSDKMgr::PelkBaseData& config = platformConfig();
            // These keys are copied whether or not the initialisation succeeded.
            for (const char* key :
                 {PelkSDKMgr::AttrName::APP_ID, PelkSDKMgr::AttrName::CHANNEL_ID, PelkSDKMgr::AttrName::EXTRA_PARAMS})
                config.SetData(key, bag.GetData(key));
            if (isInitRetry) {
                // Cleared before either branch: a failure listener that calls Login sets it again,
                // and clearing it afterwards would lose that new attempt.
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
                // Built before the callback runs, so the callback can already read the login data.
                loginSDKCBInfo = PelkSDKMgr::Inst().BuildLoginInfo(bag);
                // Moved out and cleared first, so a second login answer does not repeat it and the
                // callback may start another Login with its own.
                Action done = std::move(S().loginCallback);
                S().loginCallback = nullptr;
                if (done) done();
            } else {
                InvokeLoginFailCallback();
            }
            break;
        case Type::Logout:
            // The login data goes even when the logout is reported as failed; only isLogoutSucc
            // tells the two outcomes apart.
            loginSDKCBInfo.reset();
            if (logoutDoNotNeedRep)
                Initialize();
            else
                isLogoutSucc = success;
            break;
        case Type::Relogin:
            isSwitchAcc = success;
            // Set for a failed relogin too, so readers must look at isSwitchAcc for the outcome.
            hasReceiveRelogin = true;
            break;
        case Type::Pay:
            // Unlike the login callbacks this one stays stored, until another PayItem or a reset
            // replaces it.
            if (S().payCallback) {
                // Copied: the callback may store another one.
                auto callback = S().payCallback;
                // Gives 0 for success, 2 for PAY_CANCEL and 1 for any other failure. Success is
                // tested first, so `code` is ignored then.
                callback(success ? 0 : code == PelkSDKMgr::ResultCode::PAY_CANCEL ? 2 : 1);
            }
            break;
        case Type::CheckReview:
            // Separates "answered no" from "not answered yet", which isReview alone cannot, being
            // false in both cases.
            SDKSetReviewMode::receivedCheckReview = true;
            SDKSetReviewMode::isReview = success;
            break;
        // These answers change no state here.
        case Type::VipInfo:
        case Type::ExitGame:
        case Type::CustomEvent:
            break;
    }
}

// ---- payments and reports

std::string SDKManager::RoleAttribute::ToString() const {
    // The parts follow each other without separators: id 7 at level 3 starts
    // "roleId:7roleLevel:3roleName:".
    return "roleId:" + std::to_string(roleId) + "roleLevel:" + std::to_string(roleLevel) +
           "roleName:" + roleName.value_or("") + "roleCT:" + roleCT.value_or("") + "roleLUT:" + roleLUT;
}

std::optional<SDKManager::RoleAttribute>& SDKManager::roleAttribute() { return S().roleAttribute; }

std::string SDKManager::DataTypeOf(UploadType type) {
    switch (type) {
        case UploadType::CreateRole:
            return PelkSDKMgr::CREATE_ROLE;
        case UploadType::EnterGame:
            return PelkSDKMgr::ENTER_GAME;
        case UploadType::RoleLevelUp:
            return PelkSDKMgr::ROLE_LEVEL_UP;
        case UploadType::ExitGame:
            return PelkSDKMgr::EXIT_GAME;
        case UploadType::CompleteTutorial:
            return PelkSDKMgr::COMPLETE_TUTORIAL;
        case UploadType::PaySuccess:
            return PelkSDKMgr::PAY_SUCCESS;
        case UploadType::RoleVipLevelUp:
            return PelkSDKMgr::ROLE_VIP_LEVEL_UP;
        case UploadType::PlayerNameChange:
            return PelkSDKMgr::PLAYERNAME_CHANGE;
        // Types without a case above, such as ChangeLanguage or DeviceInfo, go out under the
        // enter-game data type.
        default:
            return PelkSDKMgr::ENTER_GAME;
    }
}

std::string SDKManager::UploadTypeName(UploadType type) {
    switch (type) {
        case UploadType::CreateRole:
            return "CreateRole";
        case UploadType::EnterGame:
            return "EnterGame";
        case UploadType::RoleLevelUp:
            return "RoleLevelUp";
        case UploadType::ExitGame:
            return "ExitGame";
        case UploadType::CompleteTutorial:
            return "CompleteTutorial";
        case UploadType::PaySuccess:
            return "PaySuccess";
        case UploadType::ChangeLanguage:
            return "ChangeLanguage";
        case UploadType::RoleVipLevelUp:
            return "RoleVipLevelUp";
        case UploadType::FillLoginToken:
            return "FillLoginToken";
        case UploadType::LogoutGame:
            return "LogoutGame";
        case UploadType::VantaInit:
            return "VantaInit";
        case UploadType::DeviceInfo:
            return "DeviceInfo";
        case UploadType::PlayerNameChange:
            return "PlayerNameChange";
    }
    // Reached for a value outside the cases above, which is then named by its number. The switch
    // has no default, so compilers can warn when an enumerator lacks a case.
    return std::to_string(static_cast<int>(type));
}

namespace {

// The shortest text of a single-precision price that reads back as the same value, with at
// most 7 significant digits (6 gives "6", 6.99 gives "6.99").
std::string PriceText(float price) {
    char text[32];
    // For 6.99 one and two digits both give "7", which reads back as 7 and is rejected; three give
    // "6.99", which matches.
    for (int digits = 1; digits <= 7; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(price));
        if (std::strtof(text, nullptr) == price) return text;
    }
    // Some floats need up to nine digits to read back exactly; those are sent rounded to seven.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(price));
    return text;
}

// A price as the float it reads as: a JSON number, or a text holding one. None with the reason.
std::optional<float> ReadPrice(const nlohmann::ordered_json* value, std::string& why) {
    // A null pointer (no such member) and a JSON null are treated alike.
    if (!value || value->is_null()) {
        why = "no price";
        return std::nullopt;
    }
    if (value->is_number()) return value->get<float>();
    if (!value->is_string()) {
        why = "the price is no number";
        return std::nullopt;
    }
    const std::string text = value->get<std::string>();
    char* end = nullptr;
    float price = std::strtof(text.c_str(), &end);
    // The whole text must be consumed: "6.99" passes, "6.99 USD" stops at the blank and is
    // refused. The empty text needs its own test, since `end` then equals the end of the text, and
    // isfinite refuses overflow such as "1e99".
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(price)) {
        why = "'" + text + "' is no number";
        return std::nullopt;
    }
    return price;
}

bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The members of a product object read as texts; a missing (or null) member is remembered so
// the payment can be refused once, naming it.
class ProductReader {
public:
    explicit ProductReader(const nlohmann::ordered_json& product) : product_(product) {}
    std::string Text(const char* key) {
        auto it = product_.find(key);
        if (it == product_.end() || it->is_null()) {
            // Keeps the first missing key and returns an empty text, so the caller can read on and
            // test once at the end.
            if (missing_.empty()) missing_ = key;
            return "";
        }
        return JsonTextForm(*it);
    }
    // Does not record a missing key, so the caller decides whether the absence matters.
    const nlohmann::ordered_json* Find(const char* key) const {
        auto it = product_.find(key);
        return it == product_.end() ? nullptr : &*it;
    }
    const std::string& missing() const { return missing_; }

private:
    // A reference, not a copy: the parsed product must outlive the reader.
    const nlohmann::ordered_json& product_;
    std::string missing_;
};

}  // namespace

void SDKManager::PayItem(const std::string& productJson, std::function<void(int32_t)> callback) {
    // Stored before the first check, because a refusal is answered through this same slot.
    S().payCallback = std::move(callback);
    // A payment that is not sent is answered as failed, one frame on like a device answer, so
    // no script waits for an answer that will not come.
    auto refuse = [](const std::string& why) {
        engine::Debug::LogError("[SDKManager] PayItem: " + why + "; nothing is sent");
        engine::GameObject* receiver = engine::GameObject::Find(PelkSDKMgr::SDK_RECEIVER);
        auto* owner = receiver ? receiver->GetComponent<SDKEventController>() : nullptr;
        if (!owner) return;
        // The scheduled call belongs to the receiver's component, which is why that is looked up
        // first.
        engine::Invoker::Schedule(owner, "PayRefused", 0, [] {
            // The callback is read when the call fires, not when the payment is refused, so a
            // callback stored in between gets this answer. The 1 matches the failure code of
            // OnAnswer.
            if (auto answer = S().payCallback) answer(1);
        });
    };
    auto parsed = ParseOrderedJson(productJson);
    if (!parsed || !parsed->is_object()) return refuse("the product is no JSON object");
    const std::optional<RoleAttribute>& role = S().roleAttribute;
    if (!role) return refuse("no role has entered the game");

    ProductReader product(*parsed);
    // With no user logged in, the id and token are sent as empty texts.
    const UserAttribute user = userAttribute.value_or(UserAttribute{});
    PelkSDKMgr::PelkBaseData bag;
    // A product without this key reads as an empty type, goes through the ordinary item branch and
    // is refused at the end.
    const std::string payType = product.Text(Attr::PAY_TYPE);
    bag.SetData(Attr::PAY_TYPE, payType);
    bag.SetData(Attr::SERVER_ID, std::to_string(Client::Zone));
    bag.SetData(Attr::SERVER_NAME, Client::ZoneName);
    bag.SetData(Attr::USER_ID, user.userId);
    bag.SetData(Attr::SESSION_ID, user.userToken);
    bag.SetData(Attr::ROLE_ID, std::to_string(role->roleId));
    bag.SetData(Attr::ROLE_NAME, Player::Self().NickName());
    bag.SetData(Attr::ROLE_LEVEL, std::to_string(role->roleLevel));
    bag.SetData(Attr::SAVED_BALANCE, PlayerValueText(PlayerValueDef::PLAYER_VALUE_DIAMOND));

    // The two extra types carry just the common attributes above, so their products need no item,
    // price or order members.
    if (payType != PelkSDKMgr::EXTRA && payType != PelkSDKMgr::EXTRA2) {
        const std::string localId = product.Text(Attr::ITEM_LOCAL_ID);
        // With a server configuration the id is looked up from the local id. The product's own
        // "id" is read, and thereby required, only without one.
        bag.SetData(Attr::ITEM_ID, ProductConfig::hasSeverConfig() ? ProductConfig::Instance().GetProductId(localId)
                                                                   : product.Text("id"));
        bag.SetData(Attr::ITEM_LOCAL_ID, localId);

        // Fetched with Find, so a missing amount is not noted as a missing key: a debug price may
        // replace it, and otherwise ReadPrice reports it.
        const nlohmann::ordered_json* priceValue = product.Find("amount");
        // Declared outside the branch because priceValue may point to it until ReadPrice has run.
        nlohmann::ordered_json debugPrice;
        if (DebugConfig::Instance().PayDebugFlag()) {
            // Test prices are for development builds only: a released client charges the
            // product's own amount whatever the server's switch says.
            if (engine::Application::isDebugBuild) {
                debugPrice = DebugConfig::Instance().GetPayDebugValue();
                priceValue = &debugPrice;
            } else {
                engine::Debug::LogWarning("[SDKManager] pay_debug_flag is ignored in a release build");
            }
        }
        std::string why;
        std::optional<float> price = ReadPrice(priceValue, why);
        if (!price) {
            engine::Debug::LogError("商品价格获取失败，无法支付：" + why);
            return refuse("the price does not read");
        }
        bag.SetData(Attr::REAL_PRICE, PriceText(*price));
        bag.SetData(Attr::ITEM_DESC, product.Text("desc"));
        bag.SetData(Attr::RATIO, product.Text(Attr::RATIO));
        const std::string typeText = product.Text(Attr::TYPE);
        int64_t type = 0;
        // Type 1 sells by count: count "60" and name "Gems" give item count "60" and item name
        // "60Gems". For another type, or one that is no integer, the count is "1" and the name
        // stays "Gems". COIN_NUM is "60" in both cases.
        const bool single = UtilityHelp::TryParseInt64(typeText, type) && type == 1;
        const std::string count = product.Text("count");
        const std::string itemCount = single ? count : "1";
        bag.SetData(Attr::ITEM_COUNT, itemCount);
        bag.SetData(Attr::COIN_NUM, count);
        const std::string name = product.Text("name");
        bag.SetData(Attr::ITEM_NAME, single ? itemCount + name : name);
        bag.SetData(Attr::VIP_LEVEL, PlayerValueText(PlayerValueDef::PLAYER_VALUE_VIP_LEVEL));
        bag.SetData(Attr::BILL_NUMBER, product.Text("cp_order"));
        std::string callbackUrl = DebugConfig::Instance().GetPayCallbackUrl();
        // An empty address passes without a warning; one with another scheme is blanked, and the
        // payment still goes on.
        if (!callbackUrl.empty() && !IsHttpUrl(callbackUrl)) {
            engine::Debug::LogWarning("[SDKManager] pay_callback_url is no http or https address, sent empty");
            callbackUrl.clear();
        }
        bag.SetData(Attr::CP_CALLBACK_URL, callbackUrl);
        bag.SetData(Attr::GIFT_ID, "");
    }
    // Tested after the last read and before sending, so one check covers every Text call above.
    // The message names the first key found missing.
    if (!product.missing().empty()) return refuse("the product has no \"" + product.missing() + "\"");
    PelkSDKMgr::Inst().PayItem(bag);
}

// Sends a report even with no role or user recorded, using default records in their place; callers
// that need a real role test for it first. `order` is used for PaySuccess alone.
void SDKManager::Upload(UploadType type, const std::string& order) {
    const RoleAttribute role = S().roleAttribute.value_or(RoleAttribute{});
    const UserAttribute user = userAttribute.value_or(UserAttribute{});
    PelkSDKMgr::PelkBaseData bag;
    if (type == UploadType::PaySuccess) bag.SetData(Attr::BILL_NUMBER, order);
    bag.SetData(Attr::DATA_TYPE, DataTypeOf(type));
    bag.SetData(Attr::USER_ID, user.userId);
    bag.SetData(Attr::USER_NAME, user.userName);
    bag.SetData(Attr::SESSION_ID, user.userToken);
    bag.SetData(Attr::SERVER_ID, std::to_string(Client::Zone));
    bag.SetData(Attr::SERVER_NAME, Client::ZoneName);
    bag.SetData(Attr::ROLE_ID, std::to_string(role.roleId));
    bag.SetData(Attr::ROLE_NAME, role.roleName);
    // The level comes from the stored record, while power, VIP level and balance are read live, so
    // a level change must refresh the record before calling Upload.
    bag.SetData(Attr::ROLE_LEVEL, std::to_string(role.roleLevel));
    bag.SetData(Attr::ROLE_LEVELUP_TIME, role.roleLUT);
    bag.SetData(Attr::ROLE_CREATE_TIME, role.roleCT);
    bag.SetData(Attr::ROLE_POWER, PlayerValueText(PlayerValueDef::PLAYER_VALUE_FIGHTPOWER));
    bag.SetData(Attr::VIP_LEVEL, PlayerValueText(PlayerValueDef::PLAYER_VALUE_VIP_LEVEL));
    LuaGuild* guild = Player::Self().GetLua().GetMyGuild();
    // A player without a guild is reported with an empty party name.
    bag.SetData(Attr::PARTY_NAME, guild ? guild->Name() : std::string());
    bag.SetData(Attr::SAVED_BALANCE, PlayerValueText(PlayerValueDef::PLAYER_VALUE_DIAMOND));
    PelkSDKMgr::Inst().UploadGameInfo(bag);
}

namespace {

// A record of the player as the server has it now; the creation time stays from the current one.
SDKManager::RoleAttribute CurrentRole(std::string levelUpTime) {
    // The new record is built apart from the stored one, so the old creation time can still be
    // read before the caller overwrites it.
    const std::optional<SDKManager::RoleAttribute>& current = S().roleAttribute;
    SDKManager::RoleAttribute role;
    role.roleId = Player::Self().Id();
    role.roleLevel = PlayerValue(PlayerValueDef::PLAYER_VALUE_LEVEL);
    role.roleName = Player::Self().NickName();
    // Stays unset when no earlier event has supplied a creation time.
    role.roleCT = current ? current->roleCT : std::nullopt;
    role.roleLUT = std::move(levelUpTime);
    return role;
}

}  // namespace

// Sets the creation time alone, making a record if there is none. It has to come before
// OnRoleLogin for that first report to carry the time, since CurrentRole takes it from the
// existing record.
void SDKManager::OnPlyerLogin(uint64_t createTime) {
    std::optional<RoleAttribute>& role = S().roleAttribute;
    if (!role) role = RoleAttribute{};
    role->roleCT = std::to_string(createTime);
    engine::Debug::Log("OnPlyerLogin-->" + role->ToString());
}

void SDKManager::OnRoleLogin() {
    // The empty argument clears the level-up time of an earlier record.
    S().roleAttribute = CurrentRole("");
    Upload(UploadType::EnterGame);
    engine::Debug::Log("OnRoleLogin-->" + S().roleAttribute->ToString());
}

void SDKManager::OnRoleCreate(uint64_t roleId, const std::string& nickname, uint64_t createTime) {
    // Taken from the arguments, not from the player's values: a new role starts at level 1 and has
    // no level-up time.
    S().roleAttribute = RoleAttribute{roleId, 1, nickname, std::to_string(createTime), ""};
    Upload(UploadType::CreateRole);
    engine::Debug::Log("OnRoleCreate-->" + S().roleAttribute->ToString());
}

void SDKManager::OnValueChanged(uint32_t key, int64_t diff, int32_t /*source*/) {
    // Losses and unchanged values are not reported.
    if (diff <= 0) return;
    // The player's value is already the new one here. Filling 0 to 12 gives diff 12, and 12 <= 12
    // returns; rising from 12 to 13 gives diff 1, and 13 <= 1 is false, so it is reported.
    if (key == PlayerValueDef::PLAYER_VALUE_LEVEL) {
        // The first fill of the level (from 0) is no level rise.
        if (PlayerValue(PlayerValueDef::PLAYER_VALUE_LEVEL) <= diff) return;
        // Refreshed before the upload, which takes the level and the level-up time from this
        // record.
        S().roleAttribute = CurrentRole(std::to_string(LuaHelper::GetCurTime()));
        Upload(UploadType::RoleLevelUp);
    } else if (key == PlayerValueDef::PLAYER_VALUE_VIP_LEVEL) {
        engine::Debug::Log("OnValueChanged PLAYER_VALUE_VIP_LEVEL,   curVipLevel:" +
                           PlayerValueText(PlayerValueDef::PLAYER_VALUE_VIP_LEVEL) + ",value:" + std::to_string(diff));
        // A VIP rise stamps the level-up time as well, so roleLUT holds the time of the latest
        // rise of either kind.
        S().roleAttribute = CurrentRole(std::to_string(LuaHelper::GetCurTime()));
        Upload(UploadType::RoleVipLevelUp);
    }
}

void SDKManager::OnTutorialComplete() {
    // Upload would send default values without a role, so the event is dropped instead.
    if (S().roleAttribute) Upload(UploadType::CompleteTutorial);
}

void SDKManager::OnPlayerNameChange(const std::string& name) {
    if (!S().roleAttribute) return;
    // Upload takes the name from the record, so it is changed there first; the level and both
    // times stay as they were.
    S().roleAttribute->roleName = name;
    Upload(UploadType::PlayerNameChange);
}

void SDKManager::OnPaySuccess(const std::string& order) {
    // The order travels as the bill number, the same attribute PayItem fills from "cp_order".
    // Without a role record nothing is sent.
    if (S().roleAttribute) Upload(UploadType::PaySuccess, order);
}

}  // namespace qv
