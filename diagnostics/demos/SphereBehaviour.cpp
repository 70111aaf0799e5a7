/*
 * Start builds the spline from ten random points and begins a coroutine that keeps lengthening it,
 * while Update moves the object along it.
 */
#include "diagnostics/demos/SphereBehaviour.h"

#include "diagnostics/demos/DiagramLines.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "render/BezierCurve.h"

namespace qv {

void SphereBehaviour::Start() {
    points_.clear();
    for (int i = 0; i < kStartPoints; ++i) points_.push_back(DiagramLines::RandomPoint());
    spline_ = CatmullRomSpline::Create(points_, {});
    StartCoroutine(AddPoints());
}

engine::Task SphereBehaviour::AddPoints() {
    for (;;) {
        // The wait comes first, as the spline already has its starting points; at 15 units a
        // second the walker covers 24 units between additions.
        co_await engine::WaitForSeconds{kPointInterval};
        std::shared_ptr<SplineVector> point = DiagramLines::RandomPoint();
        points_.push_back(point);
        if (spline_) spline_->AddVector(point);
    }
}

void SphereBehaviour::Update() {
    if (!spline_) return;
    const float dt = engine::Time::deltaTime;
    glm::vec3 pos = spline_->UpdateCurveAtSpeed(dt, kSpeed);
    // A frame without time (the first frame, a paused game) has no speed to tell.
    if (dt > 0) engine::Debug::Log("speed is  " + DiagramLines::FormatFloat(glm::length(pos - lastPosition_) / dt));
    // Stored on frames without time too, so the next speed spans one frame.
    lastPosition_ = pos;
    transform()->SetPosition(pos);
}

}  // namespace qv
