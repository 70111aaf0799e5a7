#include "geometry/Breakpoint.h"

#include <cmath>

namespace qv {

bool Breakpoint::CalculateBreakpoint(float sweepY) {
    const float x1 = left_->GetNode()->x();
    const float y1 = left_->GetNode()->y();
    const float x2 = right_->GetNode()->x();
    const float y2 = right_->GetNode()->y();
    const float l = sweepY;

    const float a1 = 0.5f / (y1 - l);
    const float a2 = 0.5f / (y2 - l);
    const float c = a1 * (y1 * y1 + x1 * x1 - l * l) - a2 * (y2 * y2 + x2 * x2 - l * l);
    const float b = -2.0f * (a1 * x1 - a2 * x2);
    float x;
    if (y1 != y2) {
        const float d = b * b - 4.0f * (a1 - a2) * c;
        if (d < 0.0f) return false;
        x = (std::sqrt(d) - b) / (2.0f * (a1 - a2));
    } else {
        x = -c / b;
    }
    x_ = x;
    y_ = ((x - x1) * (x - x1) + y1 * y1 - l * l) / (2.0f * (y1 - l));
    return true;
}

}  // namespace qv
