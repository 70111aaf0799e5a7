// Keeps a bar (a world-space element hung under a 3D object, such as a health bar) at a fixed
// offset from its parent, facing the main camera and scaled with the distance to it so that its
// size on screen shrinks only slowly (world scale 0.003 · d^0.4, whatever the parent's scale).
// Runs after every per-frame update. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace qv {

class HpBarFollow3DGameObject : public engine::Component {
public:
    std::string TypeName() const override { return "HpBarFollow3DGameObject"; }

    void SetTransformOffset(float x, float y, float z) { m_Offset = glm::vec3(x, y, z); }

    glm::vec3 m_Offset{0.0f};
    float m_DistanceScale = 0;
    float m_ParentScale = 0;
    int32_t m_ParentScaleE5 = 0;
    float m_AppliedScale = 0;

protected:
    void LateUpdate() override;
};

}  // namespace qv
