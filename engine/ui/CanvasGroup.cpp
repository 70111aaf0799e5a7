/*
 * Answers whether an object may be interacted with and how opaque it is by walking from it to the
 * root on each call. Nothing is cached, so changes to a group count at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            // Tested before ignoreParentGroups, so a group that blocks interaction does so even
            // when it also ignores its parents.
            if (!cg->interactable) return false;
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    // Drawing asks this of every graphic each frame: the components are read in place.
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        bool stop = false;
        for (Component* c : g->components()) {
            auto* cg = CachedCast<CanvasGroup>(c);
            if (!cg || !cg->enabled()) continue;
            a *= cg->alpha;
            if (cg->ignoreParentGroups) stop = true;
        }
        // Checked after the loop, so every enabled group on this object still counts. Alpha 0.5
        // under a parent's 0.4 gives 0.2, or 0.5 if the lower group ignores its parents.
        if (stop) break;
    }
    return a;
}

void CanvasGroup::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["alpha"] = alpha;
    out["interactable"] = interactable;
    out["blocksRaycasts"] = blocksRaycasts;
    out["ignoreParentGroups"] = ignoreParentGroups;
}

void CanvasGroup::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    alpha = r.Read(in, "alpha", alpha);
    interactable = r.Read(in, "interactable", interactable);
    blocksRaycasts = r.Read(in, "blocksRaycasts", blocksRaycasts);
    ignoreParentGroups = r.Read(in, "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
