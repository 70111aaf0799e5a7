/*
 * Walks a point over a queue of control points, using the front four as the current segment.
 * UpdateCurveAtSpeed turns a distance into a parameter step by dividing by the tangent's length,
 * and Advance applies it, drops the front point when time_ passes 1 and evaluates the position.
 * The derivative getters read the queue and time_ directly, so they describe the segment the last
 * update left current.
 */
#include "geometry/CatmullRomSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"

namespace qv {

std::unique_ptr<CatmullRomSpline> CatmullRomSpline::Create(const Points& points, std::function<void()> onReachEnd) {
    // Null entries are refused as well as short lists, because the walker dereferences its points
    // without checking.
    if (points.size() < 4 || std::any_of(points.begin(), points.end(), [](const auto& p) { return !p; })) {
        engine::Debug::LogError("Null or not enough control points.");
        return nullptr;
    }
    return std::unique_ptr<CatmullRomSpline>(new CatmullRomSpline(points, std::move(onReachEnd)));
}

CatmullRomSpline::CatmullRomSpline(const Points& points, std::function<void()> onReachEnd)
    : controlPoints_(points.begin(), points.end()), onReachEnd_(std::move(onReachEnd)) {
    TakeCurrentPoints();
}

void CatmullRomSpline::TakeCurrentPoints() {
    p0_ = controlPoints_[0];
    p1_ = controlPoints_[1];
    p2_ = controlPoints_[2];
    p3_ = controlPoints_[3];
}

void CatmullRomSpline::AddVector(std::shared_ptr<SplineVector> point) {
    // Points added before the last segment ends lengthen the walk.
    if (point) controlPoints_.push_back(std::move(point));
}

glm::vec3 CatmullRomSpline::UpdateCurveAtSpeed(float deltaTime, float speed) {
    const float length = glm::length(GetTangentAtCurrentTime());
    // A non-finite tangent would spoil time_ for good, so the walk does not advance here.
    if (!std::isfinite(length)) return controlPoints_[controlPoints_.size() - 2]->Position();
    // The 2 undoes the doubling of the tangent.
    return Advance(deltaTime * (2.0f * speed / std::max(length, 0.00001f)));
}

glm::vec3 CatmullRomSpline::Advance(float step) {
    // Three points are left after the last pop, and index 1 is where the final segment ended.
    if (reachedEnd_) return controlPoints_[1]->Position();
    time_ += step;
    if (time_ > 1.0f) {
        time_ = 0.0f;
        controlPoints_.pop_front();
        if (controlPoints_.size() < 4) {
            // Set before the callback, so code called from it already sees the walk as finished.
            reachedEnd_ = true;
            if (onReachEnd_) onReachEnd_();
            return controlPoints_[1]->Position();
        }
        // The cached four must follow each pop, or the position would come from the old segment
        // while the tangent used the new one.
        TakeCurrentPoints();
    }
    const glm::vec3 p0 = p0_->Position(), p1 = p1_->Position(), p2 = p2_->Position(), p3 = p3_->Position();
    const float t = time_;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (t * t) +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * (t * t * t));
}

glm::vec3 CatmullRomSpline::GetTangentAtCurrentTime() const {
    if (controlPoints_.size() < 4) return glm::vec3(0.0f);
    const glm::vec3 q0 = controlPoints_[0]->Position(), q1 = controlPoints_[1]->Position(),
                    q2 = controlPoints_[2]->Position(), q3 = controlPoints_[3]->Position();
    // At t = 0 the result is q2 - q0 and at t = 1 it is q3 - q1, which is the next segment's
    // starting value, so direction and speed carry over the join.
    const float t = time_;
    return (q2 - q0) + 2.0f * (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) * t +
           3.0f * (3.0f * q1 - q0 - 3.0f * q2 + q3) * (t * t);
}

glm::vec3 CatmullRomSpline::Get2ndDerivativeAtCurrentTime() const {
    if (controlPoints_.size() < 4) return glm::vec3(0.0f);
    const glm::vec3 q0 = controlPoints_[0]->Position(), q1 = controlPoints_[1]->Position(),
                    q2 = controlPoints_[2]->Position(), q3 = controlPoints_[3]->Position();
    return 2.0f * (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) + 6.0f * (3.0f * q1 - q0 - 3.0f * q2 + q3) * time_;
}

glm::vec3 CatmullRomSpline::GetBinormal() const {
    return glm::cross(GetTangentAtCurrentTime(), Get2ndDerivativeAtCurrentTime());
}

glm::vec3 CatmullRomSpline::GetNormal() const {
    // Crossing the binormal with the tangent leaves the part of the second derivative
    // perpendicular to the path, so the normal points to the side the curve bends towards.
    return engine::Mathf::Normalize(glm::cross(GetBinormal(), engine::Mathf::Normalize(GetTangentAtCurrentTime())));
}

float CatmullRomSpline::GetCurvature() const {
    const glm::vec3 tangent = GetTangentAtCurrentTime();
    const glm::vec3 second = Get2ndDerivativeAtCurrentTime();
    const float e = glm::length(tangent);
    // A very short tangent would make the cubed divisor below blow up, so such spots count as
    // straight.
    if (e < 0.001f || glm::length(second) < 0.001f) return 0.0f;
    if (!std::isfinite(e)) return 0.0f;
    return glm::length(glm::cross(tangent, second)) / (e * e * e);
}

}  // namespace qv
