// SphereBehaviour: flies its object along an endless random Catmull-Rom spline (a new random
// control point every 1.6 s) at 15 units a second, logging its speed every frame. A
// demonstration component for test scenes. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "geometry/CatmullRomSpline.h"

namespace qv {

class SphereBehaviour : public engine::Component {
public:
    static constexpr float kSpeed = 15.0f;
    static constexpr float kPointInterval = 1.6f;
    static constexpr int kStartPoints = 10;

    std::string TypeName() const override { return "SphereBehaviour"; }

    // The control points the walker was made from and those added since.
    const CatmullRomSpline::Points& controlPoints() const { return points_; }
    const glm::vec3& lastPosition() const { return lastPosition_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Task AddPoints();

    std::unique_ptr<CatmullRomSpline> spline_;
    glm::vec3 lastPosition_{0.0f};
    CatmullRomSpline::Points points_;
};

}  // namespace qv
