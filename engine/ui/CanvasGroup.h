// CanvasGroup: alpha, interactability and ray-cast blocking for a subtree. Groups combine down
// the hierarchy until one that ignores its parents. It is a ray-cast filter: a graphic under a
// group that does not block ray casts is not hit. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

class CanvasGroup : public Component, public ICanvasRaycastFilter {
public:
    std::string TypeName() const override { return "CanvasGroup"; }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool IsRaycastLocationValid(glm::vec2, Camera*) override { return blocksRaycasts; }

    // Whether the groups at and above the object allow interaction.
    static bool AllowsInteraction(const GameObject* go);
    // The product of the alphas of the groups at and above the object.
    static float EffectiveAlpha(const GameObject* go);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine
