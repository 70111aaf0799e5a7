/*
 * Asset requests pass through here to the bundle manager, with a count kept per name so that the
 * last release can clear the pool and return the bundle holds. A request registers its callback
 * under an id and starts a load; FinishRequest then delivers the result, or gives the hold back if
 * the request was cancelled. Counts, callbacks and holds sit in one session-wide FacadeState, not
 * in the component. Config reads forward to the bundle manager and treat its absence as missing
 * data, while the version text comes from the engine's resources.
 */
#include "resources/ResourceManager.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "foundation/DebugLog.h"
#include "resources/AssetBundleMD5.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/GameObjectPool.h"
#include "resources/MyComponentCtrl.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {

struct RequestResult {
    std::shared_ptr<engine::Template> prefab;
    GameObjectPool* pool = nullptr;
};
using RequestCallback = std::function<void(const RequestResult&)>;

// The count in m_kPreloadDict follows requests made, holds follows loads delivered, so the two
// differ while a load is running or after one was cancelled.
struct FacadeState {
    engine::Ref<ResourceManager> instance;
    std::map<std::string, PreloadInfo> m_kPreloadDict;
    std::map<int32_t, RequestCallback> CallbackDict;
    // Bundle holds taken by the delivered loads of each counted name; the last release gives
    // them all back (one release per load would leave the bundle held for ever).
    std::map<std::string, int32_t> holds;
    int32_t CallbackId = 0;
    // Bumped by Reset: a completion of an older generation belongs to no current request.
    int32_t generation = 0;
    std::unique_ptr<ConfigFileLoader> loader;
    std::string BundleVersionText;
    // Goes further than ResourceManager::Reset, which keeps the instance, the config loader and
    // the version text.
    void reset() { *this = FacadeState(); }
};

FacadeState& S() { return engine::SessionSlot<FacadeState>(); }

// Matches anywhere in the name and is case-sensitive: "Shop_Panel_2" is a panel, "PanelShop"
// isn't.
bool IsPanel(const std::string& name) { return name.find("_Panel") != std::string::npos; }

int32_t RegisterCallBack(RequestCallback callback) {
    // Ids start at 1 and start over after Reset, which is why completions are also matched by
    // generation: id 1 from before a Reset must not run the callback of the new id 1.
    ++S().CallbackId;
    S().CallbackDict[S().CallbackId] = std::move(callback);
    return S().CallbackId;
}

// `carriesHold`: the completion stands for one bundle hold taken by a template load. The actor
// request completes through its own pool request, whose completion already carries that hold.
void FinishRequest(int32_t generation, int32_t id, const std::string& name, const RequestResult& result,
                   bool carriesHold) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (generation == S().generation) {
        auto it = S().CallbackDict.find(id);
        if (it != S().CallbackDict.end()) {
            if (carriesHold) {
                if (S().m_kPreloadDict.count(name))
                    ++S().holds[name];
                else if (!IsPanel(name) && bundles)
                    bundles->ReleaseResource(name, "", false);  // its last holder let go while it loaded
            }
            // Moved out and erased first, so the callback can start or close requests without
            // disturbing the function it runs from, and its id is no longer pending.
            RequestCallback callback = std::move(it->second);
            S().CallbackDict.erase(it);
            if (callback) callback(result);
            return;
        }
    }
    // Cancelled (or requested before a reset): give back the hold the load took on the bundle.
    if (carriesHold && bundles) bundles->ReleaseResource(name, "", false);
}

// Three requests for a name leave count at 3, and ReleaseResource must be called as often. The
// cache flag of the first request stays, while isPool can only turn on, so one pooled request is
// enough to have the pool cleared at the end.
void AddReference(const std::string& name, bool cache, bool isPool) {
    auto& dict = S().m_kPreloadDict;
    auto it = dict.find(name);
    if (it == dict.end()) {
        dict[name] = PreloadInfo{1, engine::Time::realtimeSinceStartup(), cache, isPool};
        return;
    }
    it->second.count += 1;
    it->second.time = engine::Time::realtimeSinceStartup();
    if (isPool) it->second.isPool = true;
}

// Loads the template through the bundle manager and finishes request `id` with it.
void LoadTemplateFor(int32_t id, const std::string& name) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles) {
        engine::Debug::LogError("[ResMgr]the bundle system is not started: " + name);
        return;
    }
    // Taken now, not in the callback, so that a Reset during the load makes the completion stale.
    const int32_t generation = S().generation;
    bundles->LoadPrefabAsync(
        name,
        [generation, id, name](std::shared_ptr<engine::Template> prefab) {
            FinishRequest(generation, id, name, RequestResult{std::move(prefab), nullptr}, true);
        },
        "");
}

glm::quat Facing(float faceX, float faceZ) {
    glm::vec3 dir(faceX, 0, faceZ);
    // A zero direction can't be normalized, so it means no rotation; glm::quat takes w first here.
    // Other directions are scaled to length one: faceX 3 and faceZ 4 give (0.6, 0, 0.8).
    if (glm::length(dir) < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
}

PoolCtrl* MakeActor(GameObjectPool* pool, const std::string& name, const glm::vec3& pos, const glm::quat& rot,
                    int scalePercent, int formation, int force) {
    engine::GameObject* object = pool->Spawn(pos, rot);
    if (!object) {
        engine::Debug::LogError("CreateActor Spawn failed:" + name);
        return nullptr;
    }
    // Percent becomes a factor on all three axes, so 150 gives 1.5; dividing as float keeps the
    // fraction.
    object->transform()->SetLocalScale(glm::vec3(static_cast<float>(scalePercent) / 100.0f));
    auto& links = ResourcesLinks::Get();
    PoolCtrl* ctrl = links.getOrAddActorCtrl ? links.getOrAddActorCtrl(object) : nullptr;
    // Without the link, or when it gives none, a plain PoolCtrl is used, taking the one the object
    // already carries if there is one.
    if (!ctrl) {
        ctrl = object->GetComponent<PoolCtrl>();
        if (!ctrl) ctrl = object->AddComponent<PoolCtrl>();
    }
    // The pool may go first (its module ends before the scenes at shut-down): then the actor
    // is simply not handed back.
    ctrl->SetReleaseFunc([pool, live = pool->scriptHandle()](engine::GameObject* o) {
        return live->alive && pool->UnSpawn(o);
    });
    if (links.initializeActor)
        links.initializeActor(ctrl, formation, force);
    else
        ctrl->Initialize(false);
    return ctrl;
}

}  // namespace

// With a parent the component goes on that object itself, because Attach is called without the
// name search; otherwise a new object named "_ResourceManager" is made. Either one is kept across
// scene loads.
ResourceManager* ResourceManager::GetInst(engine::GameObject* parent) {
    if (S().instance) return S().instance.get();
    auto* manager = MyComponentCtrl::Attach<ResourceManager>("_ResourceManager", false, parent, true, true);
    S().instance = manager;
    return manager;
}

void ResourceManager::Awake() {
    // A manager that wakes without GetInst claims the slot, and one already there isn't displaced.
    if (!S().instance) S().instance = this;
}

// Start-up is begun by the first call; calls during it queue up, and calls after it run their
// callback at once.
void ResourceManager::LoadResource(std::function<void()> callback) {
    engine::Debug::Log("[ResMgr] Init ab system.");
    if (m_ResourceLoadOk) {
        if (callback) callback();
        return;
    }
    // A request made while the start-up runs waits for it rather than being dropped.
    if (callback) m_Waiting.push_back(std::move(callback));
    if (m_ResourceLoading) return;
    m_ResourceLoading = true;
    // The reference turns null if the component is destroyed during start-up, and OnLoaded is then
    // skipped.
    engine::Ref<ResourceManager> self(this);
    BundleLoadManager::GetInst()->ABLoadMgrInit([self] {
        if (self) self->OnLoaded();
    });
}

void ResourceManager::OnLoaded() {
    // The flags change first, so a callback that calls LoadResource again is answered at once.
    m_ResourceLoadOk = true;
    m_ResourceLoading = false;
    if (ResourcesLinks::Get().loadUIConfig) ResourcesLinks::Get().loadUIConfig();
    auto waiting = std::move(m_Waiting);
    m_Waiting.clear();
    for (auto& callback : waiting) callback();
}

// Loads still running carry the old generation, so FinishRequest returns their holds instead of
// delivering them. Bundles and pools are not released here.
void ResourceManager::Reset() {
    S().CallbackId = 0;
    S().CallbackDict.clear();
    S().m_kPreloadDict.clear();
    S().holds.clear();
    ++S().generation;
}

const std::map<std::string, PreloadInfo>& ResourceManager::PreloadDict() { return S().m_kPreloadDict; }
// An actor request counts twice until its pool request completes, because it registers one
// callback for the actor and one for the pool.
int ResourceManager::PendingRequestCount() { return static_cast<int>(S().CallbackDict.size()); }
bool ResourceManager::IsPending(int32_t id) { return S().CallbackDict.count(id) > 0; }

int32_t ResourceManager::LoadPrefabAsync(const std::string& name, PrefabCallback callback) {
    if (!IsPanel(name)) AddReference(name, false, false);
    int32_t id = RegisterCallBack([callback](const RequestResult& r) {
        if (callback) callback(r.prefab);
    });
    LoadTemplateFor(id, name);
    return id;
}

std::shared_ptr<engine::Template> ResourceManager::LoadPrefabSync(const std::string& name) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    return bundles ? bundles->LoadPrefabSync(name, "") : nullptr;
}

int32_t ResourceManager::LoadPrefabAsyncAndCreatePool(const std::string& name, PoolCallback callback) {
    return LoadPrefabAsyncAndCreatePool(name, std::move(callback), PoolRootType::OTHER, false);
}

int32_t ResourceManager::LoadPrefabAsyncAndCreatePool(const std::string& name, PoolCallback callback,
                                                      PoolRootType rootType, bool cache) {
    // Panels are counted here too, unlike in LoadPrefabAsync, so the last release also finds their
    // pool.
    AddReference(name, cache, true);
    int32_t id = RegisterCallBack([name, callback, rootType](const RequestResult& r) {
        (void)r;
        AssetBundleModule* bundles = AssetBundleModule::GetInst();
        // The loaded template isn't passed on: its load has completed by now, and the bundle
        // manager is asked for the pool by name.
        GameObjectPool* pool = bundles ? bundles->PreloadPrefabSync(name, rootType) : nullptr;
        if (callback) callback(pool);
    });
    LoadTemplateFor(id, name);
    return id;
}

void ResourceManager::PreloadPrefabListAsync(const std::vector<std::pair<std::string, PoolRootType>>& table,
                                             PoolCallback callback) {
    // Each entry is its own request: three entries mean three counts and a callback for each
    // completed one, with no signal for the whole list.
    for (const auto& [name, rootType] : table) LoadPrefabAsyncAndCreatePool(name, callback, rootType, true);
}

PoolCtrl* ResourceManager::LoadPrefabSyncAndCreateActorCtrl(int formation, int force, float x, float y, float z,
                                                            float faceX, float faceZ, const std::string& name,
                                                            int scalePercent) {
    PoolModule* pools = PoolModule::Get();
    // A missing pool is reported but doesn't stop the call: CreatePool then tries to load the
    // template on the spot. It also counts one more use of the pool.
    if (!pools->CheckPoolExist(name)) {
        engine::Debug::LogError("[LoadPrefabSyncAndCreateActorCtrl]pool not exist:" + name);
        ResourcesLinks::LogScriptStack(true);
    }
    GameObjectPool* pool = pools->CreatePool(name, nullptr, 1, false, ResourcesLinks::ActorRoot(), nullptr);
    if (!pool) {
        engine::Debug::LogError("CreateActor:kPool == null");
        return nullptr;
    }
    return MakeActor(pool, name, glm::vec3(x, y, z), Facing(faceX, faceZ), scalePercent, formation, force);
}

// Two requests are chained. With no earlier ones, id 1 is the actor request and id 2 its pool
// request; the completion of 2 gets the pool, then finishes 1, which spawns the actor. The caller
// receives 1, so closing it stops the actor but not the pool, and the name's count stays until
// ReleaseResource.
int32_t ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(int formation, int force, float x, float y, float z,
                                                           float faceX, float faceZ, const std::string& name,
                                                           int scalePercent, ActorCallback callback) {
    glm::vec3 pos(x, y, z);
    glm::quat rot = Facing(faceX, faceZ);
    int32_t id = RegisterCallBack([=](const RequestResult& r) {
        if (!r.pool) {
            DebugLog::LogE("CreateActor:kPool == null");
            if (callback) callback(nullptr);
            return;
        }
        PoolCtrl* ctrl = MakeActor(r.pool, name, pos, rot, scalePercent, formation, force);
        // A failed spawn still answers (with none), so the caller's finish step runs.
        if (callback) callback(ctrl);
    });
    const int32_t generation = S().generation;
    LoadPrefabAsyncAndCreatePool(
        name,
        [generation, id, name](GameObjectPool* pool) {
            FinishRequest(generation, id, name, RequestResult{nullptr, pool}, false);
        },
        PoolRootType::ACTOR, false);
    return id;
}

// Only drops the callback. A running template load still completes and then gives its hold back,
// while the count taken by the request remains until ReleaseResource.
void ResourceManager::CloseCallBack(int32_t id) { S().CallbackDict.erase(id); }

// Must be called once per counted request. Take three loads of a name, one of them cancelled:
// count is 3 and holds is 2, so the first two calls lower count to 1, and the third clears a pool
// made for the name and gives back both holds.
void ResourceManager::ReleaseResource(const std::string& name) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    auto& dict = S().m_kPreloadDict;
    if (auto it = dict.find(name); it != dict.end()) {
        if (it->second.count != 1) {
            it->second.count -= 1;
            return;
        }
        // Copied because erase destroys the entry. With the entry gone, a load of a non-panel name
        // that is still running returns its own hold on completion.
        PreloadInfo info = it->second;
        dict.erase(it);
        PoolModule* pools = PoolModule::Get();
        // Clear, not ReleasePool: the pool goes now, whatever its use count.
        if (info.isPool && pools->CheckPoolExist(name)) pools->Clear(true, name);
        // Exactly the holds the delivered loads took: a cancelled load gave its own back already.
        int32_t holds = 0;
        if (auto h = S().holds.find(name); h != S().holds.end()) {
            holds = h->second;
            S().holds.erase(h);
        }
        for (int32_t i = 0; i < holds && bundles; ++i) bundles->ReleaseResource(name, "", false);
        return;
    }
    // Panels loaded through LoadPrefabAsync have no entry in the table, so their release goes
    // straight to the bundle manager.
    if (IsPanel(name)) {
        if (bundles) bundles->ReleaseResource(name, "", true);
        return;
    }
    engine::Debug::LogError("[ReleaseResource]not preload this assetbundle:" + name);
    ResourcesLinks::LogScriptStack(false);
}

void ResourceManager::ClearPoolByList(const std::vector<std::string>& names) {
    std::vector<std::string> pooled;
    for (const auto& name : names) {
        // The whole list is checked before anything is released, so a name listed twice is
        // released twice even if the first release clears its pool.
        if (PoolModule::Get()->CheckPoolExist(name)) pooled.push_back(name);
    }
    for (const auto& name : pooled) ReleaseResource(name);
}

bool ResourceManager::CheckAndListenLoadFinish(std::function<void()> action) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    // Without a bundle manager the answer is false and action is dropped.
    return bundles && bundles->CheckAndListenLoadFinish(std::move(action));
}

void ResourceManager::Print() {
    for (const auto& [name, info] : S().m_kPreloadDict) engine::Debug::Log("[m_kPreloadDict]" + name);
}

ConfigFileLoader& ResourceManager::GetConfigLoader() {
    if (!S().loader) S().loader = std::make_unique<ConfigFileLoader>();
    return *S().loader;
}

std::optional<std::vector<uint8_t>> ConfigFileLoader::LoadBytesFromConfigFile(const std::string& path,
                                                                              const std::string& extension) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    return bundles ? bundles->LoadConfigBytes(path, extension) : std::nullopt;
}

std::string ConfigFileLoader::LoadStringFromConfigFile(const std::string& path, const std::string& extension) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles) return {};
    // Missing and empty text look alike from here on; the byte-returning loaders keep them apart.
    return bundles->LoadConfigString(path, extension).value_or(std::string());
}

std::optional<std::vector<uint8_t>> ConfigFileLoader::LoadConfigFile(const std::string& path,
                                                                     const std::string& extension) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    return bundles ? bundles->LoadConfig(path, extension) : std::nullopt;
}

std::string ConfigFileLoader::LoadConfigWithFunc(const std::string& path,
                                                 const std::function<void(const std::string&)>& func,
                                                 const std::string& extension) {
    std::string text = LoadStringFromConfigFile(path, extension);
    // Skipped for missing or empty text, which the caller sees as an empty return value.
    if (func && !text.empty()) func(text);
    return text;
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadConfigBytes(const std::string& name) {
    return GetConfigLoader().LoadBytesFromConfigFile(name, ".json");
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiVersionConfigBytes(const std::string& name) {
    return GetConfigLoader().LoadBytesFromConfigFile(name, ".json");
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiLngConfigBytes(const std::string& name) {
    DebugLog::LogW("LoadMultiLngConfigBytes:{0}", name);
    return GetConfigLoader().LoadBytesFromConfigFile(name, ".json");
}

std::string ResourceManager::LoadConfig(const std::string& name) {
    return GetConfigLoader().LoadStringFromConfigFile(name, ".json");
}

std::string ResourceManager::LoadMultiLngConfig(const std::string& name) {
    DebugLog::LogW("LoadMultiLngConfig:{0}", name);
    return GetConfigLoader().LoadStringFromConfigFile(name, ".json");
}

std::optional<std::string> ResourceManager::LoadMultiVersionConfig(const std::string& name) {
    auto bytes = LoadMultiVersionConfigBytes(name);
    if (!bytes) {
        engine::Debug::LogError("LoadMultiVersionConfigBytes找不到配置：" + name);
        return std::nullopt;
    }
    // An empty byte list gives an empty string, while nullopt is kept for a missing config.
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadFile(const std::string& path, const std::string& extension) {
    return GetConfigLoader().LoadConfigFile(path, extension);
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadLuaFile(const std::string& path) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    return bundles ? bundles->LoadLua(path) : std::nullopt;
}

std::string ResourceManager::GetConfigFileMD5(const std::string& name) {
    std::string text = LoadConfig(name);
    // A missing config is hashed as empty text, so the digest doesn't tell the two apart.
    return AssetBundleMD5::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string ResourceManager::GetConfigVariantName() {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    return bundles ? bundles->ConfigVariantName() : std::string();
}

std::shared_ptr<engine::Template> ResourceManager::LoadPrefabFromResource(const std::string& path) {
    return engine::Resources::LoadTemplate(path);
}

std::shared_ptr<engine::TextAsset> ResourceManager::LoadTextFromLocalRes(const std::string& path) {
    return engine::Resources::LoadText(path);
}

std::shared_ptr<engine::Sprite> ResourceManager::LoadSpriteFromResources(const std::string& path,
                                                                         const std::string& spriteName) {
    auto sprite = engine::Resources::LoadSprite(path);
    // The path alone isn't enough: a sprite with another name counts as not found.
    return sprite && sprite->name() == spriteName ? sprite : nullptr;
}

std::string ResourceManager::GetResourceSaveVersion() {
    // Empty means not read yet, so missing or blank text is looked up again on each call; other
    // text is read once.
    if (S().BundleVersionText.empty()) {
        if (auto text = engine::Resources::LoadText("BundleVer")) {
            std::string t = text->text();
            auto first = t.find_first_not_of(" \t\r\n");
            auto last = t.find_last_not_of(" \t\r\n");
            S().BundleVersionText = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
        }
    }
    return S().BundleVersionText;
}

std::string ResourceManager::GetResourceSaveLastVersion() {
    std::string version = GetResourceSaveVersion();
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts.size() >= 4 ? parts[3] : "0";
}

}  // namespace qv
