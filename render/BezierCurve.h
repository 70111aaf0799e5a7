// Camera-path curves. BezierCurve is a component whose control points are child objects with
// a BezierPoint each (two handles in the point's local space and the camera orientation wanted
// there); GetPointAt samples it by arc length over the whole curve: each segment gets the share
// of the parameter that its approximate length has of the total, which is cached behind
// `dirty`. Points mark the curve dirty only on a real change. Also the static curve forms and
// MySplineVector, a fixed control point for the spline walkers. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Color.h"
#include "geometry/SplineVector.h"

namespace qv {

class BezierCurve;

enum class HandleStyle : int32_t { Connected = 0, Broken = 1, None = 2 };

class BezierPoint : public engine::Component {
public:
    std::string TypeName() const override { return "BezierPoint"; }
    // Scene data: "direction", "handle1", "handle2" (local), each three numbers, and
    // "handleStyle" (0 connected, 1 broken, 2 none; another number is logged and ignored).
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    BezierCurve* curve() const { return curve_.get(); }
    // Takes the point off its current curve and appends it to the new one.
    void SetCurve(BezierCurve* curve);

    HandleStyle handleStyle = HandleStyle::Connected;

    const glm::vec3& direction() const { return direction_; }
    void SetDirection(const glm::vec3& euler);
    const glm::vec3& handle1() const { return handle1_; }
    void SetHandle1(const glm::vec3& h);
    const glm::vec3& handle2() const { return handle2_; }
    void SetHandle2(const glm::vec3& h);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    // Relative to the curve's object (the point's parent).
    glm::vec3 localPosition() const;
    void SetLocalPosition(const glm::vec3& local);
    glm::vec3 globalHandle1() const;
    void SetGlobalHandle1(const glm::vec3& world);
    glm::vec3 globalHandle2() const;
    void SetGlobalHandle2(const glm::vec3& world);

    // The per-frame movement check (also run by Update).
    void CheckMoved();
    glm::vec3 lastPosition{0.0f};

protected:
    // A point that came with a scene joins the curve of its parent object.
    void Awake() override;
    void Update() override { CheckMoved(); }
    void OnDestroy() override;

private:
    friend class BezierCurve;
    void MarkCurveDirty();

    engine::Ref<BezierCurve> curve_;
    glm::vec3 direction_{0.0f};
    glm::vec3 handle1_{0.0f};
    glm::vec3 handle2_{0.0f};
};

class BezierCurve : public engine::Component {
public:
    std::string TypeName() const override { return "BezierCurve"; }
    // Scene data: "resolution" (1 to kMaxResolution; outside is logged and ignored), "_close",
    // "drawColor" (four numbers), "EnableFieldOfViewFlag", "FrustrumSizeSlider".
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // Steps walked per segment for its length: scene data, so bounded.
    static constexpr int32_t kMaxResolution = 10000;
    int32_t resolution = 30;
    bool dirty = false;
    engine::Color drawColor{1, 1, 1, 1};
    bool EnableFieldOfViewFlag = true;
    float FrustrumSizeSlider = 0.5f;
    static constexpr float SplinePointSize = 0.021f;
    static constexpr float FrustrumSize = 0.3f;
    static constexpr float CornerSize = 0.01f;

    // The world position at t in [0, 1] by arc length; direction gets the interpolated Euler
    // angles. An empty curve logs and gives the zero vector.
    glm::vec3 GetPointAt(float t, glm::vec3& direction);
    float length();
    bool close() const { return close_; }
    void SetClose(bool value);
    void SetDirty() { dirty = true; }

    int pointCount() const { return static_cast<int>(points_.size()); }
    // Null out of range.
    BezierPoint* operator[](int index) const;
    BezierPoint* lastPt() const;
    bool TryGetPointByIndex(int index, BezierPoint*& point) const;
    const std::vector<engine::Ref<BezierPoint>>& GetPoints() const { return points_; }
    std::vector<engine::Ref<BezierPoint>> GetAnchorPoints() const { return points_; }
    int GetPointIndex(const BezierPoint* point) const;

    BezierPoint* AddPointAt(const glm::vec3& position, bool isLocal);
    void AddPoint(BezierPoint* point);
    void RemovePoint(BezierPoint* point);
    void ModifyPoint(int index, const glm::vec3& position, const glm::vec3& handle1, const glm::vec3& handle2,
                     bool isLocal);
    // Destroys every point object (at the end of the frame) and empties the list.
    void ClearPoint();

    // ---- curve forms ----
    // One segment, its form chosen by the handles facing it. A null end logs and gives zero.
    static glm::vec3 GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, glm::vec3& direction);
    static glm::vec3 GetCubicCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3, float t);
    static glm::vec3 GetQuadraticCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
    // Not clamped.
    static glm::vec3 GetLinearPoint(const glm::vec3& p0, const glm::vec3& p1, float t);
    // Uniform, not clamped.
    static glm::vec3 GetCatmullRomCurvePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                             const glm::vec3& p3, float t);
    // The Bernstein form over any number of points (binomials in double precision).
    static glm::vec3 GetPoint(float t, std::span<const glm::vec3> points);
    static float ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution);

protected:
    void Awake() override { dirty = true; }

private:
    // One segment's approximate length with the control points and resolution it was walked
    // over: a sample walks a segment again only when one of them changed.
    struct SegmentLength {
        glm::vec3 c[4];
        int form = -1;
        int32_t resolution = 0;
        float length = 0;
        bool known = false;
    };
    float CachedLength(const BezierPoint* p1, const BezierPoint* p2, SegmentLength& cache) const;
    // The point at t when it falls in this segment (whose share starts at `start`); otherwise
    // `start` moves past the segment.
    std::optional<glm::vec3> SampleSegment(const BezierPoint* p1, const BezierPoint* p2, SegmentLength& cache,
                                           float total, float t, float& start, glm::vec3& direction) const;

    bool close_ = false;
    float length_ = 0;
    std::vector<SegmentLength> segmentLengths_;
    std::vector<engine::Ref<BezierPoint>> points_;
};

// A fixed control point of the spline walkers.
class MySplineVector : public SplineVector {
public:
    MySplineVector(float x, float y, float z) : position_(x, y, z) {}
    glm::vec3 Position() const override { return position_; }

private:
    glm::vec3 position_;
};

}  // namespace qv
