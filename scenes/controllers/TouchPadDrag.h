// The drag the touch pad starts in the scene controllers: the first report of a touch marks
// where it landed, and every report farther than the threshold from there is a drag that hands
// that first point on (the scripts' drag callback). Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace qv {

class TouchPadDrag {
public:
    // One touch-pad report at screen point `at`: true when the touch is now farther than
    // `threshold` from where it landed, which starts (or continues) the drag.
    bool Move(glm::vec2 at, float threshold);
    // The touch ended: the next report starts afresh.
    void Complete();
    // The drag ends without the touch (a pan that finished).
    void EndDrag() { m_Dragging = false; }

    bool dragging() const { return m_Dragging; }
    glm::vec2 start() const { return m_Start; }

private:
    bool m_Started = false;
    bool m_Dragging = false;
    glm::vec2 m_Start{0.0f};
};

}  // namespace qv
