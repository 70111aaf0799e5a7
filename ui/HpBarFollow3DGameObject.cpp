#include "ui/HpBarFollow3DGameObject.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

namespace qv {
namespace {

// The scale in hundred-thousandths, truncated; beyond the 32-bit range it stays at its edge and
// a scale that is no number counts as none.
int32_t ScaleE5(float ratio) {
    const float scaled = ratio * 100000.0f;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483648.0f) return INT32_MAX;
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

}  // namespace

void HpBarFollow3DGameObject::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* parent = transform()->parent();
    if (!camera || !parent) return;
    engine::Transform* self = transform();
    self->SetRotation(camera->transform()->rotation());
    self->SetPosition(parent->position() + m_Offset);
    const float d = glm::distance(camera->transform()->position(), self->position());
    m_DistanceScale = std::pow(d, 0.4f) * 0.003f;
    const float localX = self->localScale().x;
    const float ratio = localX != 0 ? self->lossyScale().x / localX : 0.0f;
    m_ParentScaleE5 = ScaleE5(ratio);
    m_ParentScale = static_cast<float>(m_ParentScaleE5) / 100000.0f;
    // A parent scaled to (almost) nothing leaves the bar's scale as it was.
    if (m_ParentScale < 0.00001f) return;
    m_AppliedScale = m_DistanceScale / m_ParentScale;
    if (localX != m_AppliedScale) self->SetLocalScale(glm::vec3(m_AppliedScale));
}

}  // namespace qv
