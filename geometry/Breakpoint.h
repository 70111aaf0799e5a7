// The arcs of the sweep's beach line: TreeItem, the payload of one arc, and Breakpoint, the point
// where two neighbouring arcs meet. Plain records used by one build on one thread.
#pragma once

#include "geometry/HalfEdge.h"

namespace qv {

class TreeItem {
public:
    explicit TreeItem(VectorNode* node) : node_(node) {}

    VectorNode* GetNode() const { return node_; }
    // The edge traced by the breakpoint on the arc's right side.
    HalfEdge* GetHalfEdge() const { return halfEdge_; }
    void SetHalfEdge(HalfEdge* halfEdge) { halfEdge_ = halfEdge; }

    // A snapshot: later changes to either item's half-edge do not reach the other.
    TreeItem Copy() const { return *this; }

private:
    VectorNode* node_;
    HalfEdge* halfEdge_ = nullptr;
};

class Breakpoint {
public:
    // The sites' positions are taken here: they hold still while a diagram is built, and the sweep
    // places breakpoints on every step down the beach line.
    Breakpoint(TreeItem* left, TreeItem* right)
        : left_(left),
          right_(right),
          x1_(left->GetNode()->x()),
          y1_(left->GetNode()->y()),
          x2_(right->GetNode()->x()),
          y2_(right->GetNode()->y()) {}

    TreeItem* getLeftListEvent() const { return left_; }
    TreeItem* getRightListEvent() const { return right_; }
    float getX() const { return static_cast<float>(x_); }
    // The position in double, as the sweep compares it with the sites.
    double X() const { return x_; }
    void setX(float x) { x_ = x; }
    float getY() const { return yFromSweep_ ? HeightAt(x_, sweepY_) : y_; }
    void setY(float y) {
        y_ = y;
        yFromSweep_ = false;
    }

    // Where the left and right sites' parabolas meet for the sweep line at y = sweepY, taking the
    // +√D root. False, with the position unchanged, when the parabolas do not meet (one site above
    // the line and one below). Worked out in double relative to the left site, so that the error
    // is in proportion to the sites' distance and height above the line, not to their place: a
    // site on the line (its parabola a vertical ray) meets its neighbour at its own x.
    bool CalculateBreakpoint(double sweepY);

private:
    // The height of the left arc at x for the sweep line at y = sweepY (the right arc's when the
    // left site is on the line). The sweep asks for breakpoint heights far less often than it
    // places breakpoints, so the height is worked out when read.
    float HeightAt(double x, double sweepY) const;

    TreeItem* left_;
    TreeItem* right_;
    float x1_, y1_, x2_, y2_;
    double x_ = 0.0;
    float y_ = 0.0f;
    double sweepY_ = 0.0;
    bool yFromSweep_ = false;
};

}  // namespace qv
