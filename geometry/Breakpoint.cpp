#include "geometry/Breakpoint.h"

#include <cmath>

namespace qv {

bool Breakpoint::CalculateBreakpoint(float sweepY) {
    const float x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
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
    sweepY_ = l;
    yFromSweep_ = true;
    return true;
}

float Breakpoint::HeightAt(float x, float sweepY) const {
    const float l = sweepY;
    return ((x - x1_) * (x - x1_) + y1_ * y1_ - l * l) / (2.0f * (y1_ - l));
}

}  // namespace qv
