// The typed requests and start-up preloads of the bundle manager: each fixes bundle, asset,
// lifetime type and referrer and hands the request to the loading core.
#include <algorithm>

#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundlePath.h"
#include "resources/GameObjectPool.h"
#include "resources/LoadedAB.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {

// Resolves a template name to its bundle through TemplateTable. The lower-cased name serves both
// as the table key and as the asset name inside the bundle, so "Hero_A" is looked up and requested
// as "hero_a". An unknown name is logged and the callback is not called, so a caller must not
// count on it to continue. The table has to be filled by LoadTemplateTable first, which
// PreloadConfigBundles does at start-up.
void AssetBundleModule::LoadPrefabAsync(const std::string& name,
                                        std::function<void(std::shared_ptr<engine::Template>)> callback,
                                        const std::string& referrer) {
    std::string lower = BundlePath::Lower(name);
    auto it = TemplateTable().find(lower);
    if (it == TemplateTable().end()) {
        engine::Debug::LogError("[LoadPrefabAsync]no this prefab:" + name);
        ResourcesLinks::LogScriptStack(false);
        return;
    }
    LoadBundleAsset(
        it->second, lower, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](std::shared_ptr<engine::Asset> asset) {
            // The cast yields null both for a null asset and for one that is not a Template, so
            // callbacks must test what they receive.
            if (callback) callback(std::dynamic_pointer_cast<engine::Template>(asset));
        },
        referrer, "", true);
}

// Blocking counterpart of LoadPrefabAsync with the same lower-cased lookup. Null covers an unknown
// name, a failed load and an asset of another type; only the unknown name is logged here.
std::shared_ptr<engine::Template> AssetBundleModule::LoadPrefabSync(const std::string& name,
                                                                    const std::string& referrer) {
    std::string lower = BundlePath::Lower(name);
    auto it = TemplateTable().find(lower);
    if (it == TemplateTable().end()) {
        engine::Debug::LogError("[LoadPrefabAsync]no this prefab:" + name);
        return nullptr;
    }
    return std::dynamic_pointer_cast<engine::Template>(LoadAssetSync(it->second, lower, referrer));
}

// Looks up the bundle and asset name for the type and id through the getUIConfigRow hook. If the
// hook is unset or has no row, the request ends silently and the callback is not called.
void AssetBundleModule::LoadSprite(int type, int id, std::function<void(std::shared_ptr<engine::Sprite>)> callback,
                                   bool unloadObjects) {
    auto& links = ResourcesLinks::Get();
    std::optional<UIABConfigRow> row = links.getUIConfigRow ? links.getUIConfigRow(type, id) : std::nullopt;
    if (!row) return;
    std::string bundle = GetABFileName(BundlePath::Lower(row->ABName), ExtName);
    std::string asset = row->AssetName;
    if (asset.empty()) {
        engine::Debug::LogError("NULL>>BundleName:" + bundle + ",AssetName:" + asset + ",Type:" + row->TypeName +
                                ",Id:" + std::to_string(id));
        ResourcesLinks::LogScriptStack(false);
    }
    LoadBundleAsset(
        bundle, asset, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE,
        [bundle, asset, callback](std::shared_ptr<engine::Asset> result) {
            // A null result is logged but still passed on, so the callback runs with null. An
            // asset that is not a Sprite also arrives as null, without this log line.
            if (!result) engine::Debug::LogError("[LoadSprite] sprite load error:" + bundle + "," + asset);
            if (callback) callback(std::dynamic_pointer_cast<engine::Sprite>(result));
        },
        "", "Sprite", unloadObjects);
}

// Each track has a bundle of its own name. Only the bundle name is lower-cased; the asset name
// keeps its case, so "Theme" asks for the asset "Theme" in the bundle built from "theme".
void AssetBundleModule::LoadBGM(const std::string& name,
                                std::function<void(std::shared_ptr<engine::AudioClip>)> callback) {
    LoadBundleAsset(
        GetABFileName(BundlePath::Lower(name), ExtName), name, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [callback](std::shared_ptr<engine::Asset> asset) {
            if (callback) callback(std::dynamic_pointer_cast<engine::AudioClip>(asset));
        },
        "", "", true);
}

// All sound effects share the bundle "se", which PreloadOnStart requests as RESIDENT. The asset
// name is used with its case unchanged.
std::shared_ptr<engine::AudioClip> AssetBundleModule::LoadSE(const std::string& name) {
    return std::dynamic_pointer_cast<engine::AudioClip>(LoadAssetSync(GetABFileName("se", ExtName), name, ""));
}

// Loads only the scene's bundle, hence the empty asset name. The action gets no result and runs
// whatever asset the callback received, so it cannot tell a failure from a success.
void AssetBundleModule::LoadSceneAsync(const std::string& sceneName, std::function<void()> action) {
    LoadBundleAsset(
        GetABFileName(BundlePath::Lower(sceneName), ExtName), "", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [action](std::shared_ptr<engine::Asset>) {
            if (action) action();
        },
        "", "", true);
}

// Turns a script path into a bundle and a file: the folders, joined by underscores, follow "Lua_",
// and the last part is the file. "Config/ui/Main" with ".lua" gives the bundle "Lua_Config_ui" and
// the file "Main.lua". A path without a folder uses the plain "Lua" bundle.
std::shared_ptr<engine::TextAsset> AssetBundleModule::LoadTextAsset(const std::string& path,
                                                                    const std::string& extension,
                                                                    const std::string& suffix) {
    std::string bundle = "Lua";
    std::string file = path;
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = path.substr(0, slash);
        std::replace(folder.begin(), folder.end(), '/', '_');
        bundle = "Lua_" + folder;
        file = path.substr(slash + 1);
    }
    // Callers may pass the path with or without its extension; it is not added twice.
    if (!BundlePath::EndsWith(file, extension)) file += extension;
    std::string bundleFile = GetABFileName(bundle, ExtName);
    if (!suffix.empty()) {
        // The suffix goes in front of the bundle extension, not after it: with "_64", "ui.vanta3d"
        // becomes "ui_64.vanta3d".
        auto at = bundleFile.rfind(ExtName);
        if (at != std::string::npos) bundleFile = bundleFile.substr(0, at) + suffix + ExtName;
    }
    return std::dynamic_pointer_cast<engine::TextAsset>(LoadAssetSync(bundleFile, file, ""));
}

// An empty optional means the asset could not be had, while an empty file gives an empty vector.
// The path is relative to "Config/", so "ui/Main" is read from the bundle "Lua_Config_ui".
std::optional<std::vector<uint8_t>> AssetBundleModule::LoadConfig(const std::string& path,
                                                                  const std::string& extension) {
    auto asset = LoadTextAsset("Config/" + path, extension, "");
    if (!asset) return std::nullopt;
    return asset->bytes();
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadConfigBytes(const std::string& path,
                                                                       const std::string& extension) {
    return LoadConfig(path, extension);
}

std::optional<std::string> AssetBundleModule::LoadConfigString(const std::string& path, const std::string& extension) {
    auto asset = LoadTextAsset("Config/" + path, extension, "");
    if (!asset) return std::nullopt;
    return asset->text();
}

// The script runtime's word size picks the bundle: 64-bit reads from the "_64" bundles, otherwise
// the name has no suffix. The file name inside is the same in both cases.
std::optional<std::vector<uint8_t>> AssetBundleModule::LoadLua(const std::string& path) {
    auto asset = LoadTextAsset(path, ".lua", ResourcesLinks::LuaIs64() ? "_64" : "");
    if (!asset) return std::nullopt;
    return asset->bytes();
}

// Requests a whole bundle with the RESIDENT lifetime. The action fires even when the callback's
// asset is null, so the preloads below count completion, not success.
void AssetBundleModule::PreloadResident(const std::string& bundle, std::function<void()> action) {
    LoadBundleAsset(
        bundle, "", LoadedABType::RESIDENT,
        [action](std::shared_ptr<engine::Asset>) {
            if (action) action();
        },
        "", "", true);
}

// Runs four preloads side by side and calls the action once all have reported. The flags are lua,
// shader, config and sound effects, in that order; they sit behind a shared pointer because the
// callbacks set them on their own schedule. If one never reports, the action never runs.
engine::Task AssetBundleModule::PreloadOnStart(std::function<void()> action) {
    auto flags = std::make_shared<std::array<bool, 4>>();
    flags->fill(false);
    std::function<void()> luaDone = [flags] { (*flags)[0] = true; };
    std::function<void()> shaderDone = [flags] { (*flags)[1] = true; };
    std::function<void()> configDone = [flags] { (*flags)[2] = true; };
    std::function<void()> seDone = [flags] { (*flags)[3] = true; };
    engine::Task lua = PreloadLuaBundles(luaDone);
    StartCoroutine(std::move(lua));
    PreloadResident(GetABFileName("shader", ExtName), shaderDone);
    engine::Task config = PreloadConfigBundles(configDone);
    StartCoroutine(std::move(config));
    PreloadResident(GetABFileName("se", ExtName), seDone);
    engine::WaitUntil all([flags] { return (*flags)[0] && (*flags)[1] && (*flags)[2] && (*flags)[3]; });
    co_await all;
    if (action) action();
}

// Requests every matching bundle at once and waits until as many have finished as were started.
// Without a manifest both counts stay 0, so the wait is met at once and the action still runs.
engine::Task AssetBundleModule::PreloadLuaBundles(std::function<void()> action) {
    auto counts = std::make_shared<std::pair<int, int>>(0, 0);  // started, done
    std::vector<std::string> names;
    if (auto manifest = AssetBundleManifestObject()) names = manifest->GetAllAssetBundles();
    for (const auto& name : names) {
        // Names containing "lua_config" are left to PreloadConfigBundles, which needs a fixed
        // order.
        if (name.find("lua") == std::string::npos || name.find("lua_config") != std::string::npos) continue;
        ++counts->first;
        PreloadResident(GetABFileName(name, ""), [counts] { ++counts->second; });
    }
    engine::WaitUntil done([counts] { return counts->second >= counts->first; });
    co_await done;
    if (action) action();
}

// Loads strictly one bundle after another, unlike PreloadLuaBundles. The template table and
// language setting are read only after the first four bundles have reported, and the string bundle
// is requested only after both; keep this order.
engine::Task AssetBundleModule::PreloadConfigBundles(std::function<void()> action) {
    static const char* first[] = {"lua_config_client", "lua_config_normal", "lua_config_proto", "lua_config_ui"};
    for (const char* name : first) {
        // Each pass needs a fresh flag; a reused one would already be true and let the next wait
        // through early.
        auto loaded = std::make_shared<bool>(false);
        PreloadResident(std::string(name) + ExtName, [loaded] { *loaded = true; });
        engine::WaitUntil ready([loaded] { return *loaded; });
        co_await ready;
    }
    LoadTemplateTable();
    GetLanguageGameSetting();
    auto loaded = std::make_shared<bool>(false);
    PreloadResident(std::string("lua_config_string") + ExtName, [loaded] { *loaded = true; });
    engine::WaitUntil ready([loaded] { return *loaded; });
    co_await ready;
    if (action) action();
}

// Any root type other than ACTOR places the pool under the skill root. Returns null when there is
// no pool module. InitPooledTimeline is handed to the pool as its object hook.
GameObjectPool* AssetBundleModule::PreloadPrefabSync(const std::string& name, PoolRootType rootType) {
    engine::GameObject* root =
        rootType == PoolRootType::ACTOR ? ResourcesLinks::ActorRoot() : ResourcesLinks::SkillRoot();
    PoolModule* pools = PoolModule::Get();
    if (!pools) {
        engine::Debug::LogError("[PreloadPrefabSync]no pool module for " + name);
        return nullptr;
    }
    return pools->CreatePool(name, nullptr, 1, false, root, &AssetBundleModule::InitPooledTimeline);
}

// Does nothing for a null object or while the preloadTimeline hook is unset.
void AssetBundleModule::InitPooledTimeline(engine::GameObject* object) {
    if (object && ResourcesLinks::Get().preloadTimeline) ResourcesLinks::Get().preloadTimeline(object);
}

}  // namespace qv
