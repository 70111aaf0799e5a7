/*
 * Ramps a material property linearly over time. The constructor chosen fixes whether it is a float
 * or a vector, OnTimerInit writes the start value, and each OnTimerUpdate turns the elapsed time
 * into a fraction that Write blends and stores.
 */
#include "render/MaterialTimer.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"

namespace qv {

MaterialTimer::MaterialTimer(float triggerTime, float holdTime, float duration, engine::GameObject* object,
                             std::string propertyName, float start, float end)
    : Timer(triggerTime, holdTime),
      m_Duration(duration),
      m_Object(object),
      m_PropertyName(std::move(propertyName)),
      m_StartFloat(start),
      m_EndFloat(end),
      m_FloatMode(true) {}

MaterialTimer::MaterialTimer(float triggerTime, float holdTime, float duration, engine::GameObject* object,
                             std::string propertyName, const glm::vec4& start, const glm::vec4& end)
    : Timer(triggerTime, holdTime),
      m_Duration(duration),
      m_Object(object),
      m_PropertyName(std::move(propertyName)),
      m_StartVector(start),
      m_EndVector(end),
      m_FloatMode(false) {}

void MaterialTimer::Write(float t) {
    // The object, renderer and material are looked up on each write, so one that is missing only
    // skips that write while the elapsed time runs on.
    engine::GameObject* object = m_Object.get();
    if (!object) return;
    auto* renderer = object->GetComponent<engine::Renderer>();
    if (!renderer) return;
    std::shared_ptr<engine::Material> material = renderer->material();
    if (!material) return;
    if (m_FloatMode) {
        material->SetFloat(m_PropertyName, m_StartFloat + t * (m_EndFloat - m_StartFloat));
    } else {
        material->SetVector(m_PropertyName, m_StartVector + (m_EndVector - m_StartVector) * t);
    }
}

void MaterialTimer::OnTimerInit() { Write(0.0f); }

void MaterialTimer::OnTimerUpdate(float dt) {
    // No duration means no ramp: the end value at once, rather than 0/0.
    const float t = m_Duration > 0 ? std::clamp(m_Elapsed / m_Duration, 0.0f, 1.0f) : 1.0f;
    Write(t);
    // Time is added after the write, so the first update still shows the start value. With
    // duration 1 and ticks of 0.5 the fractions are 0, 0.5 and 1: the end value needs a third
    // tick.
    m_Elapsed += dt;
}

}  // namespace qv
