/*
 * Records debug lines in one process-wide list, each stamped with its frame and expiry time, which
 * BeginFrame then uses to drop the old ones.
 */
#include "engine/graphics/DebugLines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {
namespace {

std::vector<DebugLine>& L() {
    static auto* lines = new std::vector<DebugLine>();
    return *lines;
}

}  // namespace

void DebugLines::DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration) {
    // A NaN or infinite duration would give an expiry that is never reached, so the line would
    // stay until Reset.
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    L().push_back({from, to, color, Time::timeAsDouble + duration, Time::frameCount});
}

const std::vector<DebugLine>& DebugLines::Lines() { return L(); }

std::vector<DebugLine> DebugLines::DrawnThisFrame() {
    std::vector<DebugLine> out;
    for (const DebugLine& line : L())
        if (line.frame == Time::frameCount) out.push_back(line);
    return out;
}

void DebugLines::BeginFrame() {
    // A one-frame line (until = the time it was drawn) is gone once a frame has begun after it.
    auto& lines = L();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const DebugLine& line) {
                                   // The frame test keeps a line drawn in this frame even with
                                   // duration 0. Drawn at time 10 for 2 seconds, it goes at the
                                   // first BeginFrame from time 12 on.
                                   return line.frame < Time::frameCount && line.until <= Time::timeAsDouble;
                               }),
                lines.end());
}

void DebugLines::Reset() { L().clear(); }

}  // namespace engine
