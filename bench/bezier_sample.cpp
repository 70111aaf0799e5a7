// Sampling a camera path: BezierCurve::GetPointAt on curves of 3, 10 and 30 points with
// handles (the arc-length walk approximates each segment afresh) beside the same sums written
// out by hand over plain arrays (target: within 1.5x, no allocation per call).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "render/BezierCurve.h"

namespace {

// Holds values already converted to world space, so ByHand does its sums without touching an
// engine object. A segment uses the out handle of its first point and the in handle of its second.
struct Plain {
    glm::vec3 position, out, in;  // world position and the global handles
};

// Points run along x in steps of 3 with y alternating between 0 and 1, so point 3 lies at (9, 1,
// 0) and no segment is a flat line.
qv::BezierCurve* MakeCurve(int points) {
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Initialize();
    auto* curve = engine::GameObject::Create("Curve")->AddComponent<qv::BezierCurve>();
    for (int i = 0; i < points; ++i) {
        qv::BezierPoint* p = curve->AddPointAt({static_cast<float>(i) * 3.0f, static_cast<float>(i % 2), 0}, true);
        p->SetHandle1({-1, 0.5f, 0});
    }
    return curve;
}

// The four weights sum to 1: t 0 gives a, t 1 gives d, and t 0.5 weighs them 1/8, 3/8, 3/8, 1/8.
glm::vec3 Cubic(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Adds up the chords between resolution + 1 samples. The first sample equals a.position and adds
// nothing. The resolution must be at least 1, since 0 would divide 0 by 0.
float Length(const Plain& a, const Plain& b, int resolution) {
    float total = 0;
    glm::vec3 previous = a.position;
    for (int i = 0; i <= resolution; ++i) {
        glm::vec3 p = Cubic(a.position, a.out, b.in, b.position, static_cast<float>(i) / resolution);
        total += glm::distance(previous, p);
        previous = p;
    }
    return total;
}

// Finds the segment by its share of the total length, then rescales t within it. With lengths 3
// and 1, t 0.9 passes the first share of 0.75 and becomes (0.9 - 0.75) / 0.25 = 0.6 in the second.
glm::vec3 ByHand(const std::vector<Plain>& pts, float total, float t, int resolution) {
    float start = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float share = Length(pts[i], pts[i + 1], resolution) / total;
        if (t < start + share)
            return Cubic(pts[i].position, pts[i].out, pts[i + 1].in, pts[i + 1].position, (t - start) / share);
        start += share;
    }
    // Reached when t is 1 or more, or when rounding leaves the summed shares just below t. The
    // list must not be empty.
    return pts.back().position;
}

void BM_GetPointAt(benchmark::State& state) {
    qv::BezierCurve* curve = MakeCurve(static_cast<int>(state.range(0)));
    glm::vec3 direction;
    float t = 0.37f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve->GetPointAt(t, direction));
        // Both benchmarks use this same start, step and wrap, so they sample the same sequence of
        // t across different segments.
        t = t > 0.9f ? 0.05f : t + 0.011f;
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_GetPointAt)->Arg(3)->Arg(10)->Arg(30);

void BM_ByHand(benchmark::State& state) {
    qv::BezierCurve* curve = MakeCurve(static_cast<int>(state.range(0)));
    std::vector<Plain> pts;
    for (int i = 0; i < curve->pointCount(); ++i) {
        // The order follows Plain's fields: handle 2 leaves the point and handle 1 arrives at it.
        qv::BezierPoint* p = (*curve)[i];
        pts.push_back({p->position(), p->globalHandle2(), p->globalHandle1()});
    }
    float total = 0;
    // Measured at the resolution ByHand uses, so that its shares add up to 1.
    for (size_t i = 0; i + 1 < pts.size(); ++i) total += Length(pts[i], pts[i + 1], curve->resolution);
    float t = 0.37f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ByHand(pts, total, t, curve->resolution));
        t = t > 0.9f ? 0.05f : t + 0.011f;
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_ByHand)->Arg(3)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
