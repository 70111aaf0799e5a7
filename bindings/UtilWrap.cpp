// Util for scripts: the static utilities by their names, with DataPath, NetAvailable and
// IsWifi as properties. Paths given by scripts are confined: files are read only under the
// writable data folder or the package, and deleted only under the writable data folder, since
// the scripts come from downloaded bundles.
#include <cmath>
#include <filesystem>
#include <limits>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "bindings/ScriptPaths.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "foundation/Util.h"

namespace qv {
namespace {

using engine::lua::LuaValue;

// Util.CallMethod(module, function, ...): the function's results, or nothing.
int CallMethod(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    int count = 0;
    {
        engine::lua::LuaValues args;
        for (int i = 3; i <= lua_gettop(L); ++i) args.emplace_back(L, i);
        auto results = Util::CallMethod(lua_tostring(L, 1), lua_tostring(L, 2), args);
        if (results) {
            lua_checkstack(L, static_cast<int>(results->size()) + 1);
            for (const LuaValue& v : *results) v.Push(L);
            count = static_cast<int>(results->size());
        }
    }
    return count;
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

using BundleHandle = std::shared_ptr<engine::AssetBundle>;

}  // namespace

void BindUtil(lua_State* L) {
    using engine::GameObject;
    using engine::Transform;
    // A loaded bundle as scripts hold it (its owner is shared): found by name.
    engine::lua::Class<BundleHandle>(L, "AssetBundle")
        .Static("FindLoaded",
                [](const std::string& name) -> std::optional<BundleHandle> {
                    auto b = engine::AssetBundle::FindLoaded(name);
                    if (!b) return std::nullopt;
                    return b;
                })
        .Property("name", [](const BundleHandle& b) { return b ? b->name() : std::string(); });
    engine::lua::Class<Util>(L, "Util")
        .Raw("CallMethod", CallMethod)
        .StaticProperty("DataPath", [] { return Util::DataPath(); })
        .StaticProperty("NetAvailable", [] { return Util::NetAvailable(); })
        .StaticProperty("IsWifi", [] { return Util::IsWifi(); })
        .Static("AppContentPath", [] { return Util::AppContentPath(); })
        .Static("GetRelativePath", [] { return Util::GetRelativePath(); })
        .Static("CheckRuntimeFile", [] { return Util::CheckRuntimeFile(); })
        .Static("VersionCompare",
                [](const std::string& a, const std::string& b, int count) { return Util::VersionCompare(a, b, count); })
        .Static("ConvertSecondToString",
                [](int s, bool localised) { return Util::ConvertSecondToString(s, localised); })
        .Static("ConvertSecondToFormatString",
                [](const std::string& f, int s) { return Util::ConvertSecondToFormatString(f, s); })
        .Static("GetTime", [] { return Util::GetTime(); })
        .Static("Int", [](const LuaValue& v) { return Util::Int(v); })
        .Static("Long", [](const LuaValue& v) { return Util::Long(v); })
        .Static("Float", [](const LuaValue& v) { return Util::Float(v); })
        // 32-bit integers choose the integer form (max excluded), other numbers the float form.
        // Every bound is checked before it is converted: a script can pass anything.
        .Static("Random",
                [](double a, double b) -> double {
                    auto int32 = [](double v) {
                        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max() &&
                               v == std::trunc(v);
                    };
                    if (int32(a) && int32(b)) return Util::Random(static_cast<int32_t>(a), static_cast<int32_t>(b));
                    auto single = [](double v) {
                        return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
                    };
                    if (!single(a) || !single(b))
                        throw std::invalid_argument("bounds must be finite numbers within the float range");
                    return Util::Random(static_cast<float>(a), static_cast<float>(b));
                })
        .Static("Uid", [](const std::string& t) { return Util::Uid(t); })
        .Static("GetFileExtName", [](const std::string& t) { return Util::GetFileExtName(t); })
        .Static("IsAbsoluteHttpPath", [](const std::string& t) { return Util::IsAbsoluteHttpPath(t); })
        .Static("EncryptBuff",
                [](const std::string& bytes, int key) {
                    return Bytes(Util::EncryptBuff(
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), key));
                })
        .Static("md5", [](const std::string& t) { return Util::md5(t); })
        .Static("md5file",
                [](const std::string& path) {
                    int64_t size = 0;
                    std::string hash = ScriptPathAllowed(path, false, "md5file") ? Util::md5file(path, size) : "";
                    return std::make_tuple(hash, size);
                })
        .Static("GetFileText",
                [](const std::string& path) -> std::optional<std::string> {
                    if (!ScriptPathAllowed(path, false, "GetFileText")) return std::nullopt;
                    return Util::GetFileText(path);
                })
        .Static("CheckAndDeleteAllFilesInDir",
                [](const std::string& folder) {
                    if (ScriptPathAllowed(folder, true, "CheckAndDeleteAllFilesInDir"))
                        Util::CheckAndDeleteAllFilesInDir(folder);
                })
        .Static("GetEncryptKey", [] { return Util::GetEncryptKey(); })
        .Static("GetUICamera", [] { return static_cast<engine::Object*>(Util::GetUICamera()); })
        .Static("GetVersionCodeOrBuildNumber", [] { return Util::GetVersionCodeOrBuildNumber(); })
        .Static("CheckEnvironment", [] { return Util::CheckEnvironment(); })
        .Static("ClearMemory", [] { Util::ClearMemory(); })
        .Static("Child", [](Transform* t, const std::string& p) { return Util::Child(t, p); })
        .Static("Child",
                [](GameObject* g, const std::string& p) { return Util::Child(g ? g->transform() : nullptr, p); })
        .Static("Peer", [](Transform* t, const std::string& p) { return Util::Peer(t, p); })
        .Static("Peer", [](GameObject* g, const std::string& p) { return Util::Peer(g ? g->transform() : nullptr, p); })
        .Static("ClearChild", [](Transform* t) { Util::ClearChild(t); })
        .Static("SetLayer", [](GameObject* g, int layer) { Util::SetLayer(g, layer); })
        .Static("FindInChildren", [](Transform* t, const std::string& n) { return Util::FindInChildren(t, n); })
        .Static("FindObjectInChildren",
                [](Transform* t, const std::string& n) { return Util::FindObjectInChildren(t, n); })
        .Static("GetOrCreateObjByPath", [](const std::string& p) { return Util::GetOrCreateObjByPath(p); })
        .Static("GetOrAddComponent",
                [](GameObject* g, const std::string& type) { return Util::GetOrAddComponent(g, type); })
        .Static("GetOrAddComponent",
                [](const std::string& path, const std::string& type) { return Util::GetOrAddComponent(path, type); })
        .Static("GetObjectNodePath", [](GameObject* g) { return Util::GetObjectNodePath(g); })
        .Static("SetAllSubNodeComponentsState",
                [](GameObject* g, bool enabled, const std::string& type) {
                    Util::SetAllSubNodeComponentsState(g, enabled, type);
                })
        // Bytes form: ok and the asset's bytes (nil when missing); text form (a text given for
        // the out value): ok and the text ("" when missing).
        .Static("ReadAssetFromABFile",
                [](const std::optional<BundleHandle>& b, const std::string& asset) {
                    auto bytes = Util::ReadAssetFromABFile(b ? *b : nullptr, asset);
                    return std::make_tuple(bytes.has_value(), bytes);
                })
        .Static("ReadAssetFromABFile",
                [](const std::optional<BundleHandle>& b, const std::string& asset, const std::string&) {
                    std::string text;
                    bool ok = Util::ReadAssetFromABFile(b ? *b : nullptr, asset, text);
                    return std::make_tuple(ok, text);
                })
        .Static("TouchObjectbyName",
                [](float x, float y, const std::string& n) { return Util::TouchObjectbyName(x, y, n); });
}

}  // namespace qv
