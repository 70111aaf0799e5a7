// The resource manager for scripts: its script operations on the instance that
// LuaHelper.GetResManager hands out, the configuration file loader (held by reference, it lives
// with the process) and the load-type enumeration.
#include <string>
#include <utility>
#include <vector>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "resources/BundleTypes.h"
#include "resources/GameObjectPool.h"
#include "resources/ResourceManager.h"

namespace qv {

// Gives scripts the resource manager, the configuration loader and the enumeration of load types.
// Scripts call the operations on an instance, but the wrappers ignore it and go to the static
// functions of ResourceManager. Results either come straight back or arrive through a callback,
// and pools created for a script are handed to that callback as GameObjectPool handles. The loader
// comes from GetConfigLoader and is then used directly through its own methods.
void BindResourceManager(lua_State* L) {
    using R = ResourceManager;
    using engine::lua::LuaValue;
    // Registered from the C++ enumerators themselves, so the script values follow any renumbering
    // there.
    engine::lua::Enum(L, "LoadedABType")
        .Value("NONE", LoadedABType::NONE)
        .Value("RESIDENT", LoadedABType::RESIDENT)
        .Value("RELEASE_ROOT_ON_CHANGE_SCENE", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE)
        .Value("UNLOAD_BY_DEPENDENCES", LoadedABType::UNLOAD_BY_DEPENDENCES);

    // Pools reach scripts only as the handles the pool callbacks receive.
    engine::lua::Class<GameObjectPool>(L, "GameObjectPool");
    // Scripts hold this loader by reference and don't own it, which is what LivesWithState is for.
    // LoadConfigWithFunc takes its script function as a std::function that receives a string.
    engine::lua::Class<ConfigFileLoader>(L, "ConfigFileLoader")
        .LivesWithState()
        .Method("LoadBytesFromConfigFile", &ConfigFileLoader::LoadBytesFromConfigFile)
        .Method("LoadStringFromConfigFile", &ConfigFileLoader::LoadStringFromConfigFile)
        .Method("LoadConfigFile", &ConfigFileLoader::LoadConfigFile)
        .Method("LoadConfigWithFunc",
                [](ConfigFileLoader& c, const std::string& path, std::function<void(const std::string&)> f,
                   const std::string& ext) { return c.LoadConfigWithFunc(path, f, ext); })
        .Method("RefreshConfigPath", &ConfigFileLoader::RefreshConfigPath);

    // The unnamed R& is there to accept the instance that scripts call on.
    // LoadPrefabAsyncAndCreatePool is registered twice, with two and with four arguments. LoadFile
    // turns a missing result into an empty byte vector, so a script can't tell a failed load from
    // an empty file by the result. GetConfigLoader spells out its reference return type, because a
    // lambda without it would return a copy of the loader.
    engine::lua::Class<ResourceManager>(L, "ResourceManager")
        .Base<engine::Component>()
        .Method("LoadPrefabAsync",
                [](R&, const std::string& n, R::PrefabCallback cb) { return R::LoadPrefabAsync(n, cb); })
        .Method("LoadPrefabSync", [](R&, const std::string& n) { return R::LoadPrefabSync(n); })
        .Method("LoadPrefabAsyncAndCreatePool",
                [](R&, const std::string& n, R::PoolCallback cb) { return R::LoadPrefabAsyncAndCreatePool(n, cb); })
        .Method("LoadPrefabAsyncAndCreatePool",
                [](R&, const std::string& n, R::PoolCallback cb, PoolRootType t, bool cache) {
                    // The longer form lets the script choose the root type and the cache flag; the
                    // two-argument form leaves both to the C++ side.
                    return R::LoadPrefabAsyncAndCreatePool(n, cb, t, cache);
                })
        .Method("PreloadPrefabListAsync", [](R&, const std::vector<std::pair<std::string, PoolRootType>>& table,
                                             R::PoolCallback cb) { R::PreloadPrefabListAsync(table, cb); })
        .Method(
            "LoadPrefabSyncAndCreateActorCtrl",
            [](R&, int formation, int force, float x, float y, float z, float fx, float fz, const std::string& n,
               int scale) { return R::LoadPrefabSyncAndCreateActorCtrl(formation, force, x, y, z, fx, fz, n, scale); })
        .Method("LoadPrefabAsyncAndCreateActorCtrl",
                [](R&, int formation, int force, float x, float y, float z, float fx, float fz, const std::string& n,
                   int scale, R::ActorCallback cb) {
                    // The arguments match those of the sync form in number and order, with the
                    // callback added at the end.
                    return R::LoadPrefabAsyncAndCreateActorCtrl(formation, force, x, y, z, fx, fz, n, scale, cb);
                })
        .Method("CloseCallBack", [](R&, int32_t id) { R::CloseCallBack(id); })
        .Method("ReleaseResource", [](R&, const std::string& n) { R::ReleaseResource(n); })
        // The names are the table's keys.
        .Method("ClearPoolByList",
                [](R&, const std::vector<std::pair<std::string, LuaValue>>& table) {
                    // Only the keys count and the values are ignored: a table {a = true, b = 1}
                    // yields the names a and b. A list such as {"a", "b"} doesn't fit, because its
                    // names are values and its keys are numbers. Lua promises no order when
                    // walking a table, so nothing may depend on the order of the names.
                    std::vector<std::string> names;
                    for (const auto& entry : table) names.push_back(entry.first);
                    // Called for an empty table as well, with an empty list.
                    R::ClearPoolByList(names);
                })
        .Method("CheckAndListenLoadFinish",
                [](R&, std::function<void()> action) { return R::CheckAndListenLoadFinish(action); })
        .Method("Print", [](R&) { R::Print(); })
        .Method("PreloadLog", [](R&) { R::PreloadLog(); })
        .Method("LoadConfigBytes", [](R&, const std::string& n) { return R::LoadConfigBytes(n); })
        .Method("LoadMultiVersionConfigBytes",
                [](R&, const std::string& n) { return R::LoadMultiVersionConfigBytes(n); })
        .Method("LoadMultiLngConfigBytes", [](R&, const std::string& n) { return R::LoadMultiLngConfigBytes(n); })
        .Method("LoadConfig", [](R&, const std::string& n) { return R::LoadConfig(n); })
        .Method("LoadMultiLngConfig", [](R&, const std::string& n) { return R::LoadMultiLngConfig(n); })
        .Method("LoadMultiVersionConfig", [](R&, const std::string& n) { return R::LoadMultiVersionConfig(n); })
        .Method("LoadFile", [](R&, const std::string& p,
                               const std::string& ext) { return R::LoadFile(p, ext).value_or(std::vector<uint8_t>()); })
        .Method("LoadLuaFile", [](R&, const std::string& p) { return R::LoadLuaFile(p); })
        .Method("GetConfigFileMD5", [](R&, const std::string& n) { return R::GetConfigFileMD5(n); })
        .Method("GetConfigVariantName", [](R&) { return R::GetConfigVariantName(); })
        .Method("GetConfigLoader", [](R&) -> ConfigFileLoader& { return R::GetConfigLoader(); })
        .Method("LoadPrefabFromResource", [](R&, const std::string& p) { return R::LoadPrefabFromResource(p); })
        .Method("LoadSpriteFromResources",
                [](R&, const std::string& p, const std::string& s) { return R::LoadSpriteFromResources(p, s); })
        .Method("GetResourceSaveVersion", [](R&) { return R::GetResourceSaveVersion(); })
        .Method("GetResourceSaveLastVersion", [](R&) { return R::GetResourceSaveLastVersion(); });
}

}  // namespace qv
