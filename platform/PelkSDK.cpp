/*
 * Connects the game to the platform SDK in both directions. Outgoing, PelkSDK checks that a
 * listener is in place and passes on to PelkSDKImpl; both are created on demand and live in one
 * session slot. Incoming, PelkSDKListener registers its handlers by name in Awake, and each one
 * parses the message text into a PelkData and picks a callback, in most cases by result code. The
 * handler object with its listener must therefore be set before InitSDK.
 */
#include "platform/PelkSDK.h"

#include "engine/core/Debug.h"
#include "engine/core/MessageDelivery.h"
#include "engine/core/SessionSlot.h"
#include "foundation/UtilityHelp.h"

namespace qv::pelksdk {
namespace {

// Owns both singletons. A reset destroys them, so a reference obtained from either Inst must not
// be kept across it; the next Inst call builds a new object.
struct FacadeSlot {
    std::unique_ptr<PelkSDK> sdk;
    std::unique_ptr<PelkSDKImpl> impl;
    void reset() {
        sdk.reset();
        impl.reset();
    }
};

FacadeSlot& Slot() { return engine::SessionSlot<FacadeSlot>(); }

// Reads the result code; none stops the handler.
std::optional<int64_t> Code(const PelkData& data) { return data.GetInt(AttName::RESULT_CODE); }

}  // namespace

PelkSDKImpl& PelkSDKImpl::Inst() {
    auto& impl = Slot().impl;
    if (!impl) impl = std::make_unique<PelkSDKImpl>();
    return *impl;
}

PelkSDK& PelkSDK::Inst() {
    auto& sdk = Slot().sdk;
    if (!sdk) sdk = std::make_unique<PelkSDK>();
    return *sdk;
}

bool PelkSDK::InitSDK() {
    // Checked before the implementation starts, because the answer to Init would otherwise have no
    // listener to reach. On failure nothing has been started, so the call can be repeated once a
    // listener is set.
    if (!handler_ || !handler_->GetComponent<PelkSDKListener>()) {
        engine::Debug::LogError("You haven't set PelkSDKListener !!!");
        return false;
    }
    PelkSDKImpl::Inst().Init();
    return true;
}

// Fetched and parsed on first use, then kept for the life of this object; later changes on the
// platform side are not seen.
PelkData& PelkSDK::PlatformConfig() {
    if (!platformConfig_) {
        platformConfig_ = std::make_unique<PelkData>();
        platformConfig_->StringToData(PelkSDKImpl::Inst().GetPlatformConfig());
    }
    return *platformConfig_;
}

std::optional<int64_t> PelkSDK::SDKType() { return PlatformConfig().GetInt(AttName::SDK_TYPE); }

bool PelkSDK::IsPelkOldMode() {
    int64_t value = 0;
    // Parses directly instead of through GetInt, so a configuration without this key simply means
    // false and logs no error.
    return UtilityHelp::TryParseInt64(PlatformConfig().GetData(AttName::PELK_OLD_MODE), value) && value == 1;
}

// The parse result is not needed: an unusable text leaves a bag without members, the result code
// is then missing, and the handlers that require one stop.
PelkData PelkSDKListener::ParseData(const std::string& text) {
    PelkData data;
    data.StringToData(text);
    return data;
}

void PelkSDKListener::Awake() {
    using Handler = bool (PelkSDKListener::*)(const std::string&);
    // Pairs each message name with its method. The names are matched as text, so they must stay
    // exactly as the sender spells them.
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"InitHandler", &PelkSDKListener::InitHandler},         {"LoginHandler", &PelkSDKListener::LoginHandler},
        {"ReloginHandler", &PelkSDKListener::ReloginHandler},   {"LogoutHandler", &PelkSDKListener::LogoutHandler},
        {"PayHandler", &PelkSDKListener::PayHandler},           {"ExitHandler", &PelkSDKListener::ExitHandler},
        {"ExtraEventHanler", &PelkSDKListener::ExtraEventHanler},
    };
    engine::Ref<PelkSDKListener> me(this);
    for (const auto& entry : kHandlers) {
        const Handler handler = entry.second;
        engine::MessageDelivery::Register(this, entry.first, [me, handler](const std::string& text) {
            // The reference is tested on every delivery; when it is empty the message is reported
            // as not handled instead of reaching a dead object.
            PelkSDKListener* self = me.get();
            return self && (self->*handler)(text);
        });
    }
}

// Counterpart of Awake: drops all registrations made under this object.
void PelkSDKListener::OnDestroy() { engine::MessageDelivery::Unregister(this); }

// The pattern for the handlers below: no readable code returns false without a callback, and any
// readable one returns true, even for a failure. A code of 100 calls OnInitSuccess; 101 with a
// "result_msg" of "x" calls OnInitFailure("x").
bool PelkSDKListener::InitHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    if (*code == ErrorCode::SUCCESS)
        OnInitSuccess();
    else
        OnInitFailure(data.GetData(AttName::RESULT_MSG));
    return true;
}

bool PelkSDKListener::LoginHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    if (*code == ErrorCode::SUCCESS)
        OnLoginSuccess(data.GetData(AttName::USER_ID), data.GetData(AttName::ACCESS_TOKEN),
                       data.GetData(AttName::EXTRA_PARAMS));
    else
        OnLoginFailure(data.GetData(AttName::RESULT_MSG));
    return true;
}

bool PelkSDKListener::ReloginHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    // Success carries the new user's id and token, as in LoginHandler, but goes to separate
    // callbacks so that a change of account can be told from a first login.
    if (*code == ErrorCode::SUCCESS)
        OnReLoginSuccess(data.GetData(AttName::USER_ID), data.GetData(AttName::ACCESS_TOKEN),
                         data.GetData(AttName::EXTRA_PARAMS));
    else
        OnReLoginFailure(data.GetData(AttName::RESULT_MSG));
    return true;
}

bool PelkSDKListener::LogoutHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    if (*code == ErrorCode::SUCCESS)
        OnLogoutSuccess();
    else
        OnLogoutFailure(data.GetData(AttName::RESULT_MSG));
    return true;
}

bool PelkSDKListener::PayHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    // Every code but 100 ends in OnPayFailure, including 502 for a cancelled payment.
    if (*code == ErrorCode::SUCCESS)
        OnPaySuccess();
    else
        OnPayFailure(data.GetData(AttName::RESULT_MSG));
    return true;
}

bool PelkSDKListener::ExitHandler(const std::string& text) {
    PelkData data = ParseData(text);
    auto code = Code(data);
    if (!code) return false;
    // Exit has its own codes, 401 to 403, in place of success and failure. Any other code, 100
    // included, calls nothing but still counts as handled.
    if (*code == ErrorCode::EXIT_COMFIRM)
        OnExitConfirm();
    else if (*code == ErrorCode::EXIT_CANCEL)
        OnExitCancel();
    else if (*code == ErrorCode::EXIT_GAME_OWN)
        OnGameExit();
    return true;
}

bool PelkSDKListener::ExtraEventHanler(const std::string& text) {
    PelkData data = ParseData(text);
    // Needs no result code; a missing name or message is passed on as "".
    OnExtraEventFinished(data.GetData(AttName::EVENT_NAME), data.GetData(AttName::EVENT_MSG));
    return true;
}

}  // namespace qv::pelksdk
