#include "geometry/CircleEvent.h"

#include <cmath>
#include <limits>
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

// a + b as the rounded sum and its rounding error, exactly.
void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    error = (a - aPart) + (b - bPart);
}

// The sign of the exact sum of `terms`: they are added into a list of parts that do not overlap
// and grow in size, so the largest part, the last, carries the sign.
int ExactSign(const double* terms, int count) {
    double parts[64];
    int used = 0;
    for (int i = 0; i < count; ++i) {
        double q = terms[i];
        int kept = 0;
        for (int j = 0; j < used; ++j) {
            double sum, error;
            TwoSum(q, parts[j], sum, error);
            if (error != 0.0) parts[kept++] = error;
            q = sum;
        }
        if (q != 0.0) parts[kept++] = q;
        used = kept;
    }
    return used == 0 ? 0 : parts[used - 1] > 0.0 ? 1 : -1;
}

// The sign of (l − c) × (r − c), that is of (l.x − c.x)·(r.y − c.y) − (l.y − c.y)·(r.x − c.x):
// positive when l, c, r turn clockwise. The double estimate decides when its error bound allows;
// else the differences and products are split into exact parts and summed exactly.
int Orientation(const VectorNode* l, const VectorNode* c, const VectorNode* r) {
    const double lx = static_cast<double>(l->x()) - c->x(), ly = static_cast<double>(l->y()) - c->y();
    const double rx = static_cast<double>(r->x()) - c->x(), ry = static_cast<double>(r->y()) - c->y();
    const double first = lx * ry, second = ly * rx;
    const double estimate = first - second;
    // Each difference, each product and the final subtraction round by at most half an ulp.
    const double bound = 8.0 * std::numeric_limits<double>::epsilon() * (std::fabs(first) + std::fabs(second));
    if (std::fabs(estimate) > bound) return estimate > 0.0 ? 1 : -1;

    double d[4][2];  // lx, ly, rx, ry as exact sums of two doubles
    TwoSum(l->x(), -static_cast<double>(c->x()), d[0][0], d[0][1]);
    TwoSum(l->y(), -static_cast<double>(c->y()), d[1][0], d[1][1]);
    TwoSum(r->x(), -static_cast<double>(c->x()), d[2][0], d[2][1]);
    TwoSum(r->y(), -static_cast<double>(c->y()), d[3][0], d[3][1]);
    double terms[16];
    int n = 0;
    auto product = [&](const double* a, const double* b, double sign) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const double p = a[i] * b[j];
                terms[n++] = sign * p;
                terms[n++] = sign * std::fma(a[i], b[j], -p);
            }
    };
    product(d[0], d[3], 1.0);
    product(d[1], d[2], -1.0);
    return ExactSign(terms, n);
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
    const int turn = Orientation(a, b, e);
    turn_ = static_cast<signed char>(turn);
    if (turn == 0) return false;

    // Relative to b: the differences are exact, and the centre's error is in proportion to the
    // circle, not to its place.
    const double ax = static_cast<double>(a->x()) - b->x(), ay = static_cast<double>(a->y()) - b->y();
    const double ex = static_cast<double>(e->x()) - b->x(), ey = static_cast<double>(e->y()) - b->y();
    double d = 2.0 * (ax * ey - ay * ex);
    // Three sites this close to one line have a circle too large for its centre to mean anything;
    // the NaN key stops the build.
    if (d == 0.0 || (d > 0.0) != (turn > 0)) d = std::numeric_limits<double>::quiet_NaN();
    const double a2 = ax * ax + ay * ay, e2 = ex * ex + ey * ey;
    const double px = (ey * a2 - ay * e2) / d;
    const double py = (ax * e2 - ex * a2) / d;
    const double r = std::sqrt(px * px + py * py);
    // py − r, the lowest point below b, formed without cancellation: −px² / (py + r) above b.
    const double drop = py > 0.0 ? -(px * px) / (py + r) : py - r;
    SetCircle(b->x() + px, b->y() + py, r, b->y() + drop);
    return true;
}

void CircleEvent::SetCircle(double x, double y, double r, double lowest) {
    centreX_ = x;
    centreY_ = y;
    radius_ = r;
    lowest_ = lowest;
    x_ = static_cast<float>(x);
    y_ = static_cast<float>(y);
    r_ = static_cast<float>(r);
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
    const double x = circle.x * cosT + circle.y * sinT;
    const double y = circle.y * cosT - circle.x * sinT;
    SetCircle(x, y, circle.r, y - circle.r);
    return true;
}

bool CircleEvent::DoBreakpointsConverge(const CircleEvent& event) {
    // (L.y − C.y)·(R.x − C.x) ≤ (L.x − C.x)·(R.y − C.y), as CalculateCircle found it.
    return event.turn_ >= 0;
}

}  // namespace qv
