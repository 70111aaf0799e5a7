/*
 * Registers the game with the device's push service and relays script requests to it. Start runs
 * the set-up, which reads the package's configuration row and sends its four values through
 * CallPushPlatform, the same path that the later notification requests take. The platform handles
 * and the configuration source sit in a session slot outside the manager, while the set-up flags
 * belong to the manager itself. In the other direction, a token message reaches the handlers
 * registered in Awake and is handed to the Lua table MessagePush.
 */
#include "platform/SDKPushXG.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MessageDelivery.h"
#include "engine/core/SessionSlot.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "foundation/JsonManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "platform/OrderedJson.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

namespace android = engine::android;

// The reset lets go of the object before the class it was read from. Clearing the source makes the
// next load read the bundles again.
struct PushSlot {
    android::Handle pushClass;
    android::Handle pushObject;
    SDKPushXG::ConfigSource source;
    void reset() {
        pushObject.Release();
        pushClass.Release();
        source = nullptr;
    }
};

PushSlot& P() { return engine::SessionSlot<PushSlot>(); }

// A cell's text: texts as they are, numbers in their JSON form.
std::string CellText(const nlohmann::json* cell) {
    // A missing or null cell becomes empty text. A numeric cell 123 becomes "123", so it can be
    // compared and parsed just like a text cell.
    if (!cell || cell->is_null()) return "";
    return cell->is_string() ? cell->get<std::string>() : cell->dump();
}

// The service's application id: a decimal number truncated to 64 bits; none when the text is
// not one.
std::optional<int64_t> ParseAppId(const std::string& text) {
    // strtod reads nothing from an empty text and leaves `end` at its start, which is also its
    // end; without this test the text would pass as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text has to be consumed, so "12ab" is refused. "nan" and "1e999" are consumed
    // fully but are not finite.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    value = std::trunc(value);
    // The range is checked before the cast because converting a double outside int64_t is
    // undefined. The lower bound -2^63 is itself a valid value, the upper bound 2^63 is not, hence
    // `<` and `>=`. Example: "21.9" was truncated to 21 and passes.
    if (value < -9.2233720368547758e18 || value >= 9.2233720368547758e18) return std::nullopt;
    return static_cast<int64_t>(value);
}

std::string LocalTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted time takes 19 characters and a terminator, which fits.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

// The source is consulted only while the table is being loaded. To affect the registration it must
// be set before the first SetupPush of the manager.
void SDKPushXG::SetConfigSource(ConfigSource source) { P().source = std::move(source); }

std::string SDKPushXG::PushLogPath() { return engine::Application::persistentDataPath() + kPushLogName; }

void SDKPushXG::Awake() {
    // Both handlers capture `this`, so OnDestroy has to unregister them before the manager goes
    // away.
    engine::MessageDelivery::Register(this, "CallbackXG_SUC", [this](const std::string& token) {
        CallbackXG_SUC(token);
        return true;
    });
    engine::MessageDelivery::Register(this, "CallbackXG_FAIL", [this](const std::string& text) {
        CallbackXG_FAIL(text);
        return true;
    });
}

void SDKPushXG::Start() {
    SetupPush();
    DeletePushLog();
}

void SDKPushXG::OnDestroy() {
    engine::MessageDelivery::Unregister(this);
    // The configuration source stays in the slot, so a later manager still reads from it.
    P().pushObject.Release();
    P().pushClass.Release();
}

const std::string& SDKPushXG::PackageName() {
    // Read once and kept; the returned reference points into this manager and lives no longer than
    // it does.
    if (!m_PackageName) m_PackageName = engine::Application::identifier;
    return *m_PackageName;
}

void SDKPushXG::SetupPush() {
    if (m_SetupDone) return;
    // Set before the work, not after it: CallPushPlatform below reaches GetPushObject, which calls
    // SetupPush again. With the flag still false the two would call each other without end.
    m_SetupDone = true;
    if (auto config = LoadPushConfig(PackageName())) {
        CallPushPlatform("PelkPushSetup", {config->appId, config->appKey, config->channelId, config->channelKey});
    } else {
        // The set-up is not repeated, so this flag holds for the manager's lifetime and makes
        // CallPushPlatform return at once without a log line.
        m_NotRegistered = true;
        engine::Debug::Log("xg push not register,no config");
    }
}

std::optional<SDKPushXG::PushConfig> SDKPushXG::LoadPushConfig(const std::string& packageName) {
    std::optional<std::vector<uint8_t>> bytes =
        P().source ? P().source(kConfigTable) : ResourceManager::LoadMultiVersionConfigBytes(kConfigTable);
    if (!bytes) return std::nullopt;
    for (ConfigRow& row : JsonManager::ParseConfigRows(std::move(*bytes))) {
        if (CellText(row["package_name"]) != packageName) continue;
        const std::string appId = CellText(row["xg_app_id"]);
        auto id = ParseAppId(appId);
        // The first row of the package decides. A bad id ends the search, even if a later row has
        // the same package name.
        if (!id) {
            engine::Debug::LogError("[SDKPushXG] xg_app_id of " + packageName + " is no decimal number");
            return std::nullopt;
        }
        return PushConfig{*id, CellText(row["xg_app_key"]), CellText(row["xg_channel_id"]),
                          CellText(row["xg_channel_key"])};
    }
    return std::nullopt;
}

const android::Handle* SDKPushXG::GetPushObject() {
    SetupPush();
    if (m_NotRegistered) return nullptr;
    PushSlot& p = P();
    // A found object is reused, while a failed search is tried again at the next call. The pointer
    // aims into the slot, so callers must not keep it past OnDestroy or a reset.
    if (p.pushObject) return &p.pushObject;
    if (std::string(kPushClassName).empty()) {
        engine::Debug::Log("xg push not register,no activity");
        return nullptr;
    }
    p.pushClass = android::Bridge::FindClass(kPushClassName);
    if (p.pushClass) p.pushObject = android::Bridge::GetStaticObject(p.pushClass, "instance_xg");
    return p.pushObject ? &p.pushObject : nullptr;
}

void SDKPushXG::CallPushPlatform(const std::string& method, const android::Args& args) {
    if (m_NotRegistered || engine::Application::isEditor) return;
    if (const android::Handle* object = GetPushObject())
        android::Bridge::Call(*object, method, args);
    else
        engine::Debug::Log("xg push not register,no ajo");
}

void SDKPushXG::AppendPushLog(const std::string& text) {
    if (m_DisableDebugLog) return;
    // The file is opened for appending and closed again for each entry, so no entry waits in a
    // buffer between calls. CancelNotify(7) adds the local time followed by " : ,--Remove
    // one:uid:7".
    std::ofstream out(PushLogPath(), std::ios::app | std::ios::binary);
    if (!out) {
        engine::Debug::LogError("[SDKPushXG] cannot write " + PushLogPath());
        return;
    }
    out << LocalTimeText() << " : ," << text << "\n";
}

void SDKPushXG::DeletePushLog() {
    if (engine::Files::FileExists(PushLogPath())) engine::Files::Delete(PushLogPath());
}

void SDKPushXG::ShowNotifyDelay(int32_t uid, int64_t seconds, int32_t acceptFrom, int32_t acceptTo,
                                const std::string& title, const std::string& content) {
    // Logged before the platform call, so the request is recorded even when that call is skipped.
    AppendPushLog("++Add one:uid:" + std::to_string(uid) + ",second:" + std::to_string(seconds) +
                  ",accept_from:" + std::to_string(acceptFrom) + ", accept_to" + std::to_string(acceptTo) +
                  ", title:" + title + ", content:" + content);
    CallPushPlatform("ShowNotifyDelay", {uid, seconds, acceptFrom, acceptTo, title, content});
}

void SDKPushXG::ShowNotifyWhenRepeat(int32_t /*uid*/, const std::string& text, int64_t first, int64_t second) {
    CallPushPlatform("ShowNotifyWhenRepeat", {text, first, second});
}

void SDKPushXG::CancelNotify(int32_t uid) {
    AppendPushLog("--Remove one:uid:" + std::to_string(uid));
    CallPushPlatform("CancelNotify", {uid});
}

void SDKPushXG::TogglePushSets(int32_t kind, bool on) { CallPushPlatform("TogglePushSets", {kind, on}); }

void SDKPushXG::ToggleOnBootUpAuto() { CallPushPlatform("ToggleOnBootUpAuto", {}); }

void SDKPushXG::CallbackXG_SUC(const std::string& token) {
    if (engine::Application::isEditor) return;
    engine::Debug::Log("param:");
    LuaManager* host = LuaHelper::GetLuaManager();
    engine::lua::LuaState* state = host ? host->LuaVM() : nullptr;
    // Without a Lua manager or state the table stays a default one, so a single IsAlive test
    // covers these cases and a missing table.
    engine::lua::LuaTable table = state ? state->GetTable("MessagePush") : engine::lua::LuaTable();
    if (!table.IsAlive()) {
        engine::Debug::LogWarning("[SDKPushXG] no script table MessagePush for the push token");
        return;
    }
    // The table goes first as the function's self, as a Lua colon call would pass it.
    const engine::lua::LuaValue args[] = {engine::lua::LuaValue(engine::lua::LuaRef(table)),
                                          engine::lua::LuaValue(token), engine::lua::LuaValue(1)};
    state->CallPath("MessagePush", "RequestSubmitTokenAndPhone", args);
}

}  // namespace qv
