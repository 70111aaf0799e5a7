// The bundle manager: the tables of bundles and assets being loaded and loaded. No bundle is
// loaded from disk yet, so its tables stay empty. Its single instance is created by the bundle
// loader's start-up and dropped by the runtime reset. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AssetBundleModule {
public:
    // Only reads the stored instance: null while the bundle loader has not started.
    static AssetBundleModule* GetInst();
    static AssetBundleModule& Create();

    // True while a bundle load or an asset load is in progress.
    bool IsLoadingAB() const { return !loadingBundles_.empty() || !loadingAssets_.empty(); }
    // The script's bytes from the Lua bundles; none when the bundle or asset is missing.
    std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) const;
    // Forgets every request and loaded bundle; the variants become four empty texts.
    void AssetBundleModuleReset();

private:
    std::map<std::string, int> loadingBundles_;
    std::map<std::string, int> loadingAssets_;
    std::array<std::string, 4> variants_;
};

}  // namespace qv
