#include "resources/ResourceManager.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "foundation/DebugLog.h"
#include "frame/AppConst.h"
#include "resources/BundleLoadManager.h"

namespace qv {
namespace {

struct PendingRequests {
    int counter = 0;
    std::map<int, std::string> requests;
    std::map<int, std::function<void()>> callbacks;
};

PendingRequests& Pending() {
    static auto* pending = [] {
        engine::Runtime::AddResetHandler([] { Pending() = PendingRequests(); });
        return new PendingRequests();
    }();
    return *pending;
}

}  // namespace

ResourceManager* ResourceManager::GetInst(engine::GameObject* parent) {
    if (auto* existing = engine::GameObject::FindObjectOfType<ResourceManager>(true)) return existing;
    engine::GameObject* host = engine::GameObject::Create("_ResourceManager");
    if (parent) host->transform()->SetParent(parent->transform());
    return host->AddComponent<ResourceManager>();
}

void ResourceManager::LoadResource(std::function<void()> callback) {
    DebugLog::Log("[ResMgr] Init ab system.");
    if (loaded_) {
        if (callback) callback();
        return;
    }
    // A request made while the load runs waits for the same load instead of being dropped.
    if (callback) callbacks_.push_back(std::move(callback));
    if (loading_) return;
    auto* loader = AppFacade::Instance().GetManager<BundleLoadManager>(ManagerName::BundleManager);
    if (!loader) loader = engine::GameObject::FindObjectOfType<BundleLoadManager>();
    if (!loader) {
        engine::Debug::LogError("[ResMgr] no bundle loader to load the resources");
        return;
    }
    loading_ = true;
    engine::Ref<ResourceManager> self(this);
    loader->ABLoadMgrInit([self] {
        if (self) self->OnLoaded();
    });
}

void ResourceManager::OnLoaded() {
    loaded_ = true;
    loading_ = false;
    std::vector<std::function<void()>> due;
    due.swap(callbacks_);
    for (auto& callback : due) callback();
}

void ResourceManager::Reset() {
    Pending().counter = 0;
    Pending().requests.clear();
    Pending().callbacks.clear();
}

int ResourceManager::PendingRequestCount() { return static_cast<int>(Pending().requests.size()); }

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiLngConfigBytes(const std::string& path) {
    DebugLog::LogW("LoadMultiLngConfigBytes:{0}", path);
    // No configuration bundle is loaded yet, so no asset can be found.
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiVersionConfigBytes(const std::string& /*name*/) {
    // No configuration bundle is loaded yet, so no asset can be found.
    return std::nullopt;
}

}  // namespace qv
