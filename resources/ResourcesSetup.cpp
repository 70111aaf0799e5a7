#include "resources/ResourcesSetup.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/BadWordFilter.h"
#include "foundation/LanguageMgr.h"
#include "foundation/LanguageService.h"
#include "foundation/StringConst.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/LuaBehaviour.h"
#include "frame/LuaManager.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/PoolModule.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {

// The script host registered as "LuaManager", or null (none, or another class under the name).
LuaManager* ScriptHost() {
    return dynamic_cast<LuaManager*>(AppFacade::Instance().GetManager<engine::Object>(ManagerName::Lua));
}

}  // namespace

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

    // The script host's side of the bundle system: the 64-bit switch picks the script bundles,
    // and the script tracebacks run through the host's DoString.
    ResourcesLinks& resources = ResourcesLinks::Get();
    resources.luaIs64 = [] { return LuaLoader::is64; };
    resources.doString = [](const std::string& text) {
        if (LuaManager* host = ScriptHost()) host->DoString(text);
    };
    // The languages: the bundles' variant and the built-in texts; the localised texts come
    // from the configuration bundles of that variant.
    resources.getText = [](int id) { return StringConst::GetText(id).value_or(""); };
    resources.languageVariant = [] { return LanguageMgr::Instance().Variant(); };
    LuaBehaviour::links().bundleManagerExists = [] { return AssetBundleModule::GetInst() != nullptr; };
    LanguageService::links().loadStringFile = [](const std::string& path) {
        return ResourceManager::LoadMultiLngConfigBytes(path);
    };
    // Every script the host's loader reads comes from the bundle manager's LoadLua.
    // The source lives in a session slot: a runtime reset removes it with the bundle manager.
    LuaLoader::SetScriptSource(std::make_shared<engine::lua::FunctionScriptSource>(
        [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            AssetBundleModule* bundles = AssetBundleModule::GetInst();
            return bundles ? bundles->LoadLua(name) : std::nullopt;
        }));
}

}  // namespace qv
