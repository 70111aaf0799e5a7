/*
 * Holds the one process-wide set of slots and wraps four of them in calls that fall back to a
 * fixed value when the slot is empty or the actor is null.
 */
#include "cinematics/EffectLinks.h"

#include "resources/PoolCtrl.h"

namespace qv {

EffectLinks& EffectLinks::Get() {
    static EffectLinks links;
    return links;
}

engine::GameObject* EffectLinks::GetRoot(PoolCtrl* actor, int rootType) {
    if (!actor) return nullptr;
    const EffectLinks& l = Get();
    if (l.getRoot) return l.getRoot(actor, rootType);
    return rootType == 0 ? actor->gameObject() : nullptr;
}

bool EffectLinks::IsShow(PoolCtrl* actor) {
    const EffectLinks& l = Get();
    // A null actor counts as shown, without the slot being asked.
    return actor && l.isShow ? l.isShow(actor) : true;
}

int EffectLinks::ForceID(PoolCtrl* actor) {
    const EffectLinks& l = Get();
    return actor && l.forceId ? l.forceId(actor) : 0;
}

int EffectLinks::FormationID(PoolCtrl* actor) {
    const EffectLinks& l = Get();
    return actor && l.formationId ? l.formationId(actor) : 0;
}

}  // namespace qv
