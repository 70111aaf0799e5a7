#include "geometry/CircleEvent.h"

#include <cmath>
#include <numbers>

#include "geometry/EventTree.h"

namespace qv {

namespace {

struct Circle {
    double x;
    double y;
    double r;
};

// The intersection of the perpendicular bisectors of a–b and b–e, in double precision.
Circle BisectorCircle(double ax, double ay, double bx, double by, double ex, double ey) {
    const double mBE = -1.0 / ((ey - by) / (ex - bx));
    const double cBE = (by + ey) / 2.0 - mBE * (bx + ex) / 2.0;
    const double mAB = -1.0 / ((by - ay) / (bx - ax));
    const double cAB = (ay + by) / 2.0 - mAB * (ax + bx) / 2.0;
    const double x = (cBE - cAB) / (mAB - mBE);
    const double y = cBE + mBE * x;
    return {x, y, std::sqrt((ax - x) * (ax - x) + (ay - y) * (ay - y))};
}

}  // namespace

CircleEvent::CircleEvent(LeafNode* left, LeafNode* centre, LeafNode* right)
    : leftLeaf_(left), centreLeaf_(centre), rightLeaf_(right) {
    snapshots_[0] = left->GetListItem()->Copy();
    snapshots_[1] = centre->GetListItem()->Copy();
    snapshots_[2] = right->GetListItem()->Copy();
    l_ = &snapshots_[0];
    c_ = &snapshots_[1];
    rItem_ = &snapshots_[2];
    found_ = CalculateCircle();
}

CircleEvent::CircleEvent(TreeItem* left, TreeItem* centre, TreeItem* right) : l_(left), c_(centre), rItem_(right) {
    CalculateCircle();
}

bool CircleEvent::CalculateCircle() {
    const VectorNode* a = l_->GetNode();
    const VectorNode* b = c_->GetNode();
    const VectorNode* e = rItem_->GetNode();
    if (b->x() == e->x() && b->x() == a->x()) return false;

    const float s1 = (b->y() - a->y()) / (b->x() - a->x());
    const float s2 = (e->y() - b->y()) / (e->x() - b->x());
    if (std::fabs(s1 - s2) < 0.000001f) return false;

    const float near = 0.000001f;
    if (std::fabs(b->x() - a->x()) < near || std::fabs(b->y() - a->y()) < near || std::fabs(b->x() - e->x()) < near ||
        std::fabs(b->y() - e->y()) < near || std::fabs(a->x() - e->x()) < near || std::fabs(a->y() - e->y()) < near) {
        return RotateAndCalculateCircle(11.3f);
    }

    const Circle circle = BisectorCircle(a->x(), a->y(), b->x(), b->y(), e->x(), e->y());
    r_ = static_cast<float>(circle.r);
    x_ = static_cast<float>(circle.x);
    y_ = static_cast<float>(circle.y);
    return true;
}

bool CircleEvent::RotateAndCalculateCircle(float degrees) {
    const double theta = degrees * std::numbers::pi / 180.0;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // The rotated coordinates are held as floats, as the sites are.
    auto rotate = [&](const VectorNode* v) {
        return glm::vec2(static_cast<float>(v->x() * cosT - v->y() * sinT),
                         static_cast<float>(v->x() * sinT + v->y() * cosT));
    };
    const glm::vec2 a = rotate(l_->GetNode());
    const glm::vec2 b = rotate(c_->GetNode());
    const glm::vec2 e = rotate(rItem_->GetNode());

    const Circle circle = BisectorCircle(a.x, a.y, b.x, b.y, e.x, e.y);
    r_ = static_cast<float>(circle.r);
    x_ = static_cast<float>(circle.x * cosT + circle.y * sinT);
    y_ = static_cast<float>(circle.y * cosT - circle.x * sinT);
    return true;
}

bool CircleEvent::DoBreakpointsConverge(const CircleEvent& event) {
    const VectorNode* l = event.L()->GetNode();
    const VectorNode* c = event.C()->GetNode();
    const VectorNode* r = event.R()->GetNode();
    return (l->y() - c->y()) * (r->x() - c->x()) <= (l->x() - c->x()) * (r->y() - c->y());
}

}  // namespace qv
