#include "engine/assets/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"

namespace engine {

GameObject* Template::Instantiate(Transform* parent, bool worldPositionStays) const {
    Scene scene = parent ? parent->gameObject()->scene() : Scene();
    return ObjectTree::Build(tree_, parent, scene, [&](GameObject* root) {
        // The template's pose becomes local to the parent unless its world pose must stay.
        if (parent && worldPositionStays) {
            Transform* t = root->transform();
            t->SetPositionAndRotation(t->localPosition(), t->localRotation());
        }
    });
}

}  // namespace engine
