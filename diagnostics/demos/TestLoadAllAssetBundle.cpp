/*
 * Opens the asset bundles listed in the platform's manifest, each one's dependencies first, loads
 * their assets or scenes and logs what fails. Start collects the scene names, then sets the bundle
 * folder, then runs the check; the order matters because the check looks scenes up in those names
 * and opens files from that folder. Open bundles sit in one static table, which keeps a bundle
 * from being opened twice and lets a new variant push out an earlier one.
 */
#include "diagnostics/demos/TestLoadAllAssetBundle.h"

#include <exception>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "foundation/JsonManager.h"
#include "foundation/StringFormat.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundlePath.h"

namespace qv {
namespace {

std::string Lower(std::string s) { return BundlePath::Lower(std::move(s)); }

// "a.b.c" without its last extension: "a.b".
std::string WithoutLastExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The bundle's file name without its extension and variant: "scene_home.vanta3d" -> "scene_home".
std::string Stem(const std::string& name) {
    std::string file = std::filesystem::path(name).filename().string();
    size_t dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

std::string TestLoadAllAssetBundle::assetBundlePath;

// Creates the table on first use and registers the reset handler along with it, once, as both hang
// on function statics. The table itself is not freed, so the handler's pointer stays valid however
// late a reset comes.
std::map<std::string, std::shared_ptr<engine::AssetBundle>>& TestLoadAllAssetBundle::loaded() {
    static auto* map = new std::map<std::string, std::shared_ptr<engine::AssetBundle>>();
    // A runtime reset closes every bundle; the check's own table goes with them.
    static const bool resets = [] {
        engine::Runtime::AddResetHandler([] {
            for (auto& [name, bundle] : *map)
                if (bundle) bundle->Unload(true);
            map->clear();
            assetBundlePath.clear();
        });
        return true;
    }();
    (void)resets;
    return *map;
}

void TestLoadAllAssetBundle::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["scene_config"] = scene_config;
    out["extraSceneNames"] = extraSceneNames;
    out["instantiate"] = instantiate;
}

void TestLoadAllAssetBundle::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    scene_config = reader.Read(in, "scene_config", scene_config);
    extraSceneNames = reader.Read(in, "extraSceneNames", extraSceneNames);
    instantiate = reader.Read(in, "instantiate", instantiate);
}

// Returns the third dot-separated part of a name: "ui.vanta3d.cn" gives "cn", "ui.vanta3d" gives
// "" and "a.b.c.d" gives "c".
std::string TestLoadAllAssetBundle::VariantOf(const std::string& bundleName) {
    size_t first = bundleName.find('.');
    if (first == std::string::npos) return {};
    size_t second = bundleName.find('.', first + 1);
    if (second == std::string::npos) return {};
    size_t third = bundleName.find('.', second + 1);
    return bundleName.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

std::string TestLoadAllAssetBundle::GetAssetsBundlePath() {
    return engine::Application::dataPath() + "/" + Utility::GetPlatformName() + "/";
}

// Ignores case but returns the list's own spelling, so "scene_home" finds "Scene_Home". The first
// match wins, and an unknown name gives "".
std::string TestLoadAllAssetBundle::GetSceneName(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const std::string& scene : sceneNames_)
        if (Lower(scene) == wanted) return scene;
    return {};
}

// Starts again from the extra names and appends those of the configuration. If that is missing or
// has another shape, the extra names alone remain.
void TestLoadAllAssetBundle::ReadSceneNames() {
    sceneNames_ = extraSceneNames;
    std::optional<nlohmann::json> config;
    const std::string prefix = "Config/";
    // Only a path with a second slash names a bundle table: in "Config/client/SceneInfo.json" the
    // group is "client", while "Config/SceneInfo.json" is read as a plain file below.
    if (scene_config.rfind(prefix, 0) == 0 && scene_config.find('/', prefix.size()) != std::string::npos) {
        // A table of the package's configuration bundles: "Config/client/SceneInfo.json" is the
        // asset "SceneInfo.json" of "lua_config_client.vanta3d".
        size_t slash = scene_config.find('/', prefix.size());
        std::string group = scene_config.substr(prefix.size(), slash - prefix.size());
        std::string file = scene_config.substr(slash + 1);
        std::string bundleName = "lua_config_" + Lower(group) + ".vanta3d";
        std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::FindLoaded(bundleName);
        // Remembers whether this method opened the bundle, so that one already in use elsewhere is
        // not closed under its user.
        bool opened = false;
        if (!bundle) {
            auto path = BundlePath::Resolve(engine::Application::dataPath() + "/" + Utility::GetPlatformName(),
                                            bundleName, "[TestLoadAllAssetBundle]");
            if (path) bundle = engine::AssetBundle::LoadFromFile(*path);
            opened = bundle != nullptr;
        }
        if (bundle) {
            auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(file, "TextAsset"));
            if (text) config = JsonManager::ParseJson(text->text());
            // Closed only after the text has been parsed into config.
            if (opened) bundle->Unload(false);
        }
        if (!config) engine::Debug::LogWarning("[TestLoadAllAssetBundle] no scene list in " + scene_config);
    } else {
        config = JsonManager::DeserializeFile<nlohmann::json>(scene_config);
    }
    if (!config || !config->is_object()) return;
    auto it = config->find("scene_name");
    if (it == config->end() || !it->is_array()) return;
    for (const auto& entry : *it)
        if (entry.is_string()) sceneNames_.push_back(entry.get<std::string>());
}

void TestLoadAllAssetBundle::Start() {
    try {
        ReadSceneNames();
        assetBundlePath = GetAssetsBundlePath();
        CheckLoadAllABIsNormal();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

// Needs assetBundlePath to be set. The path's trailing slashes are cut before the name is resolved
// against it; an unresolved name gives null, which the callers treat as a failed load.
std::shared_ptr<engine::AssetBundle> TestLoadAllAssetBundle::LoadBundleFile(const std::string& name) {
    std::string folder = assetBundlePath;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    auto path = BundlePath::Resolve(folder, name, "[TestLoadAllAssetBundle]");
    if (!path) return nullptr;
    return engine::AssetBundle::LoadFromFile(*path);
}

// Called before a variant is opened. For "ui/icons.vanta3d.cn" the base is "icons.vanta3d", so an
// entry "ui/icons.vanta3d.en" is closed and taken out. Names without a variant change nothing. The
// dropped name no longer counts as loaded, so a later reference opens it again and pushes this one
// out in turn.
void TestLoadAllAssetBundle::DropOtherVariant(const std::string& name) {
    if (VariantOf(name).empty()) return;
    const std::string base = std::filesystem::path(WithoutLastExtension(name)).filename().string();
    auto& map = loaded();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->first.find(base) == std::string::npos) continue;
        // Copied because erase destroys the key, which the log line still needs.
        std::string other = it->first;
        if (it->second) it->second->Unload(false);
        map.erase(it);
        engine::Debug::Log("移除相同的变体资源：" + name + "另一个变体资源：" + other);
        // The iterator is invalid after the erase, so the walk ends here; one call drops at most
        // one entry.
        return;
    }
}

// Returns false only when the bundle yields an empty list; null entries are skipped but still make
// the list count as filled.
bool TestLoadAllAssetBundle::LoadAssets(const std::string& name, engine::AssetBundle& bundle) {
    engine::Debug::Log(StringFormat::Format("开始加载资源{0}的所有资源", {name}));
    std::vector<std::shared_ptr<engine::Asset>> assets = bundle.LoadAllAssets();
    for (const auto& asset : assets) {
        if (!asset) continue;
        if (auto tpl = std::dynamic_pointer_cast<engine::Template>(asset)) {
            engine::Debug::LogWarning("开始实例化资源：" + asset->name());
            // With instantiate off, templates are only loaded; otherwise the instance is made with
            // this component's transform.
            if (instantiate) tpl->Instantiate(transform());
            engine::Debug::LogWarning(StringFormat::Format("实例化资源:{0}成功", {asset->name()}));
        }
        engine::Debug::LogWarning("成功加载出的Object资源：" + asset->name());
    }
    engine::Debug::Log(StringFormat::Format("成功加载出来{0}的所有资源：", {name}));
    return !assets.empty();
}

// True means the run reached the end of the manifest, not that every bundle loaded: single
// failures are logged and passed over. False means there was no manifest or an exception ended the
// run.
bool TestLoadAllAssetBundle::CheckLoadAllABIsNormal() {
    const std::string failed = "【加载AssetBundle】{0}加载失败";
    try {
        for (auto& [name, bundle] : loaded())
            if (bundle) bundle->Unload(true);
        // Entries left from an earlier run would count as loaded and be skipped below.
        loaded().clear();
        engine::Resources::UnloadUnusedAssets();

        // The manifest is kept in a bundle named after the platform itself.
        auto manifestBundle = LoadBundleFile(Utility::GetPlatformName());
        std::shared_ptr<engine::AssetBundleManifest> manifest;
        if (manifestBundle) {
            manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(
                manifestBundle->LoadAsset("AssetBundleManifest", "AssetBundleManifest"));
            manifestBundle->Unload(false);
        }
        if (!manifest) {
            engine::Debug::LogError("[TestLoadAllAssetBundle] no manifest in " + assetBundlePath +
                                    Utility::GetPlatformName() + "; the check ends");
            return false;
        }

        // The same table that DropOtherVariant erases from; the reference stays valid, but no
        // iterator is held across those calls.
        auto& map = loaded();
        for (const std::string& name : manifest->GetAllAssetBundles()) {
            // Dependencies are opened first, so they are there when the bundle's own assets load.
            // One opened here is skipped when its own turn in the outer loop comes.
            for (const std::string& dep : manifest->GetAllDependencies(name)) {
                std::string variant = VariantOf(dep);
                // Only logs; the bundle is loaded all the same. The comparison ignores case, so
                // "CN" passes like "cn".
                if (!variant.empty() && Lower(variant) != "cn")
                    engine::Debug::Log(StringFormat::Format("【资源包{0}】引用了非CN的变体资源{1}", {name, dep}));
                if (map.count(dep)) continue;
                DropOtherVariant(dep);
                auto bundle = LoadBundleFile(dep);
                if (!bundle) {
                    engine::Debug::LogError(StringFormat::Format(failed, {dep}));
                    // A failed dependency is not entered in the table, so each later bundle that
                    // refers to it tries and logs it again.
                    continue;
                }
                map[dep] = bundle;
                LoadAssets(dep, *bundle);
            }
            if (map.count(name)) continue;
            DropOtherVariant(name);
            auto bundle = LoadBundleFile(name);
            if (!bundle) {
                engine::Debug::LogError(StringFormat::Format(failed, {name}));
                continue;
            }
            // Entered before its contents load, so the bundle stays in the table even when it
            // turns out to be empty.
            map[name] = bundle;
            // A scene bundle is checked by loading its scene, whose name comes from the file name:
            // "scene_home.vanta3d" is looked up as "scene_home". Additive loading keeps the
            // current scene, and with it this component, in place.
            if (bundle->isStreamedSceneAssetBundle()) {
                std::string scene = GetSceneName(Stem(name));
                engine::Debug::Log("开始加载场景 1：" + scene);
                if (scene.empty())
                    engine::Debug::LogError("在场景配置SceneInfo.json中未找到场景:" +
                                            std::filesystem::path(name).filename().string());
                else
                    engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
                engine::Debug::Log("开始加载场景 2：" + scene);
            } else if (!LoadAssets(name, *bundle)) {
                engine::Debug::LogError(StringFormat::Format(failed, {name}));
            }
            engine::Debug::Log("已经加载出来资源：" + name);
        }
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TestLoadAllAssetBundle] the check ends: ") + e.what());
        return false;
    }
}

}  // namespace qv
