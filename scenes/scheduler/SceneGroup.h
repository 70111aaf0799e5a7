// The scene scheduler's units of work. A SceneLoader stands for one engine scene by name: it
// loads the scene additively (its scene bundle first when the application cannot load it by
// name), keeps the scene's root objects, hides and shows the scene by switching those roots off
// and on, finds objects by path inside it and unloads it. One loader serves every group that
// names its scene. A SceneGroup is a set of loaders with a main scene and a preload flag; the
// scheduler switches between groups by set operations on them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/scene/SceneManager.h"

namespace qv {

class SceneLoader {
public:
    explicit SceneLoader(std::string sceneName) : SceneName(std::move(sceneName)) {}

    // The load as a cooperative task. A scene that cannot load (unknown name, a bundle that
    // brought no scene) is logged and the loader stays unloaded.
    static engine::Task LoadScene(std::shared_ptr<SceneLoader> self);
    void UnloadScene();
    void SetVisible(bool visible);
    // False without a message when not loaded or the path is empty; `result` is the object found.
    bool Find(const std::string& path, engine::GameObject*& result);

    bool IsLoaded() const { return m_IsLoaded; }
    float LoadProgress() const { return m_LoadProgress; }
    bool BundleLoaded() const { return m_BundleLoaded; }

    const std::string SceneName;

private:
    // The scene's roots, fetched from the loaded scene at first use and kept.
    const std::vector<engine::Ref<engine::GameObject>>& RootObjects();

    std::shared_ptr<engine::SceneOperation> LoadOperation;
    bool m_BundleLoaded = false;
    bool m_IsLoaded = false;
    float m_LoadProgress = 0;
    bool m_RootsKnown = false;
    std::vector<engine::Ref<engine::GameObject>> m_RootObjects;
};

class SceneGroup {
public:
    using LoaderPtr = std::shared_ptr<SceneLoader>;

    // The shared group without loaders: alias 0 ("no scene") and the first working group.
    static const std::shared_ptr<SceneGroup>& EMPTY();

    void AddSceneLoader(const LoaderPtr& loader);
    // The loader of that exact name becomes the main scene; no match leaves it as it was.
    void SetMainScene(const std::string& sceneName);
    SceneLoader* MainScene() const { return m_MainScene.get(); }
    bool NeedPreload = false;

    // True when every loader is loaded (so true for an empty group).
    bool IsLoaded() const;
    // The mean of the loaders' progress; 1 for an empty group.
    float LoadProgress() const;
    void SetVisible(bool visible) const;
    void UnloadScene() const;
    // Loads the loaders that are not loaded, one at a time, each as a sub-task on the host of
    // this task; stops at the first that fails.
    static engine::Task LoadScene(std::shared_ptr<SceneGroup> self);

    // B's loaders, then A's that are not there yet, into `target` (which keeps its main scene
    // and preload flag) or into a new group.
    std::shared_ptr<SceneGroup> Union(const SceneGroup& other, std::shared_ptr<SceneGroup> target = nullptr) const;
    std::shared_ptr<SceneGroup> Intersection(const SceneGroup& other) const;
    // The symmetric difference: A's loaders that B lacks, then B's that A lacks.
    std::shared_ptr<SceneGroup> Difference(const SceneGroup& other) const;

    bool Contains(const SceneLoader* loader) const;
    const std::vector<LoaderPtr>& Loaders() const { return m_Loaders; }

private:
    std::vector<LoaderPtr> m_Loaders;
    LoaderPtr m_MainScene;
};

}  // namespace qv
