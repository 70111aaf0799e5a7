// Slots through which the battle commands reach the actor controls and the audio manager,
// which sit above this folder: the actors' sides and slots, their nodes, hiding, animation
// kinds and the music fade. Filled by the actors subsystem at start-up (it knows both the
// actor control and the audio manager); an empty slot falls back to the value noted beside
// it. Emptied by the runtime reset. Main thread only.
#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace qv {

class PoolCtrl;

struct BattleLinks {
    static BattleLinks& Get();

    // VantaActorCtrl.ForceID / FormationID; empty or not an actor: 0.
    std::function<int(PoolCtrl*)> forceId;
    std::function<int(PoolCtrl*)> formationId;
    // VantaActorCtrl.GetRoot(RootType); empty: none.
    std::function<engine::GameObject*(PoolCtrl*, int rootType)> getRoot;
    // VantaActorCtrl.IsShow / Show; empty: shown, and Show does nothing.
    std::function<bool(PoolCtrl*)> isShow;
    std::function<void(PoolCtrl*, bool)> show;
    // VantaActorCtrl.PlayAnim / StopAnim / IsPlayingAnim (AnimType values) / PauseAnime;
    // empty: nothing plays.
    std::function<void(PoolCtrl*, int anim)> playAnim;
    std::function<void(PoolCtrl*, int anim)> stopAnim;
    std::function<bool(PoolCtrl*, int anim)> isPlayingAnim;
    std::function<void(PoolCtrl*, bool)> pauseAnime;
    // AudioManager.FadeBGMTo(factor, fadeIn, none) on the manager "AudioMgr"; empty: nothing.
    std::function<void(float factor, bool fadeIn)> fadeBGMTo;

    // The slots with their fallbacks; a null actor gives the fallback too.
    static int ForceID(PoolCtrl* actor);
    static int FormationID(PoolCtrl* actor);
    static engine::GameObject* GetRoot(PoolCtrl* actor, int rootType);
    static bool IsShow(PoolCtrl* actor);
    static void Show(PoolCtrl* actor, bool show);
    static void PlayAnim(PoolCtrl* actor, int anim);
    static void StopAnim(PoolCtrl* actor, int anim);
    static bool IsPlayingAnim(PoolCtrl* actor, int anim);
    static void PauseAnime(PoolCtrl* actor, bool pause);
    static void FadeBGMTo(float factor, bool fadeIn);
};

// The actor animation kinds the commands name (values of the actors' AnimType).
namespace BattleAnim {
constexpr int IDLE = 0;
constexpr int HURT = 19;
constexpr int SHOW1 = 27;
constexpr int SHOW2 = 28;
constexpr int SHOW3 = 29;
constexpr int NONE = 38;
}  // namespace BattleAnim

}  // namespace qv
