// Scenes: loaded from scene files in the package ("<package>/Scenes/<name>.json", an object
// tree list in the same encoding as templates) or from scene sources added later (scene
// bundles). Single loads replace every scene but the kept-across-loads one; additive loads add
// a scene. Async loads never complete inside the call: the file is read on the next frame,
// progress stops at 0.9 while allowSceneActivation is false, and the scene activates
// (objects built, Awake/OnEnable run, sceneLoaded raised) on a later frame. New objects go into
// the active scene. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// The operation of an async scene load or unload.
class SceneOperation : public AsyncOperation {
public:
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    bool failed = false;
    Scene scene;
};

class SceneManager {
public:
    // A source of scene data by name (the package, scene bundles); returns the scene file's JSON.
    using SceneSource = std::function<std::optional<nlohmann::json>(const std::string& name)>;

    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneByPath(const std::string& path);
    static Scene CreateScene(const std::string& name);
    static Scene DontDestroyOnLoadScene();

    // True when a scene of that name can be loaded without a bundle (it is in the package).
    static bool CanLoadWithoutBundle(const std::string& name);
    static bool CanLoad(const std::string& name);

    // Loads at once; false (logged) when the scene is unknown or damaged.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Never null: an unknown scene fails on the next frame (logged, `failed` set).
    static std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Null (logged) when the scene is not loaded or is the last loaded scene.
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);
    // Unloads at once: the scene's objects are destroyed immediately and sceneUnloaded is
    // raised inside the call. False (logged) when no scene of that name is loaded or it is the
    // last loaded scene.
    static bool UnloadScene(const std::string& name);
    static bool MoveGameObjectToScene(GameObject* go, Scene scene);

    static void AddSceneSource(SceneSource source);
    static void ClearSceneSources();

    // Events; the returned id removes a listener.
    static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> listener);
    static int AddSceneUnloaded(std::function<void(Scene)> listener);
    static int AddActiveSceneChanged(std::function<void(Scene, Scene)> listener);
    static void RemoveListener(int id);

    // Driven by the runtime each frame.
    static void Update();
    static void Reset();

    // Used by GameObject and Transform to keep the root lists.
    static void Internal_AddRoot(GameObject* go);
    static void Internal_RemoveRoot(GameObject* go);
    static void Internal_SetRootIndex(GameObject* go, int index);
};

}  // namespace engine
