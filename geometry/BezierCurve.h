// Bezier path walkers: BezierCurveC (cubic, four control points) and BezierCurveQ (quadratic,
// three) move a point along one curve over a set duration or at a set speed, on their own clock.
// Control points are read through Position each time, so moving one bends the rest of the path.
// After the clock passes the duration every update returns the last point and calls onFinished
// again. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "geometry/SplineVector.h"

namespace qv {

// The clock and the speed rule shared by both walkers (not the camera-path curve component
// BezierCurve of render/, which is a different thing).
class BezierWalker {
public:
    virtual ~BezierWalker() = default;

    glm::vec3 UpdateBezierPath(float deltaTime);
    // About `speed` units per second along the curve.
    glm::vec3 UpdateBezierPathAtSpeed(float deltaTime, float speed);
    // The unit tangent; zero outside [0, duration].
    glm::vec3 GetTangent() const;
    float GetNormalizedTime() const { return time_ / duration_; }

protected:
    BezierWalker(float duration, std::function<void()> onFinished)
        : duration_(duration), onFinished_(std::move(onFinished)) {}

    bool OutsideCurve() const { return time_ < 0.0f || time_ > duration_; }
    virtual glm::vec3 PointAt(float u) const = 0;
    virtual glm::vec3 DerivativeAt(float u) const = 0;
    virtual glm::vec3 FinalPoint() const = 0;

    float time_ = 0.0f;
    float duration_;

private:
    std::function<void()> onFinished_;
};

class BezierCurveC final : public BezierWalker {
public:
    BezierCurveC(std::shared_ptr<SplineVector> p0, std::shared_ptr<SplineVector> p1, std::shared_ptr<SplineVector> p2,
                 std::shared_ptr<SplineVector> p3, float duration, std::function<void()> onFinished);

    // Zero outside [0, duration]; not normalised.
    glm::vec3 Get2ndDerivative() const;
    glm::vec3 GetBinormal() const;
    float GetTime() const { return GetNormalizedTime(); }
    void ResetFinalPoint(std::shared_ptr<SplineVector> point) { p3_ = std::move(point); }

private:
    glm::vec3 PointAt(float u) const override;
    glm::vec3 DerivativeAt(float u) const override;
    glm::vec3 FinalPoint() const override { return p3_->Position(); }

    std::shared_ptr<SplineVector> p0_, p1_, p2_, p3_;
};

class BezierCurveQ final : public BezierWalker {
public:
    BezierCurveQ(std::shared_ptr<SplineVector> p0, std::shared_ptr<SplineVector> p1, std::shared_ptr<SplineVector> p2,
                 float duration, std::function<void()> onFinished);

    void ResetFinalPoint(std::shared_ptr<SplineVector> point) { p2_ = std::move(point); }

private:
    glm::vec3 PointAt(float u) const override;
    glm::vec3 DerivativeAt(float u) const override;
    glm::vec3 FinalPoint() const override { return p2_->Position(); }

    std::shared_ptr<SplineVector> p0_, p1_, p2_;
};

}  // namespace qv
