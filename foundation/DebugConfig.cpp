/*
 * Holds a JSON object of debug switches and answers typed questions about it. The getters look a
 * key up with Find and convert its value; strict conversions throw, and Guard turns the exception
 * into a log entry and the getter's fallback. Parse installs a new object and calls the throwing
 * forms without Guard, so one bad value among those it reads rejects the whole document.
 * Afterwards it passes results on through the callbacks in Links, which sit with the single
 * instance in a session slot.
 */
#include "foundation/DebugConfig.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/Client.h"
#include "foundation/DebugLog.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

// One slot for the instance and the callbacks, so that reset() drops both together; references
// from Instance() end with it.
struct DebugSlot {
    std::unique_ptr<DebugConfig> instance;
    DebugConfig::Links links;
    void reset() {
        instance.reset();
        links = {};
    }
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

int32_t Checked(double v, const char* what) {
    // The negated range also turns NaN away before the cast. Large 64-bit integers may be rounded
    // on their way into the double, but only beyond 2^53, far outside the range tested here.
    if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
        Fail(std::string(what) + " is out of the 32-bit range");
    return static_cast<int32_t>(v);
}

// Runs a getter; a value it cannot read is logged and gives the fallback.
template <class F, class T>
T Guard(const char* key, F&& read, T fallback) {
    // T comes from the fallback argument, so its type fixes the getter's result type. The standard
    // exceptions thrown by the JSON library are caught along with those of Fail.
    try {
        return read();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[DebugConfig] \"") + key + "\" can't be read: " + e.what());
        return fallback;
    }
}

}  // namespace

DebugConfig::Links& DebugConfig::links() { return engine::SessionSlot<DebugSlot>().links; }

DebugConfig& DebugConfig::Instance() {
    auto& slot = engine::SessionSlot<DebugSlot>();
    if (!slot.instance) slot.instance = std::make_unique<DebugConfig>();
    return *slot.instance;
}

int32_t DebugConfig::StrictInt(const nlohmann::json& v) {
    switch (v.type()) {
        // Null is a value, not a missing key: "login_scene_type": null reads as 0, while leaving
        // the key out gives 1.
        case nlohmann::json::value_t::null:
            return 0;
        case nlohmann::json::value_t::boolean:
            return v.get<bool>() ? 1 : 0;
        case nlohmann::json::value_t::number_integer:
            return Checked(static_cast<double>(v.get<int64_t>()), "the number");
        case nlohmann::json::value_t::number_unsigned:
            return Checked(static_cast<double>(v.get<uint64_t>()), "the number");
        case nlohmann::json::value_t::number_float:
            // The default rounding mode rounds halves to even.
            return Checked(std::nearbyint(v.get<double>()), "the number");
        case nlohmann::json::value_t::string: {
            int32_t n = 0;
            if (!UtilityHelp::TryParseInt32(v.get<std::string>(), n))
                Fail("\"" + v.get<std::string>() + "\" is no integer");
            return n;
        }
        default:
            Fail("a list or object is no integer");
    }
}

int32_t DebugConfig::LenientInt(const nlohmann::json& v) {
    if (v.is_null()) return 0;
    int32_t n = 0;
    // Text that does not parse gives 0, not the caller's fallback: under "mg_pay_open_level" it
    // reads as 0, while a missing key gives the largest int32.
    return UtilityHelp::TryParseInt32(TextForm(v), n) ? n : 0;
}

const nlohmann::json* DebugConfig::Find(const char* key) const {
    if (!settings) return nullptr;
    auto it = settings->find(key);
    // The pointer leads into settings, so it must not be kept across a Parse. If settings holds
    // something other than an object, find() gives end() and the key counts as absent.
    return it == settings->end() ? nullptr : &*it;
}

int32_t DebugConfig::StrictOr(const char* key, int32_t fallback) const {
    return Guard(
        key,
        [&] {
            const auto* v = Find(key);
            return v ? StrictInt(*v) : fallback;
        },
        fallback);
}

int32_t DebugConfig::LenientOr(const char* key, int32_t fallback) const {
    const auto* v = Find(key);
    return v ? LenientInt(*v) : fallback;
}

int32_t DebugConfig::LogViewFlag() const { return StrictOr("log_view_flag", 0); }
int32_t DebugConfig::GMViewFlag() const { return StrictOr("gm_view_flag", 0); }
int32_t DebugConfig::LoginSceneType() const { return StrictOr("login_scene_type", 1); }
int32_t DebugConfig::GetMGPayOpenLevel() const {
    return LenientOr("mg_pay_open_level", std::numeric_limits<int32_t>::max());
}
int32_t DebugConfig::TolvaSamsungPayMode() const { return LenientOr("tolva_samsung_paymode", 0); }
// Just 1 switches it on; 2 or an unreadable value leaves it off.
bool DebugConfig::IsThirdPayOpen() const { return LenientOr("tolvatechpay", 0) == 1; }
bool DebugConfig::IsWebActivityOpen() const { return LenientOr("tolva_web_activity", 0) == 1; }
bool DebugConfig::IsOpenInternalPay() const { return LenientOr("internalpay", 0) == 1; }
bool DebugConfig::IsGiftCenterActivityOpen() const { return LenientOr("tolva_giftcenter_activity", 0) == 1; }
bool DebugConfig::ShowLoginScene2DBG() const { return LenientOr("show_login_scene_2dbg", 0) == 1; }

bool DebugConfig::PayDebugFlag() const {
    return Guard(
        "pay_debug_flag",
        [&] {
            const auto* v = Find("pay_debug_flag");
            return v && StrictInt(*v) == 1;
        },
        false);
}

bool DebugConfig::HasLanguageType() const {
    return Guard(
        "has_language_type",
        [&] {
            const auto* v = Find("has_language_type");
            // The test runs the other way round from PayDebugFlag: on unless the value reads as 0,
            // so missing and unreadable give true and null gives false.
            return !v || StrictInt(*v) != 0;
        },
        true);
}

bool DebugConfig::IsResLoadingShow() const {
    return Guard(
        "Res_loading_show_img_type", [&] { return ResLoadingShowOrThrow(); }, false);
}

// Kept apart from its guarded twin so that Parse sees the exception.
bool DebugConfig::ResLoadingShowOrThrow() const {
    const auto* v = Find("Res_loading_show_img_type");
    return v && StrictInt(*v) == 1;
}

int32_t DebugConfig::GetResLoadingShowNextImgTime() const {
    return Guard(
        "Res_loading_show_next_img_time", [&] { return NextImgTimeOrThrow(); }, int32_t(4));
}

int32_t DebugConfig::NextImgTimeOrThrow() const {
    const auto* v = Find("Res_loading_show_next_img_time");
    return v ? StrictInt(*v) : 4;
}

namespace {

// A text member: must be a string; null gives none; absent gives `absent`.
std::optional<std::string> TextMember(const nlohmann::json* v, std::optional<std::string> absent) {
    if (!v) return absent;
    if (v->is_null()) return std::nullopt;
    if (!v->is_string()) Fail("the value is not a text");
    return v->get<std::string>();
}

}  // namespace

// Three outcomes: a missing key gives the empty text, null gives no text, and a value of another
// type throws.
std::optional<std::string> DebugConfig::ConfigTypeOrThrow() const { return TextMember(Find("config_type"), ""); }

std::optional<std::string> DebugConfig::GetConfigType() const {
    return Guard(
        "config_type", [&] { return ConfigTypeOrThrow(); }, std::optional<std::string>(""));
}

std::optional<std::string> DebugConfig::GetDefaultUIConfigType() const {
    return Guard(
        "default_ui_config_type", [&] { return TextMember(Find("default_ui_config_type"), ""); },
        std::optional<std::string>(""));
}

// Use the outputs only on true: a bad second url throws after type and url1 are already set.
bool DebugConfig::GetResLoadingShowBtnState(int32_t& type, std::string& url1, std::string& url2) const {
    type = 0;
    url1.clear();
    url2.clear();
    return Guard(
        "Res_loading_show_button_type", [&] { return BtnStateOrThrow(type, url1, url2); }, false);
}

bool DebugConfig::BtnStateOrThrow(int32_t& type, std::string& url1, std::string& url2) const {
    const auto* t = Find("Res_loading_show_button_type");
    if (!t) return false;
    type = StrictInt(*t);
    url1 = TextMember(Find("Res_loading_show_button_url_1"), "").value_or("");
    url2 = TextMember(Find("Res_loading_show_button_url_2"), "").value_or("");
    return true;
}

std::string DebugConfig::GetPayDebugValue() const {
    return Guard(
        "pay_debug_flag_value",
        [&] {
            const auto* v = Find("pay_debug_flag_value");
            return v ? TextForm(*v) : std::string("1");
        },
        std::string("1"));
}

std::optional<std::string> DebugConfig::BattleErrorUploadIP() const {
    return Guard(
        "battle_error_upload_ip",
        [&]() -> std::optional<std::string> {
            const auto* v = Find("battle_error_upload_ip");
            if (!v) return std::nullopt;
            return TextForm(*v);
        },
        std::optional<std::string>());
}

std::optional<std::string> DebugConfig::BattleReplayIP() const {
    return Guard(
        "battle_replay_ip",
        [&]() -> std::optional<std::string> {
            const auto* v = Find("battle_replay_ip");
            if (!v) return std::nullopt;
            return TextForm(*v);
        },
        std::optional<std::string>());
}

std::string DebugConfig::GetCWRequestUrl() const {
    return Guard(
        "cw_requesturl",
        [&] {
            const auto* v = Find("cw_requesturl");
            return v ? TextForm(*v) : std::string();
        },
        std::string());
}

std::string DebugConfig::GetTolvaSamsungPayPassThroughParam() const {
    return Guard(
        "tolva_samsung_pay_passthroughparam",
        [&] {
            const auto* v = Find("tolva_samsung_pay_passthroughparam");
            return v ? TextForm(*v) : std::string();
        },
        std::string());
}

std::string DebugConfig::GetPayCallbackUrl() {
    // A match is remembered and answers later calls; without one nothing is stored, so the next
    // call searches again.
    if (payCallbackUrl_) return *payCallbackUrl_;
    const auto* channels = Find("channels");
    if (!channels) return {};
    return Guard(
        "channels",
        [&] {
            if (!channels->is_array()) Fail("\"channels\" is not a list");
            std::string result;
            const int32_t sdk = Client::sdkid();
            const int32_t channel = Client::Channel();
            for (const nlohmann::json& entry : *channels) {
                if (!entry.is_object()) Fail("an entry of \"channels\" is not an object");
                auto s = entry.find("sdk_id");
                auto c = entry.find("channel_id");
                // An entry lacking either id is passed over, while an id that StrictInt cannot
                // read ends the whole search with the fallback.
                if (s == entry.end() || s->is_null() || c == entry.end() || c->is_null()) continue;
                if (StrictInt(*s) != sdk || StrictInt(*c) != channel) continue;
                auto url = entry.find("pay_callback_url");
                // The loop runs on after a match, so the last matching entry wins. A match without
                // a url stores the empty text, which counts as found.
                result = url == entry.end() || url->is_null() ? std::string() : TextForm(*url);
                payCallbackUrl_ = result;
            }
            return result;
        },
        std::string());
}

void DebugConfig::Parse(const nlohmann::json& root) {
    // A null document is logged and leaves the held switches as they are.
    if (root.is_null()) {
        DebugLog::LogE("Debug Parse Error:base node is not dictionary");
        return;
    }
    // The new switches replace the held ones only once the whole file reads, and only then do
    // they reach the other subsystems: a damaged download leaves the earlier switches in force.
    std::optional<nlohmann::json> previous = std::move(settings);
    // Set before the checks because the throwing getters read through Find, which looks only at
    // settings.
    settings = root;
    const Links& l = links();
    std::optional<std::string> configType;
    bool playImages = false;
    int32_t type = 0, seconds = 0;
    std::string url1, url2;
    std::optional<std::vector<std::string>> names;
    try {
        configType = ConfigTypeOrThrow();
        // The button and time values are read only if the images will be played, so a bad one does
        // not reject the document while they are off.
        if (ResLoadingShowOrThrow() && l.playLoadingImages) {
            playImages = true;
            BtnStateOrThrow(type, url1, url2);
            seconds = NextImgTimeOrThrow();
        }
        if (const auto* languages = Find("languages")) {
            if (!languages->is_array()) Fail("\"languages\" is not a list");
            // From here on even an empty list reaches setLanguageSupport; a missing key skips that
            // call.
            names.emplace();
            for (const auto& v : *languages) {
                if (!v.is_string()) Fail("\"languages\" holds a value that is not a text");
                names->push_back(v.get<std::string>());
            }
        }
    } catch (...) {
        // Puts the earlier switches back before the error goes on to the caller.
        settings = std::move(previous);
        throw;
    }
    // The callbacks run after the new switches are in place, so a getter called from one sees
    // them. Any text containing "ios_sp" counts, such as "x_ios_sp2".
    if (configType && configType->find("ios_sp") != std::string::npos && l.setIOSSPMode) l.setIOSSPMode();
    if (playImages) l.playLoadingImages(type, url1, url2, seconds);
    if (names && l.setLanguageSupport) l.setLanguageSupport(*names);
}

}  // namespace qv
