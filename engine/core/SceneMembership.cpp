#include "engine/core/SceneMembership.h"

namespace engine {
namespace {

// Constant-initialised, so installing from another file's static start-up is safe in any order.
constinit SceneMembership::Hooks g_hooks;

}  // namespace

bool SceneMembership::Install(const Hooks& hooks) {
    g_hooks = hooks;
    return true;
}

Scene SceneMembership::ActiveScene() { return g_hooks.activeScene ? g_hooks.activeScene() : Scene(); }

void SceneMembership::AddRoot(GameObject* go) {
    if (g_hooks.addRoot) g_hooks.addRoot(go);
}

void SceneMembership::RemoveRoot(GameObject* go) {
    if (g_hooks.removeRoot) g_hooks.removeRoot(go);
}

void SceneMembership::SetRootIndex(GameObject* go, int index) {
    if (g_hooks.setRootIndex) g_hooks.setRootIndex(go, index);
}

void SceneMembership::KeepAcrossLoads(GameObject* root) {
    if (g_hooks.keepAcrossLoads) g_hooks.keepAcrossLoads(root);
}

}  // namespace engine
