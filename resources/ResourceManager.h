// The asset-loading facade, added at start-up as "ResourceManager": loads the resources once
// through the bundle loader and reads configuration texts from the bundles. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "frame/Base.h"

namespace qv {

class ResourceManager : public Manager {
public:
    std::string TypeName() const override { return "ResourceManager"; }

    // The existing resource manager, else a new one on an object "_ResourceManager".
    static ResourceManager* GetInst(engine::GameObject* parent = nullptr);

    // Logs "[ResMgr] Init ab system."; calls back at once when the resources are loaded, else
    // when the load (started by the first request) finishes. Every request made while the load
    // runs is called back too.
    void LoadResource(std::function<void()> callback);
    // True once a load has finished; never cleared.
    bool ResourceLoadOk() const { return loaded_; }
    // Forgets every pending asset request.
    static void Reset();
    static int PendingRequestCount();

    // "<path>.json" from the configuration bundles; none when the bundle manager is not running
    // or the asset is missing.
    std::optional<std::vector<uint8_t>> LoadMultiLngConfigBytes(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadMultiVersionConfigBytes(const std::string& name);

private:
    void OnLoaded();

    bool loaded_ = false;
    bool loading_ = false;
    std::vector<std::function<void()>> callbacks_;
};

}  // namespace qv
