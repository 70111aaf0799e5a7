// TestLoadAllAssetBundle: a development check that every bundle of the package's bundle folder
// loads. When it starts it reads the platform's manifest bundle, loads each bundle after its
// dependencies (each bundle once), instantiates every template under its own object, loads scene
// bundles' scenes additively when the scene list names them, reports dependencies on a language
// variant other than "cn", drops another variant of a bundle before loading it, and logs each
// step. It uses the engine's bundle functions directly, not the game's bundle manager.
//
// A bundle that fails to load is logged and skipped; a missing manifest or anything thrown ends
// the check (logged), and nothing leaves Start. Bundle names from the manifest must be safe
// relative names inside the bundle folder; others are logged and skipped. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AssetBundle;
}

namespace qv {

class TestLoadAllAssetBundle : public engine::Component {
public:
    static constexpr const char* kDefaultSceneConfig = "Config/client/SceneInfo.json";

    std::string TypeName() const override { return "TestLoadAllAssetBundle"; }

    // The folder the bundles are read from, ending in "/"; empty until a check starts.
    static std::string assetBundlePath;
    // The bundles this check loaded, by manifest name.
    static std::map<std::string, std::shared_ptr<engine::AssetBundle>>& loaded();

    // A file path, or "Config/<group>/<file>" for a table of the package's configuration bundle
    // "lua_config_<group>.vanta3d".
    std::string scene_config = kDefaultSceneConfig;
    std::vector<std::string> extraSceneNames;
    bool instantiate = true;

    // The scene names: the extra names, then the configuration's "scene_name" entries.
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    // The first scene name equal to `name` ignoring case; empty when none.
    std::string GetSceneName(const std::string& name) const;
    // The third part of a name split at "." when there are three or more parts ("ui.vanta3d.cn"
    // has "cn"); empty otherwise.
    static std::string VariantOf(const std::string& bundleName);
    // The package's bundle folder: the data folder's platform folder, followed by "/".
    static std::string GetAssetsBundlePath();

    // Runs the check; false when it ended early (no manifest, an exception).
    bool CheckLoadAllABIsNormal();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    void ReadSceneNames();
    std::shared_ptr<engine::AssetBundle> LoadBundleFile(const std::string& name);
    void DropOtherVariant(const std::string& name);
    // False when loading all assets gave nothing.
    bool LoadAssets(const std::string& name, engine::AssetBundle& bundle);

    std::vector<std::string> sceneNames_;
};

}  // namespace qv
