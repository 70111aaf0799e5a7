// CatmullRomSpline: walks a point along a Catmull-Rom spline through 3-D control points at a chosen
// speed, one segment (between the second and third of the four current points) at a time,
// consuming points as it goes and reporting the end of the path once. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "geometry/SplineVector.h"

namespace qv {

class CatmullRomSpline {
public:
    using Points = std::vector<std::shared_ptr<SplineVector>>;

    // Null, with "Null or not enough control points." logged, for fewer than 4 points. The walker
    // keeps its own list; the points themselves are shared. onReachEnd may be empty.
    static std::unique_ptr<CatmullRomSpline> Create(const Points& points, std::function<void()> onReachEnd);

    void AddVector(std::shared_ptr<SplineVector> point);
    // Moves deltaTime seconds at `speed` units per second and returns the new position. A step
    // past the segment's end starts the next segment at its start (the rest of the step is
    // dropped); once the end is reached, the point at index 1 comes back on every call.
    glm::vec3 UpdateCurveAtSpeed(float deltaTime, float speed);

    // Twice the derivative of the position: the walker's speed rule relies on the doubling.
    glm::vec3 GetTangentAtCurrentTime() const;
    // Twice the second derivative.
    glm::vec3 Get2ndDerivativeAtCurrentTime() const;
    glm::vec3 GetBinormal() const;
    glm::vec3 GetNormal() const;
    // Half the geometric curvature, from the doubled derivatives.
    float GetCurvature() const;
    bool DidReachEndOfCurve() const { return reachedEnd_; }

private:
    CatmullRomSpline(const Points& points, std::function<void()> onReachEnd);
    glm::vec3 Advance(float step);
    void TakeCurrentPoints();

    std::deque<std::shared_ptr<SplineVector>> controlPoints_;
    std::function<void()> onReachEnd_;
    float time_ = 0.0f;
    bool reachedEnd_ = false;
    std::shared_ptr<SplineVector> p0_, p1_, p2_, p3_;
};

}  // namespace qv
