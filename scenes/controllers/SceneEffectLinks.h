// Slots through which the scene controllers reach the projected shadows and the area effects
// of the render layer. An empty slot does nothing (no caster is registered, an area holds no
// effects). Filled once at start-up by the scenes' setup; main thread only.
#pragma once

#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

namespace qv {

struct SceneEffectLinks {
    static SceneEffectLinks& Get();

    // One effect of an area object: its delays and its start and stop. `key` names the effect
    // so a stop can cancel a pending start of the same effect and the other way round.
    struct AreaEffect {
        const void* key = nullptr;
        float startDelay = 0;
        float stopDelay = 0;
        std::function<void()> start;
        std::function<void()> stop;
    };

    // Registers an object's renderers as casters of the projected shadow; false without a
    // projector. Empty: false.
    std::function<bool(engine::GameObject* obj, bool hideBlobShadow, bool findProjectorAgain)> addShadowCaster;
    // Drops every caster of every projector. Empty: nothing.
    std::function<void()> removeAllShadowCasters;
    // The effects an area object holds, in order (none when it holds none). Empty: none.
    std::function<std::vector<AreaEffect>(engine::GameObject* area)> areaEffectsOf;
};

}  // namespace qv
