// One bundle being opened for the bundle manager: the open request (from the package, masked
// package bundles through the XOR reader, or the cache), the bundle's direct dependencies and
// the combined callbacks of every requester. Also the package name table of enciphered bundle
// file names. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "resources/BundleTypes.h"

namespace qv {

class BundleLoadTask {
public:
    BundleLoadTask(const std::string& name, const std::string& referrer, LoadedABType type,
                   AssetBundleLoadCallBack callback);

    std::string name;
    std::string referrer;
    LoadedABType type;
    std::vector<std::string> Dependeccies;
    std::shared_ptr<engine::AssetBundleCreateRequest> request;  // null when no open could start
    uint64_t collected = 0;  // the bundle manager's collection order: dependencies come first

    // Done also when no open could start (the task then fails).
    bool IsDone() const { return !request || request->isDone(); }
    // The new record, or null when the bundle could not be opened (logged). A damaged cached
    // file is deleted as soon as its open fails, so that the next update check downloads it again.
    std::shared_ptr<LoadedAB> OnFinish();
    void AddCallBack(AssetBundleLoadCallBack callback);
    const std::vector<AssetBundleLoadCallBack>& callbacks() const { return callbacks_; }

    // The package file name of a bundle: the name itself unless enciphered names are in force;
    // empty (logged) when the name table lacks it.
    static std::optional<std::string> GetPackageFileName(const std::string& name);
    // Null (logged) when the path can't be made or the file can't be opened; the sync form
    // deletes a damaged file of the cache, as OnFinish does.
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadAssetbundleAsync(const std::string& folder,
                                                                                  const std::string& name);
    static std::shared_ptr<engine::AssetBundle> LoadAssetbundleSync(const std::string& folder, const std::string& name);
    static std::map<std::string, std::string>& PackageFileNameTable();

private:
    std::vector<AssetBundleLoadCallBack> callbacks_;
};

}  // namespace qv
