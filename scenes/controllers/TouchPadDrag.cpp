/*
 * Measures each report against the landing point, so slow movement adds up.
 */
#include "scenes/controllers/TouchPadDrag.h"

namespace qv {

bool TouchPadDrag::Move(glm::vec2 at, float threshold) {
    if (!m_Started) {
        m_Started = true;
        m_Start = at;
    }
    // Moving back within the threshold returns false but leaves the drag marked as running.
    if (glm::length(at - m_Start) <= threshold) return false;
    m_Dragging = true;
    return true;
}

void TouchPadDrag::Complete() {
    m_Dragging = false;
    m_Started = false;
    m_Start = glm::vec2(0.0f);
}

}  // namespace qv
