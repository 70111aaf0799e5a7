// The main manifest of a bundle set: every bundle in build order, the bundles with variants,
// the direct dependencies of each bundle and a hash per bundle. It is the asset named
// "AssetBundleManifest" inside the bundle named after the platform folder. Its entry is JSON:
//   {"bundles": ["a.vanta3d", ...], "variants": ["b.vanta3d.en", ...],
//    "deps": {"a.vanta3d": ["c.vanta3d", ...]}, "hash": {"a.vanta3d": "<hex>"}}
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AssetBundleManifest : public Asset {
public:
    explicit AssetBundleManifest(std::string name = "AssetBundleManifest") : Asset(std::move(name)) {}
    std::string AssetType() const override { return "AssetBundleManifest"; }

    // Null (logged "[AssetBundleManifest]") when the JSON has not the shape above.
    static std::shared_ptr<AssetBundleManifest> FromJson(const nlohmann::json& json);
    nlohmann::json ToJson() const;

    const std::vector<std::string>& GetAllAssetBundles() const { return bundles_; }
    const std::vector<std::string>& GetAllAssetBundlesWithVariant() const { return variants_; }
    // In the order the manifest lists them; empty for an unknown bundle.
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Direct and indirect, each once, dependencies before the bundles that need them; a cycle
    // in the data is cut where it closes.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    std::string GetAssetBundleHash(const std::string& bundle) const;

    void AddBundle(const std::string& bundle, std::vector<std::string> deps = {}, std::string hash = {});
    void AddVariant(const std::string& bundle) { variants_.push_back(bundle); }

private:
    std::vector<std::string> bundles_;
    std::vector<std::string> variants_;
    std::map<std::string, std::vector<std::string>> deps_;
    std::map<std::string, std::string> hashes_;
};

}  // namespace engine
