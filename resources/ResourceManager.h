// The entry point through which native code and scripts load things, on the persistent object
// "_ResourceManager" (or where the frame registered it as "ResourceManager"): it starts the
// bundle system once, loads templates asynchronously under request ids that callers can cancel,
// counts references per template name so the last release clears the template's pool and gives
// its bundle back, makes pools and actor controls from template names, reads configuration
// files from the configuration bundles and a few resources from the package. The request and
// reference tables are class-wide for one runtime session. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "frame/Base.h"
#include "resources/PoolCtrl.h"

namespace qv {

class GameObjectPool;

struct PreloadInfo {
    int32_t count = 0;
    float time = 0;
    bool cache = false;
    bool isPool = false;
};

// Reads configuration files of the configuration bundles through the bundle manager.
class ConfigFileLoader {
public:
    std::optional<std::vector<uint8_t>> LoadBytesFromConfigFile(const std::string& path, const std::string& extension);
    // "" when the bundle manager does not exist or the file is missing.
    std::string LoadStringFromConfigFile(const std::string& path, const std::string& extension);
    std::optional<std::vector<uint8_t>> LoadConfigFile(const std::string& path, const std::string& extension);
    std::string LoadConfigWithFunc(const std::string& path, const std::function<void(const std::string&)>& func,
                                   const std::string& extension);
    void RefreshConfigPath() {}
};

class ResourceManager : public Manager {
public:
    using PrefabCallback = std::function<void(std::shared_ptr<engine::Template>)>;
    using PoolCallback = std::function<void(GameObjectPool*)>;
    using ActorCallback = std::function<void(PoolCtrl*)>;

    std::string TypeName() const override { return "ResourceManager"; }

    static ResourceManager* GetInst(engine::GameObject* parent = nullptr);

    // Logs "[ResMgr] Init ab system."; calls back at once when the bundle system is up, else
    // when the start-up (begun by the first request) finishes. A request made while it runs is
    // called back then too.
    void LoadResource(std::function<void()> callback);
    bool ResourceLoadOk() const { return m_ResourceLoadOk; }
    void SetResourceLoadOk(bool v) { m_ResourceLoadOk = v; }
    bool ResourceLoading() const { return m_ResourceLoading; }
    void SetResourceLoading(bool v) { m_ResourceLoading = v; }
    // Forgets every pending request and reference count; ids start again from 1. Completions of
    // loads requested before are not delivered to newer requests of the same id.
    static void Reset();

    static int32_t LoadPrefabAsync(const std::string& name, PrefabCallback callback);
    static std::shared_ptr<engine::Template> LoadPrefabSync(const std::string& name);
    static int32_t LoadPrefabAsyncAndCreatePool(const std::string& name, PoolCallback callback);
    static int32_t LoadPrefabAsyncAndCreatePool(const std::string& name, PoolCallback callback, PoolRootType rootType,
                                                bool cache);
    // Entries in table order: template name -> root type.
    static void PreloadPrefabListAsync(const std::vector<std::pair<std::string, PoolRootType>>& table,
                                       PoolCallback callback);
    static PoolCtrl* LoadPrefabSyncAndCreateActorCtrl(int formation, int force, float x, float y, float z, float faceX,
                                                      float faceZ, const std::string& name, int scalePercent);
    static int32_t LoadPrefabAsyncAndCreateActorCtrl(int formation, int force, float x, float y, float z, float faceX,
                                                     float faceZ, const std::string& name, int scalePercent,
                                                     ActorCallback callback);
    static void CloseCallBack(int32_t id);
    static void ReleaseResource(const std::string& name);
    static void ClearPoolByList(const std::vector<std::string>& names);
    static bool CheckAndListenLoadFinish(std::function<void()> action);
    static void Print();
    static void PreloadLog() {}

    static const std::map<std::string, PreloadInfo>& PreloadDict();
    static int PendingRequestCount();
    static bool IsPending(int32_t id);

    static std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& name);
    static std::optional<std::vector<uint8_t>> LoadMultiVersionConfigBytes(const std::string& name);
    static std::optional<std::vector<uint8_t>> LoadMultiLngConfigBytes(const std::string& name);
    static std::string LoadConfig(const std::string& name);
    static std::string LoadMultiLngConfig(const std::string& name);
    static std::optional<std::string> LoadMultiVersionConfig(const std::string& name);
    static std::optional<std::vector<uint8_t>> LoadFile(const std::string& path, const std::string& extension);
    static std::optional<std::vector<uint8_t>> LoadLuaFile(const std::string& path);
    static std::string GetConfigFileMD5(const std::string& name);
    static std::string GetConfigVariantName();
    static ConfigFileLoader& GetConfigLoader();

    static std::shared_ptr<engine::Template> LoadPrefabFromResource(const std::string& path);
    static std::shared_ptr<engine::TextAsset> LoadTextFromLocalRes(const std::string& path);
    static std::shared_ptr<engine::Sprite> LoadSpriteFromResources(const std::string& path,
                                                                   const std::string& spriteName);

    static std::string GetResourceSaveVersion();
    static std::string GetResourceSaveLastVersion();
    static void SaveBundleVersionAndSaveToFile(const std::string&) {}

protected:
    void Awake() override;

private:
    void OnLoaded();

    bool m_ResourceLoadOk = false;
    bool m_ResourceLoading = false;
    std::vector<std::function<void()>> m_Waiting;
};

}  // namespace qv
