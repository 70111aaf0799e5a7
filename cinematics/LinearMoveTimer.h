// LinearMoveTimer: a timer that moves one object toward a destination over a move time T with
// an easing exponent. Each tick covers the share of the remaining way that the eased time of
// the tick gives, so the object arrives at T even when the destination moves; the first tick
// only starts the clock, and a tick at or past T puts the object on the destination. The
// destination is an offset from the target (in its local space when asked), or the offset
// itself without a target; it is taken at the first tick, or every tick when following.
// Ticked by its owner's TimerMgr. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "foundation/Timer.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace qv {

class LinearMoveTimer : public Timer {
public:
    LinearMoveTimer(float triggerTime, float holdTime, float moveTime, engine::GameObject* moved,
                    engine::GameObject* target, const glm::vec3& offset, float acceleration, bool lookAt,
                    bool follow, bool localOffset);

    void OnTimerInit() override;
    void OnTimerUpdate(float dt) override;

    glm::vec3 Destination() const { return m_Destination; }
    float Elapsed() const { return m_Elapsed; }

private:
    void ComputeDestination();
    float Eased(float x) const;

    float m_MoveTime;
    float m_Elapsed = 0;
    engine::Ref<engine::GameObject> m_Moved;
    engine::Ref<engine::GameObject> m_Target;
    bool m_HasTarget;
    glm::vec3 m_Offset;
    glm::vec3 m_Destination{0.0f};
    float m_Acceleration;
    bool m_LookAt;
    bool m_Follow;
    bool m_LocalOffset;
};

}  // namespace qv
