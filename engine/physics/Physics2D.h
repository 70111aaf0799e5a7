// The 2-D physics queries the interface scenes need: box colliders in the world x-y plane and a
// line cast that reports the first box the segment enters. Boxes are axis-aligned: the object's
// rotation is not applied, its world position and lossy scale are. Boxes on inactive objects,
// disabled ones and those outside the layer mask are not hit; a segment that starts inside a
// box hits it at the start. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"

namespace engine {

class BoxCollider2D : public Component {
public:
    std::string TypeName() const override { return "BoxCollider2D"; }

    glm::vec2 offset{0.0f};
    glm::vec2 size{1.0f};

    // World-space corners (min, max) of the box.
    void WorldBounds(glm::vec2& min, glm::vec2& max) const;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    glm::vec2 point{0.0f};
    // Share of the segment before the hit (0 at the start, 1 at the end) and its length.
    float fraction = 0;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr uint32_t DefaultRaycastLayers = ~LayerMask::Bit(2);

    // The nearest box entered on the segment from start to end; an empty hit (point (0, 0))
    // when none is.
    static RaycastHit2D Linecast(glm::vec2 start, glm::vec2 end, uint32_t layerMask = DefaultRaycastLayers);

    static void RegisterComponents();
};

}  // namespace engine
