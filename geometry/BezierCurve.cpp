/*
 * Evaluates cubic and quadratic curves at a parameter u taken from a shared clock. Both update
 * calls end in UpdateBezierPath, the one place that advances time_, which then asks the subclass
 * for PointAt at time_ / duration_. The speed variant first uses DerivativeAt to turn a distance
 * into clock time. Tangent, second derivative and binormal read the clock without moving it.
 */
#include "geometry/BezierCurve.h"

#include "engine/core/Mathf.h"

namespace qv {

glm::vec3 BezierWalker::UpdateBezierPath(float deltaTime) {
    time_ += deltaTime;
    if (time_ > duration_) {
        // Runs before the end point is read, so a callback that swaps it through ResetFinalPoint
        // changes what this call returns. At exactly time_ == duration_ the curve is still
        // evaluated, at u = 1.
        if (onFinished_) onFinished_();
        return FinalPoint();
    }
    return PointAt(time_ / duration_);
}

glm::vec3 BezierWalker::UpdateBezierPathAtSpeed(float deltaTime, float speed) {
    // DerivativeAt is per unit of u, not per second, hence the factor duration_ below. With
    // duration 2, derivative length 10, speed 5 and deltaTime 0.1 the clock gains 0.1, u gains
    // 0.05 and the point moves about 0.5.
    const float f = OutsideCurve() ? 1.0f : glm::length(DerivativeAt(time_ / duration_));
    return UpdateBezierPath(duration_ * deltaTime * speed / f);
}

glm::vec3 BezierWalker::GetTangent() const {
    if (OutsideCurve()) return glm::vec3(0.0f);
    return engine::Mathf::Normalize(DerivativeAt(time_ / duration_));
}

BezierCurveC::BezierCurveC(std::shared_ptr<SplineVector> p0, std::shared_ptr<SplineVector> p1,
                           std::shared_ptr<SplineVector> p2, std::shared_ptr<SplineVector> p3, float duration,
                           std::function<void()> onFinished)
    : BezierWalker(duration, std::move(onFinished)),
      p0_(std::move(p0)),
      p1_(std::move(p1)),
      p2_(std::move(p2)),
      p3_(std::move(p3)) {}

glm::vec3 BezierCurveC::PointAt(float u) const {
    const float v = 1.0f - u;
    return v * v * v * p0_->Position() + 3.0f * u * v * v * p1_->Position() + 3.0f * u * u * v * p2_->Position() +
           u * u * u * p3_->Position();
}

glm::vec3 BezierCurveC::DerivativeAt(float u) const {
    const float v = 1.0f - u;
    return -3.0f * v * v * p0_->Position() + 3.0f * (v * v - 2.0f * u * v) * p1_->Position() +
           3.0f * (2.0f * u * v - u * u) * p2_->Position() + 3.0f * u * u * p3_->Position();
}

glm::vec3 BezierCurveC::Get2ndDerivative() const {
    if (OutsideCurve()) return glm::vec3(0.0f);
    const float u = time_ / duration_;
    const float v = 1.0f - u;
    const glm::vec3 p0 = p0_->Position(), p1 = p1_->Position(), p2 = p2_->Position(), p3 = p3_->Position();
    return 6.0f * v * (p2 - 2.0f * p1 + p0) + 6.0f * u * (p3 - 2.0f * p2 + p1);
}

glm::vec3 BezierCurveC::GetBinormal() const { return glm::cross(GetTangent(), Get2ndDerivative()); }

BezierCurveQ::BezierCurveQ(std::shared_ptr<SplineVector> p0, std::shared_ptr<SplineVector> p1,
                           std::shared_ptr<SplineVector> p2, float duration, std::function<void()> onFinished)
    : BezierWalker(duration, std::move(onFinished)), p0_(std::move(p0)), p1_(std::move(p1)), p2_(std::move(p2)) {}

glm::vec3 BezierCurveQ::PointAt(float u) const {
    const float v = 1.0f - u;
    const glm::vec3 p0 = p0_->Position(), p1 = p1_->Position(), p2 = p2_->Position();
    // Two rounds of linear blending; at u = 0.5 the weights are 0.25, 0.5 and 0.25.
    return v * (v * p0 + u * p1) + u * (v * p1 + u * p2);
}

glm::vec3 BezierCurveQ::DerivativeAt(float u) const {
    const float v = 1.0f - u;
    return -2.0f * v * p0_->Position() + 2.0f * (1.0f - 2.0f * u) * p1_->Position() + 2.0f * u * p2_->Position();
}

}  // namespace qv
