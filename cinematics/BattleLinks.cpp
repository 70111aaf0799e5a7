/*
 * Passes the battle commands' questions and orders on to functions stored in one shared set of
 * slots, and answers with a fixed fallback when a slot is empty or the actor is null. The first
 * Get creates the set; later calls return the same object.
 */
#include "cinematics/BattleLinks.h"

#include "engine/runtime/Runtime.h"

namespace qv {

BattleLinks& BattleLinks::Get() {
    static auto* links = [] {
        // Runs once, with the creation. The handler assigns empty slots over the existing object
        // instead of replacing it, so references obtained from Get stay valid across a reset.
        engine::Runtime::AddResetHandler([] { BattleLinks::Get() = BattleLinks(); });
        return new BattleLinks();
    }();
    return *links;
}

int BattleLinks::ForceID(PoolCtrl* actor) { return actor && Get().forceId ? Get().forceId(actor) : 0; }
int BattleLinks::FormationID(PoolCtrl* actor) { return actor && Get().formationId ? Get().formationId(actor) : 0; }

engine::GameObject* BattleLinks::GetRoot(PoolCtrl* actor, int rootType) {
    return actor && Get().getRoot ? Get().getRoot(actor, rootType) : nullptr;
}

bool BattleLinks::IsShow(PoolCtrl* actor) { return actor && Get().isShow ? Get().isShow(actor) : true; }

void BattleLinks::Show(PoolCtrl* actor, bool show) {
    if (actor && Get().show) Get().show(actor, show);
}

void BattleLinks::PlayAnim(PoolCtrl* actor, int anim) {
    if (actor && Get().playAnim) Get().playAnim(actor, anim);
}

void BattleLinks::StopAnim(PoolCtrl* actor, int anim) {
    if (actor && Get().stopAnim) Get().stopAnim(actor, anim);
}

bool BattleLinks::IsPlayingAnim(PoolCtrl* actor, int anim) {
    return actor && Get().isPlayingAnim ? Get().isPlayingAnim(actor, anim) : false;
}

void BattleLinks::PauseAnime(PoolCtrl* actor, bool pause) {
    if (actor && Get().pauseAnime) Get().pauseAnime(actor, pause);
}

void BattleLinks::FadeBGMTo(float factor, bool fadeIn) {
    if (Get().fadeBGMTo) Get().fadeBGMTo(factor, fadeIn);
}

}  // namespace qv
