// DebugLines: the engine's debug line drawing (seen in the editor's scene view), recorded for
// reading back. A line drawn with duration 0 shows for the frame it was drawn in; a longer one
// until that much scaled time has passed. The runtime drops expired lines at the start of each
// frame. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/graphics/Color.h"

namespace engine {

struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color color{Colors::white};
    double until = 0;  // scaled time after which it is gone
    int frame = 0;     // frame it was drawn in
};

class DebugLines {
public:
    // A negative or non-finite duration counts as 0.
    static void DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color = Colors::white,
                         float duration = 0);
    // The lines showing now.
    static const std::vector<DebugLine>& Lines();
    // The lines drawn in the current frame.
    static std::vector<DebugLine> DrawnThisFrame();
    // Drops the lines whose time is over; run by the runtime at the start of each frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
