// A timer that moves one named float or vector property of an object's own material (the
// renderer's instance copy) from a start to an end value over a duration. Ticked by its owner's
// TimerMgr. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Ref.h"
#include "foundation/Timer.h"

namespace engine {
class GameObject;
}

namespace qv {

class MaterialTimer : public Timer {
public:
    MaterialTimer(float triggerTime, float holdTime, float duration, engine::GameObject* object,
                  std::string propertyName, float start, float end);
    MaterialTimer(float triggerTime, float holdTime, float duration, engine::GameObject* object,
                  std::string propertyName, const glm::vec4& start, const glm::vec4& end);

    void OnTimerInit() override;
    void OnTimerUpdate(float dt) override;

    float elapsed() const { return m_Elapsed; }

private:
    // The value at fraction t of the way, written into the object's material.
    void Write(float t);

    float m_Duration = 0;
    float m_Elapsed = 0;
    engine::Ref<engine::GameObject> m_Object;
    std::string m_PropertyName;
    float m_StartFloat = 0, m_EndFloat = 0;
    glm::vec4 m_StartVector{0}, m_EndVector{0};
    bool m_FloatMode = true;
};

}  // namespace qv
