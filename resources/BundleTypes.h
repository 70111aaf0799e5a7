// Shared types of the bundle manager: how long a loaded bundle lives, when released bundles go,
// and the callback kinds of bundle loads, asset loads and bundle downloads. A callback added to
// a pending request joins the earlier ones; all are called, in the order added, with the same
// result.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Asset;
}

namespace qv {

class LoadedAB;

enum class LoadedABType { NONE = 0, RESIDENT = 1, RELEASE_ROOT_ON_CHANGE_SCENE = 2, UNLOAD_BY_DEPENDENCES = 3 };
enum class AssetBundleReleaseMode { IMMEDIATELY = 0, DELAY = 1 };

// Given the record, or null when the bundle could not be opened.
using AssetBundleLoadCallBack = std::function<void(LoadedAB*)>;
// Given the asset, or null when it was not found.
using AssetLoadCallBack = std::function<void(std::shared_ptr<engine::Asset>)>;
using DownloadCallBack = std::function<void(const std::string& name, const std::string& referrer, LoadedABType type,
                                            AssetBundleLoadCallBack)>;

// Calls every callback in order with the same argument.
template <class F, class... Args>
void CallAll(const std::vector<F>& callbacks, Args&&... args) {
    for (const auto& cb : callbacks) {
        if (cb) cb(args...);
    }
}

}  // namespace qv
