// How objects reach the scene manager, which sits above them: the scene a new object joins, its
// place among a scene's roots, and the kept-across-loads scene. The scene layer installs the
// hooks as soon as its code is linked in (scene/SceneManager.cpp); until then an object belongs
// to no scene. Main thread only.
#pragma once

#include "engine/core/Scene.h"

namespace engine {

class GameObject;

class SceneMembership {
public:
    struct Hooks {
        Scene (*activeScene)() = nullptr;
        void (*addRoot)(GameObject* go) = nullptr;
        void (*removeRoot)(GameObject* go) = nullptr;
        void (*setRootIndex)(GameObject* go, int index) = nullptr;
        void (*keepAcrossLoads)(GameObject* root) = nullptr;
    };
    static bool Install(const Hooks& hooks);

    static Scene ActiveScene();
    static void AddRoot(GameObject* go);
    static void RemoveRoot(GameObject* go);
    static void SetRootIndex(GameObject* go, int index);
    static void KeepAcrossLoads(GameObject* root);
};

}  // namespace engine
