#include "resources/ResourcesSetup.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "foundation/BadWordFilter.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/PoolModule.h"
#include "resources/ResourceManager.h"

namespace qv {

void RegisterResourcesWithFrame() {
    FrameRegistry::RegisterManager<BundleLoadManager>(ManagerName::BundleManager);
    FrameRegistry::RegisterManager<ResourceManager>(ManagerName::Resource);
    FrameRegistry::RegisterGameModule("PoolModule", [] { return std::make_shared<PoolModule>(); });

    FrameLinks& links = FrameLinks::Get();
    links.loadResources = [](std::function<void()> done) { ResourceManager::GetInst()->LoadResource(std::move(done)); };
    links.resourcesLoaded = [] { return ResourceManager::GetInst()->ResourceLoadOk(); };
    links.isLoadingBundle = [] { return AssetBundleModule::IsLoadingAB(); };
    links.resetBundles = [] {
        if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->AssetBundleModuleReset();
    };
    links.resetResourceRequests = [] { ResourceManager::Reset(); };
    links.initBadWordFilter = [] {
        auto words = ResourceManager::LoadMultiVersionConfigBytes("normal/BadWords");
        auto ranges = ResourceManager::LoadMultiVersionConfigBytes("normal/CodeRanges");
        if (!words || !ranges) {
            engine::Debug::LogError("[BadWordFilter] tables \"normal/BadWords\" and \"normal/CodeRanges\" not found");
            return;
        }
        BadWordFilter::Instance().Initialize(std::string(words->begin(), words->end()),
                                             std::string(ranges->begin(), ranges->end()));
    };
}

}  // namespace qv
