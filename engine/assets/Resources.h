// Assets shipped in the package's resources folder ("<package>/Resources/"), loaded by path
// without extension: Resources::Load<TextAsset>("Config/ClientConfig"). Loaded assets are
// cached until UnloadUnusedAssets finds them held by nobody else. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"

namespace engine {

class Resources {
public:
    // Null without a log when absent (callers decide), with a log when present but unreadable.
    static std::shared_ptr<TextAsset> LoadText(const std::string& path);
    static std::shared_ptr<Template> LoadTemplate(const std::string& path);
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
    // A ".mat" description: its shader and float properties.
    static std::shared_ptr<Material> LoadMaterial(const std::string& path);
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);

    // Every image of a resources folder (not its sub-folders) as a sprite, in the engine's
    // listing order (by file name); an image that does not decode is logged and left out.
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(const std::string& folder);
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder);
    // Drops a loaded asset from the cache and invalidates it; holders keep only dead memory.
    static void UnloadAsset(const std::shared_ptr<Asset>& asset);

    // The folder the paths are relative to.
    static std::string Root();
    static void UnloadUnusedAssets();
    // The same sweep, done on the next frame's input phase; the operation completes then.
    // Recorded as "Resources.UnloadUnusedAssets" when it runs.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync();
    // Driven by the runtime each frame: runs the requested sweeps.
    static void Update();
    static void Clear();
};

template <>
inline std::shared_ptr<TextAsset> Resources::Load<TextAsset>(const std::string& path) {
    return LoadText(path);
}
template <>
inline std::shared_ptr<Template> Resources::Load<Template>(const std::string& path) {
    return LoadTemplate(path);
}
template <>
inline std::shared_ptr<Texture2D> Resources::Load<Texture2D>(const std::string& path) {
    return LoadTexture(path);
}
template <>
inline std::shared_ptr<Material> Resources::Load<Material>(const std::string& path) {
    return LoadMaterial(path);
}
template <>
inline std::shared_ptr<Sprite> Resources::Load<Sprite>(const std::string& path) {
    return LoadSprite(path);
}
template <>
inline std::vector<std::shared_ptr<Sprite>> Resources::LoadAll<Sprite>(const std::string& folder) {
    return LoadAllSprites(folder);
}

}  // namespace engine
