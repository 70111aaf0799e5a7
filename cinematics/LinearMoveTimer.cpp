/*
 * Moves an object by a fraction of its remaining way on each tick. The constructor fixes the
 * offset, OnTimerInit or a following OnTimerUpdate turns it into a destination, and OnTimerUpdate
 * steps from the object's current position, so other movement of the object is absorbed.
 */
#include "cinematics/LinearMoveTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace qv {

LinearMoveTimer::LinearMoveTimer(float triggerTime, float holdTime, float moveTime, engine::GameObject* moved,
                                 engine::GameObject* target, const glm::vec3& offset, float acceleration,
                                 bool lookAt, bool follow, bool localOffset)
    : Timer(triggerTime, holdTime),
      m_MoveTime(moveTime),
      m_Moved(moved),
      m_Target(target),
      m_HasTarget(target != nullptr),
      m_Offset(offset),
      m_Acceleration(acceleration),
      m_LookAt(lookAt),
      m_Follow(follow),
      m_LocalOffset(localOffset) {
    // The offset keeps its world length while it turns with the target. A flat axis of the
    // target's scale leaves that component as it is instead of making it infinite.
    if (m_LocalOffset && target && !engine::Mathf::VectorEquals(offset, glm::vec3(0.0f))) {
        // TransformPoint multiplies by the scale again: an offset of 4 at scale 2 is stored as 2
        // and comes out as 4.
        const glm::vec3 scale = target->transform()->lossyScale();
        for (int i = 0; i < 3; ++i) {
            if (scale[i] != 0.0f) m_Offset[i] /= scale[i];
        }
    }
}

void LinearMoveTimer::ComputeDestination() {
    engine::GameObject* target = m_Target.get();
    if (!m_HasTarget) {
        m_Destination = m_Offset;
    } else if (!target) {
        // The target went during the flight: the last destination stays.
    } else if (m_LocalOffset) {
        m_Destination = target->transform()->TransformPoint(m_Offset);
    } else {
        m_Destination = target->transform()->position() + m_Offset;
    }
}

void LinearMoveTimer::OnTimerInit() {
    if (!m_Follow) ComputeDestination();
}

float LinearMoveTimer::Eased(float x) const {
    if (m_Acceleration == 0.0f) return x;
    // Keeps 0 and the move time fixed and bends what lies between: time 2, exponent 2 and x 1 give
    // 0.5.
    return m_MoveTime * std::pow(x / m_MoveTime, m_Acceleration);
}

void LinearMoveTimer::OnTimerUpdate(float dt) {
    engine::GameObject* moved = m_Moved.get();
    if (m_Follow) ComputeDestination();
    if (moved) {
        engine::Transform* t = moved->transform();
        if (m_LookAt) t->LookAt(m_Destination);
        const float e = m_Elapsed;
        if (e >= m_MoveTime) {
            t->SetPosition(m_Destination);
        } else if (e > 0.0001f && m_MoveTime - e + dt > 0.0001f) {
            const float a = Eased(e);
            float b = e - dt;
            if (m_Acceleration != 0.0f) {
                const float share = b / m_MoveTime;
                // Tiny or negative shares skip pow, which gives NaN for a negative base with a
                // fractional exponent.
                b = share > 0.0001f ? m_MoveTime * std::pow(share, m_Acceleration) : share;
            }
            // Linear, move time 1, dt 0.25: at 0.25 the fraction is 0.25 / 1, at 0.5 it is 0.25 /
            // 0.75, each a quarter of the whole way.
            const float f = std::clamp((a - b) / (m_MoveTime - e + dt), 0.0f, 1.0f);
            const glm::vec3 from = t->position();
            t->SetPosition(from + (m_Destination - from) * f);
        }
    }
    // Advanced last, so the code above sees the time before this tick.
    m_Elapsed += dt;
}

}  // namespace qv
