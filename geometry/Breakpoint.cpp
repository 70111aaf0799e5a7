#include "geometry/Breakpoint.h"

#include <cmath>

namespace qv {

bool Breakpoint::CalculateBreakpoint(double sweepY) {
    // Heights above the line and the right site's offset from the left one: the differences of two
    // floats are exact in double, so the sites' place costs no precision.
    const double dp = static_cast<double>(y1_) - sweepY;
    const double dq = static_cast<double>(y2_) - sweepY;
    const double u = static_cast<double>(x2_) - x1_;
    double t;  // the breakpoint's x relative to the left site
    if (y1_ == y2_) {
        t = u / 2.0;
    } else if (dp == 0.0) {
        t = 0.0;
    } else if (dq == 0.0) {
        t = u;
    } else {
        // (dq − dp)·t² + 2·dp·u·t − dp·u² + dp·dq·(dp − dq) = 0, whose discriminant is
        // 4·dp·dq·(u² + (dq − dp)²): the parabolas meet when both open the same way.
        const double heights = dp * dq;
        if (!(heights > 0.0)) return false;
        const double v = static_cast<double>(y2_) - y1_;
        const double root = std::sqrt(heights * (u * u + v * v));
        // The +√D root in whichever of its two equal forms adds terms of one sign.
        t = dp * u <= 0.0 ? (root - dp * u) / v : dp * (u * u + dq * v) / (dp * u + root);
    }
    x_ = x1_ + t;
    sweepY_ = sweepY;
    yFromSweep_ = true;
    return true;
}

float Breakpoint::HeightAt(double x, double sweepY) const {
    // (x − xs)² / (2·(ys − L)) + (ys + L) / 2: the parabola's vertex form, free of the cancellation
    // of ys² − L².
    auto height = [&](float xs, float ys) {
        const double dx = x - xs;
        return dx * dx / (2.0 * (ys - sweepY)) + (ys + sweepY) / 2.0;
    };
    return static_cast<float>(y1_ == sweepY && y2_ != sweepY ? height(x2_, y2_) : height(x1_, y1_));
}

}  // namespace qv
