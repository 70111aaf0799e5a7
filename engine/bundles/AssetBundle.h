// Asset bundles: zip archives of assets, opened from a file or from memory, synchronously or
// asynchronously, each bundle name open at most once at a time.
//
// Bundle file format (written by tools/qvbundle, read here):
//   A zip archive (stored or deflated entries) holding "bundle.json" and one entry per asset.
//   bundle.json = {"format": 1,
//                  "name": "lua_base.vanta3d",        lower case, extension and variant included;
//                                                      equal to the bundle's name in the manifest
//                  "variant": "",                     the variant suffix, "" for none
//                  "streamedScene": false,            true when the bundle holds scenes only
//                  "assets": [{"name": "Game_C.lua", "type": "TextAsset", "entry": "assets/Game_C.lua"}]}
//   Asset types and their entries:
//     TextAsset            the file's bytes (scripts, tables, shader sources)
//     Template             an object tree (engine/core/ObjectTree.h); references to assets are
//                          {"asset": name, "bundle": bundle, "type": type}, resolved through the
//                          asset resolver among bundles already open
//     Texture2D            PNG or JPEG bytes
//     Sprite               {"texture": texture asset of this bundle, "rect": [x, y, w, h],
//                           "pivot": [px, py] (0..1), "pixelsPerUnit": 100}
//     AudioClip            WAV bytes (length and frequency come from its header)
//     Material             {"shader": name, "textures": {"_MainTex": texture asset of this bundle
//                           or {"asset", "bundle"}}, "floats": {"_Progress": 0}, "colors": {"_Color": [r,g,b,a]}}
//     Scene                a scene file (a list of object trees, as the package's Scenes/*.json)
//     AssetBundleManifest  the manifest JSON (engine/bundles/AssetBundleManifest.h)
//   Asset names are matched without regard to case; the loaded object keeps the name as written.
//   Package bundles may be masked byte by byte with a one-byte XOR key; the reader of such a
//   file unmasks the whole file and opens it with LoadFromMemory.
//
// Async requests never complete inside the call that made them: the work runs at the start of
// the next frame and the request's completion callbacks run then. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"

struct zip;

namespace engine {

class AssetBundle;

// Why a bundle did not open. Damaged covers an archive or header that does not read: a cached
// copy of such a file is worth fetching again, an already open name is not.
enum class OpenFailure { None, Unreadable, Damaged, AlreadyOpen };

class AssetBundleCreateRequest : public AsyncOperation {
public:
    std::shared_ptr<AssetBundle> assetBundle;  // null when the bundle could not be opened
    OpenFailure failure = OpenFailure::None;
};

class AssetBundleRequest : public AsyncOperation {
public:
    std::shared_ptr<Asset> asset;  // the named asset, or the first of allAssets
    std::vector<std::shared_ptr<Asset>> allAssets;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kHeaderEntry = "bundle.json";

    // Null (logged "[AssetBundle]") when the file is missing or damaged, or a bundle of the same
    // name is open; the reason goes to `failure` when given. Any bytes may be passed: a damaged
    // archive or header is a failed open, never a throw.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, OpenFailure* failure = nullptr);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, OpenFailure* failure = nullptr);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);

    // The open bundle of that name, or null.
    static std::shared_ptr<AssetBundle> FindLoaded(const std::string& name);
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // Unloads every open bundle (their assets invalidated).
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& name() const { return name_; }
    const std::string& variant() const { return variant_; }
    bool isStreamedSceneAssetBundle() const { return streamedScene_; }
    bool isUnloaded() const { return archive_ == nullptr; }

    bool Contains(const std::string& assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;

    // `type` filters by asset type ("TextAsset", "Template" or "GameObject", "Sprite", ...);
    // empty means any. Null when absent or of another type; a damaged asset is logged.
    // Loading the same asset again gives the same object.
    std::shared_ptr<Asset> LoadAsset(const std::string& assetName, const std::string& type = {});
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(const std::string& type = {});
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName, const std::string& type = {});
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const std::string& type = {});
    // The scene file of a scene of a streamed-scene bundle, by scene name; empty when absent.
    std::optional<nlohmann::json> LoadSceneData(const std::string& sceneName) const;

    // Closes the bundle and frees its name; with true every object loaded from it is
    // invalidated (weak references read null). Later loads give null.
    void Unload(bool unloadAllLoadedObjects);

private:
    struct Entry {
        std::string name;
        std::string type;
        std::string entry;
    };

    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(std::vector<uint8_t> bytes, const std::string& origin,
                                             OpenFailure* failure);
    // Fills name, variant and asset table from bundle.json; false with the reason in `error`.
    bool ReadHeader(const nlohmann::json& json, std::string& error);
    std::optional<std::vector<uint8_t>> ReadEntry(const std::string& entry) const;
    std::shared_ptr<Asset> Build(const Entry& e);
    const Entry* FindEntry(const std::string& assetName) const;
    static bool TypeMatches(const std::string& entryType, const std::string& wanted);

    std::string name_;
    std::string variant_;
    bool streamedScene_ = false;
    std::vector<Entry> entries_;
    std::map<std::string, size_t> byLowerName_;
    std::map<std::string, std::shared_ptr<Asset>> loaded_;  // by lower-cased asset name
    std::vector<uint8_t> bytes_;
    zip* archive_ = nullptr;
};

}  // namespace engine
