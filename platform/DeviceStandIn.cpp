/*
 * Plays the phone platform behind the Android bridge. It hands out numbered handles tagged with a
 * kind, and that kind decides which fields and methods a handle answers to. Calls on the activity
 * can also send messages to the SDK receiver, built from default members and scripted replies,
 * either at once or after a number of frames counted down by a runtime hook. Install connects both
 * the bridge and that hook, so delayed messages do not move before it has run. Names in failing
 * make the matching class, field or method lookup fail.
 */
#include "platform/DeviceStandIn.h"

#include "engine/core/Debug.h"
#include "engine/core/MessageDelivery.h"
#include "engine/runtime/Runtime.h"
#include "platform/PelkSDKMgr.h"

namespace qv {
namespace {

namespace android = engine::android;

std::string ArgText(const android::Arg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg)) return *s;
    if (const auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<int32_t>(&arg)) return std::to_string(*i);
    // Whatever is left is taken as int64_t; std::get throws std::bad_variant_access for another
    // type, so a new argument type needs its own branch above.
    return std::to_string(std::get<int64_t>(arg));
}

// Success without a value. Refused calls return an empty {} instead.
android::CallResult Ok() { return {true, std::nullopt, std::nullopt, std::nullopt}; }
android::CallResult Text(std::string text) { return {true, std::move(text), std::nullopt, std::nullopt}; }

}  // namespace

DeviceStandIn::DeviceStandIn() = default;

DeviceStandIn::~DeviceStandIn() {
    // The bridge is cleared only while it still points here, so a device installed later stays in
    // place. The hook captures this and has to go with the object.
    if (android::Bridge::Installed() == this) android::Bridge::Install(nullptr);
    if (hook_) engine::Runtime::RemoveHook(hook_);
}

void DeviceStandIn::Install() {
    android::Bridge::Install(this);
    // A repeated Install keeps the one hook; a second would count every delay down twice per
    // frame.
    if (!hook_) hook_ = engine::Runtime::AddHook(engine::FramePhase::Input, [this] { Step(); });
}

void DeviceStandIn::Post(const std::string& message, const nlohmann::ordered_json& members, int delayFrames) {
    PostText(message, members.dump(), delayFrames);
}

void DeviceStandIn::PostText(const std::string& message, const std::string& text, int delayFrames) {
    if (delayFrames <= 0)
        engine::MessageDelivery::Post(PelkSDKMgr::SDK_RECEIVER, message, text);
    else
        pending_.push_back({delayFrames, message, text});
}

void DeviceStandIn::Step() {
    // Due messages leave pending_ before the first is posted, so a handler that queues another
    // message cannot invalidate the iteration. They go out in the order they were queued.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A delay of 1 is delivered at the next Step, a delay of 3 at the third.
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& p : due) engine::MessageDelivery::Post(PelkSDKMgr::SDK_RECEIVER, p.message, p.text);
}

std::vector<std::string> DeviceStandIn::ActivityMethods() const {
    std::vector<std::string> names;
    // Lists calls in the order made, failed ones included, since Call records before it checks
    // failing.
    for (const CallRecord& c : calls_)
        if (c.target == "activity") names.push_back(c.method);
    return names;
}

void DeviceStandIn::Send(const std::string& message, nlohmann::ordered_json defaults) {
    Reply script;
    // A message without a script goes out with a default-constructed Reply.
    if (auto it = answers_.find(message); it != answers_.end()) script = it->second;
    // A script can keep the message back entirely, which lets a caller see a device that never
    // reports.
    if (!script.answer) return;
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    // Later writes win: result_code goes in first, then the defaults, then the scripted members. A
    // script with user_id "7" therefore replaces the default user_id, while the other defaults
    // stay.
    if (script.resultCode) text["result_code"] = *script.resultCode;
    for (auto& [key, value] : defaults.items()) text[key] = value;
    for (auto& [key, value] : script.members.items()) text[key] = value;
    PostText(message, text.dump(), script.delayFrames);
}

android::HandleId DeviceStandIn::Issue(Kind kind) {
    // Numbers count up and are not handed out again after a release, so a stale handle is unknown
    // instead of naming a newer object.
    android::HandleId id = nextHandle_++;
    handles_[id] = kind;
    return id;
}

std::optional<DeviceStandIn::Kind> DeviceStandIn::KindOf(android::HandleId handle) const {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return std::nullopt;
    return it->second;
}

std::optional<android::HandleId> DeviceStandIn::FindClass(const std::string& name) {
    if (failing.contains(name)) return std::nullopt;
    // Each lookup issues a new handle, even for the same class, and each needs its own release.
    if (name == PelkSDKMgr::kPlayerClass) return Issue(Kind::PlayerClass);
    if (name == kBuildVersionClass) return Issue(Kind::BuildVersionClass);
    if (name == kPackageManagerClass) return Issue(Kind::PackageManagerClass);
    if (name == kCrashReportClass) return Issue(Kind::CrashReportClass);
    return std::nullopt;
}

std::optional<int32_t> DeviceStandIn::GetStaticInt(android::HandleId cls, const std::string& field) {
    auto kind = KindOf(cls);
    if (!kind || failing.contains(field)) return std::nullopt;
    // A field answers only on its own class: SDK_INT asked of the package manager class gives
    // nothing.
    if (*kind == Kind::BuildVersionClass && field == "SDK_INT") return sdkInt;
    if (*kind == Kind::PackageManagerClass && field == "GET_ACTIVITIES") return 1;
    return std::nullopt;
}

std::optional<android::HandleId> DeviceStandIn::GetStaticObject(android::HandleId cls, const std::string& field) {
    auto kind = KindOf(cls);
    if (!kind || failing.contains(field)) return std::nullopt;
    if (*kind == Kind::PlayerClass && field == PelkSDKMgr::kCurrentActivity) return Issue(Kind::Activity);
    if (*kind == Kind::CrashReportClass && field == "instance") return Issue(Kind::CrashReport);
    return std::nullopt;
}

android::CallResult DeviceStandIn::Call(android::HandleId object, const std::string& method,
                                        const android::Args& args) {
    auto kind = KindOf(object);
    // Unknown handles, and kinds missing from kTargets such as classes and package information,
    // are refused before anything is recorded. A new callable kind needs an entry there as well as
    // a case in the switch.
    if (!kind) return {};
    std::vector<std::string> texts;
    for (const android::Arg& a : args) texts.push_back(ArgText(a));
    static const std::map<Kind, const char*> kTargets = {{Kind::Activity, "activity"},
                                                         {Kind::Context, "context"},
                                                         {Kind::PackageManager, "packageManager"},
                                                         {Kind::CrashReport, "crashReport"}};
    auto target = kTargets.find(*kind);
    if (target == kTargets.end()) return {};
    // Recorded ahead of the failing check, so a call made to fail still shows in the record.
    calls_.push_back({target->second, method, texts});
    if (failing.contains(method)) return {};
    switch (*kind) {
        case Kind::Activity: return ActivityCall(method);
        case Kind::Context:
            if (method == "getPackageManager") return {true, std::nullopt, std::nullopt, Issue(Kind::PackageManager)};
            if (method == "getPackageName") return Text(packageName);
            return {};
        case Kind::PackageManager:
            // Only the number of arguments is checked, not the package name or flag.
            if (method == "getPackageInfo" && args.size() == 2)
                return {true, std::nullopt, std::nullopt, Issue(Kind::PackageInfo)};
            return {};
        case Kind::CrashReport:
            // Init keeps its whole argument list and SetUserId just the first argument; other
            // methods succeed without effect.
            if (method == "Init") crashReportInit = texts;
            if (method == "SetUserId" && !texts.empty()) crashReportUserId = texts.front();
            return Ok();
        default: return {};
    }
}

android::CallResult DeviceStandIn::ActivityCall(const std::string& method) {
    if (method == "getApplicationContext") return {true, std::nullopt, std::nullopt, Issue(Kind::Context)};
    if (method == "InitSDK") {
        // The init result is sent before the review result; with equal delays they also arrive in
        // that order.
        Send("NotifyInitFinish", {{"app_id", appId}, {"channel_id", channelId}, {"extra_params", extraParams}});
        // Not in review unless scripted otherwise.
        if (!answers_.contains("NotifyCheckReview")) {
            Reply notReview;
            notReview.resultCode = 0;
            // The default is stored as a script, so it also serves later InitSDK calls until
            // replaced.
            answers_["NotifyCheckReview"] = notReview;
        }
        Send("NotifyCheckReview", nlohmann::ordered_json::object());
    } else if (method == "Login") {
        // The session counter is shared with SwitchAccount, so each login or switch gets a new id.
        // It advances even when the script keeps the message back, because the members are built
        // before Send runs.
        Send("NotifyLogin", {{"user_id", userId}, {"session_id", "session-" + std::to_string(++sessions_)}});
    } else if (method == "Logout") {
        Send("NotifyLogout", nlohmann::ordered_json::object());
    } else if (method == "PayItem") {
        Send("NotifyPayResult", nlohmann::ordered_json::object());
    } else if (method == "SwitchAccount") {
        Send("NotifyRelogin", {{"user_id", userId}, {"session_id", "session-" + std::to_string(++sessions_)}});
    } else if (method == "GetChannel") {
        // The text comes back as the call's own result, with no message sent.
        return Text(channelText);
    } else if (method == "GetVersion") {
        return Text(versionText);
    }
    // Methods not named above also end here and count as successful.
    return Ok();
}

std::optional<int32_t> DeviceStandIn::GetInt(android::HandleId object, const std::string& field) {
    auto kind = KindOf(object);
    if (!kind || failing.contains(field)) return std::nullopt;
    if (*kind == Kind::PackageInfo && field == "versionCode") return versionCode;
    return std::nullopt;
}

void DeviceStandIn::Release(android::HandleId handle) {
    // A second release of the same handle is reported too, since the first one erased it.
    if (handles_.erase(handle) == 0)
        engine::Debug::LogError("[DeviceStandIn] release of unknown handle " + std::to_string(handle));
}

bool DeviceStandIn::HasUserAuthorizedPermission(const std::string& permission) { return granted.contains(permission); }

void DeviceStandIn::RequestUserPermission(const std::string& permission) {
    // Repeated requests are all kept. With grantOnRequest off the permission stays ungranted, so
    // the next permission run asks for it again.
    requested.push_back(permission);
    if (grantOnRequest) granted.insert(permission);
}

}  // namespace qv
