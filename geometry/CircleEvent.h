// The events of the Voronoi sweep and their queue order: IEvent, SiteEvent, CircleEvent (a pending
// circle event and, once processed, a vertex of the diagram), FloatPair (an event's key as callers
// read it), SweepKey (the same key in double, which the sweep orders by) and FloatComparer (larger
// key y first, then smaller x). Plain records used by one build on one thread.
//
// Callers see floats: sites, vertices and radii. What decides the diagram's structure is worked
// out in double from the sites' exact float coordinates, relative to one of the sites: the circle's
// centre and lowest point (the event's place in the queue), and which way three sites turn, which
// is exact (a double estimate, and exact arithmetic when the estimate is too close to call).
#pragma once

#include <cstddef>

#include "geometry/Breakpoint.h"

namespace qv {

class LeafNode;

class IEvent {
public:
    virtual float X() const = 0;
    virtual float Y() const = 0;
    // The sweep y at which the event fires.
    virtual float GetDistanceToLine() const = 0;

protected:
    ~IEvent() = default;
};

class SiteEvent final : public IEvent {
public:
    explicit SiteEvent(VectorNode* site) : site_(site) {}

    VectorNode* V() const { return site_; }
    float X() const override { return site_->x(); }
    float Y() const override { return site_->y(); }
    float GetDistanceToLine() const override { return site_->y(); }

private:
    VectorNode* site_;
};

class CircleEvent final : public IEvent {
public:
    // From the three beach-line leaves: keeps the leaves and a snapshot of each leaf's item.
    CircleEvent(LeafNode* left, LeafNode* centre, LeafNode* right);
    // From three items, kept themselves (no snapshots); no leaves.
    CircleEvent(TreeItem* left, TreeItem* centre, TreeItem* right);
    // A bare vertex at (x, y): radius 0, no items, no leaves.
    CircleEvent(float x, float y) : x_(x), y_(y), centreX_(x), centreY_(y), lowest_(y) {}
    // The snapshots live inside the event, so it stays where it was made.
    CircleEvent(const CircleEvent&) = delete;
    CircleEvent& operator=(const CircleEvent&) = delete;

    float X() const override { return x_; }
    float Y() const override { return y_; }
    float GetR() const { return r_; }
    // The lowest point of the circle.
    float GetDistanceToLine() const override { return static_cast<float>(lowest_); }
    // The centre, radius and lowest point in double, as the sweep orders and joins vertices.
    double CentreX() const { return centreX_; }
    double CentreY() const { return centreY_; }
    double Radius() const { return radius_; }
    double LowestY() const { return lowest_; }

    TreeItem* L() const { return l_; }
    TreeItem* C() const { return c_; }
    TreeItem* R() const { return rItem_; }
    LeafNode* GetLeftLeafNode() const { return leftLeaf_; }
    // The arc that the event removes.
    LeafNode* GetCenterLeafNode() const { return centreLeaf_; }
    LeafNode* GetRightLeafNode() const { return rightLeaf_; }

    // The circle through the sites of L, C and R. False, with centre and radius unchanged, when the
    // three lie exactly on one line. The centre is found relative to the site of C, so that sites
    // nearly aligned with an axis need no special case.
    bool CalculateCircle();
    // The same circle computed for the sites rotated by `degrees` about the origin and rotated back.
    bool RotateAndCalculateCircle(float degrees);
    // Whether the two breakpoints of the centre arc converge (equality counts), from the sites
    // alone, exactly.
    static bool DoBreakpointsConverge(const CircleEvent& event);

    // One half-edge incident to the vertex.
    HalfEdge* halfEdge = nullptr;

private:
    // The tree reads the constructor's result instead of computing the same circle twice; the
    // queue keeps the event's place in its heap.
    friend class EventTree;
    friend class CircleEventQueue;

    void SetCircle(double x, double y, double r, double lowest);

    float x_ = 0.0f;
    float y_ = 0.0f;
    float r_ = 0.0f;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    double lowest_ = 0.0;
    bool found_ = false;
    signed char turn_ = 0;  // the sign of (L − C) × (R − C), set by CalculateCircle
    std::ptrdiff_t queueIndex_ = -1;
    TreeItem* l_ = nullptr;
    TreeItem* c_ = nullptr;
    TreeItem* rItem_ = nullptr;
    LeafNode* leftLeaf_ = nullptr;
    LeafNode* centreLeaf_ = nullptr;
    LeafNode* rightLeaf_ = nullptr;
    TreeItem snapshots_[3] = {TreeItem(nullptr), TreeItem(nullptr), TreeItem(nullptr)};
};

struct FloatPair {
    float x;
    float y;

    FloatPair(float x, float y) : x(x), y(y) {}
    // x = the event's X, y = the sweep y at which it fires.
    explicit FloatPair(const IEvent& event) : x(event.X()), y(event.GetDistanceToLine()) {}
};

// The key the sweep's queue orders by: FloatPair's x and y in double, so that a circle event keeps
// the precision of its centre and lowest point. A site's key holds its float coordinates exactly.
struct SweepKey {
    double x;
    double y;

    SweepKey(double x, double y) : x(x), y(y) {}
    explicit SweepKey(const CircleEvent& event) : x(event.CentreX()), y(event.LowestY()) {}
};

struct FloatComparer {
    // Negative when a comes first: the larger y first, then the smaller x; 0 for equal keys.
    int Compare(FloatPair a, FloatPair b) const { return Order(a, b); }
    bool operator()(FloatPair a, FloatPair b) const { return Compare(a, b) < 0; }
    // The same order over any keys with x and y, FloatPair and SweepKey mixed.
    template <class A, class B>
    static int Order(const A& a, const B& b) {
        if (b.y != a.y) return b.y < a.y ? -1 : 1;
        if (a.x != b.x) return a.x < b.x ? -1 : 1;
        return 0;
    }
};

}  // namespace qv
