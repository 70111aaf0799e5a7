#include "engine/core/SceneMembership.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Constant-initialised, so installing from another file's static start-up is safe in any order.
constinit SceneMembership::Hooks g_hooks;

// A call that finds no hook does nothing: said once, since a program without the scene layer
// makes it for every object.
void NoSceneManager() {
    static bool said = false;
    if (said) return;
    said = true;
    Debug::LogWarning("[SceneManager] no scene manager: objects belong to no scene");
}

}  // namespace

bool SceneMembership::Install(const Hooks& hooks) {
    g_hooks = hooks;
    return true;
}

Scene SceneMembership::ActiveScene() {
    if (g_hooks.activeScene) return g_hooks.activeScene();
    NoSceneManager();
    return Scene();
}

void SceneMembership::AddRoot(GameObject* go) {
    if (g_hooks.addRoot)
        g_hooks.addRoot(go);
    else
        NoSceneManager();
}

void SceneMembership::RemoveRoot(GameObject* go) {
    if (g_hooks.removeRoot)
        g_hooks.removeRoot(go);
    else
        NoSceneManager();
}

void SceneMembership::SetRootIndex(GameObject* go, int index) {
    if (g_hooks.setRootIndex)
        g_hooks.setRootIndex(go, index);
    else
        NoSceneManager();
}

void SceneMembership::KeepAcrossLoads(GameObject* root) {
    if (g_hooks.keepAcrossLoads)
        g_hooks.keepAcrossLoads(root);
    else
        NoSceneManager();
}

}  // namespace engine
