// Slots through which the tutorial pointer and the navigation arrow reach the scene scheduler
// and the town scene, which sit above this folder. An empty slot gives the value noted beside
// it. Filled at start-up by the scenes subsystem (and the town controller once it exists); the
// slots are wiring and survive the runtime reset. Main thread only.
#pragma once

#include <functional>

namespace engine {
class NavMeshAgent;
}

namespace qv {

struct TutorialLinks {
    static TutorialLinks& Get();

    // SceneSchedulerNative.IsInLoading; empty: false.
    std::function<bool()> isInLoading;
    // The own player's navigation agent in the town (GameTownSceneControl.GetInst, its own
    // player object, OwnPlayerDC, NavAgent); empty or none of them: none.
    std::function<engine::NavMeshAgent*()> ownPlayerAgent;

    static bool IsInLoading() { return Get().isInLoading ? Get().isInLoading() : false; }
    static engine::NavMeshAgent* OwnPlayerAgent() { return Get().ownPlayerAgent ? Get().ownPlayerAgent() : nullptr; }
};

}  // namespace qv
