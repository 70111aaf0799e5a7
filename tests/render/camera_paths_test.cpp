// Bezier camera paths (arc-length sampling, handle rules, the curve forms) and the head-look
// configurations with their curve holder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "render/BezierCurve.h"
#include "render/HeadLookCameraConfig.h"
#include "render/RenderLinks.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::BezierCurve;
using qv::BezierPoint;
using qv::HandleStyle;

class BezierTest : public CameraTest {
protected:
    BezierCurve* MakeCurve(const std::vector<glm::vec3>& positions) {
        auto* curve = engine::GameObject::Create("Curve")->AddComponent<BezierCurve>();
        for (const glm::vec3& p : positions) curve->AddPointAt(p, true);
        return curve;
    }
};

TEST_F(BezierTest, SamplesByArcLengthShareAndClampsTheEnds) {
    BezierCurve* curve = MakeCurve({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    (*curve)[0]->SetDirection({0, 350, 0});
    (*curve)[1]->SetDirection({0, 10, 0});
    (*curve)[2]->SetDirection({5, 0, 0});
    EXPECT_FLOAT_EQ(curve->length(), 3.0f);
    glm::vec3 dir;
    // The second segment holds 2/3 of the range: t 0.5 is its local 0.25.
    ExpectVec(curve->GetPointAt(0.5f, dir), {1.5f, 0, 0});
    // A quarter of the way from (0, 10, 0) to (5, 0, 0): x is 1.25 and y is 10 - 2.5 = 7.5. The
    // directions are blended by the same local share as the position.
    ExpectVec(dir, {1.25f, 7.5f, 0});
    // Half-way through the first segment the yaw passes 180 as a plain number.
    ExpectVec(curve->GetPointAt(1.0f / 6.0f, dir), {0.5f, 0, 0});
    // The shorter turn from 350 to 10 would pass 0 instead.
    EXPECT_NEAR(dir.y, 180.0f, 1e-3f);
    for (float t : {0.0f, -1.0f}) {
        ExpectVec(curve->GetPointAt(t, dir), {0, 0, 0}, 0.0f);
        ExpectVec(dir, {0, 350, 0}, 0.0f);
    }
    curve->SetClose(true);
    EXPECT_TRUE(curve->dirty);
    // On the closed curve too, 1 and above give the last point of the list, not the start point
    // where the closing segment ends.
    for (float t : {1.0f, 2.0f}) {
        ExpectVec(curve->GetPointAt(t, dir), {3, 0, 0}, 0.0f);
        ExpectVec(dir, {5, 0, 0}, 0.0f);
    }
    // Closed: 6 units in all, the closing segment takes the last half.
    EXPECT_FLOAT_EQ(curve->length(), 6.0f);
    // 0.75 of 6 is 4.5 units: 3 for the first two segments, then 1.5 along the way from x 3 back
    // to 0.
    ExpectVec(curve->GetPointAt(0.75f, dir), {1.5f, 0, 0});
}

TEST_F(BezierTest, DegenerateCurvesGiveAPointWithoutNaN) {
    BezierCurve* empty = MakeCurve({});
    glm::vec3 dir{7.0f};
    ExpectVec(empty->GetPointAt(0.5f, dir), {0, 0, 0}, 0.0f);
    ExpectVec(dir, {0, 0, 0}, 0.0f);
    EXPECT_TRUE(log.Contains("[BezierCurve.GetPointAt]"));

    BezierCurve* single = MakeCurve({{2, 3, 4}});
    for (float t : {-1.0f, 0.3f, 1.0f}) ExpectVec(single->GetPointAt(t, dir), {2, 3, 4}, 0.0f);
    // Three points in one place make a curve of length 0, where a plain share of the length would
    // be 0 / 0. The result has to be the common point, not NaN.
    BezierCurve* same = MakeCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    glm::vec3 p = same->GetPointAt(0.5f, dir);
    EXPECT_FALSE(std::isnan(p.x));
    ExpectVec(p, {1, 1, 1}, 0.0f);

    glm::vec3 d;
    // A missing point is logged and gives zero, so a caller that passes on the null from an index
    // out of range still gets a value.
    ExpectVec(BezierCurve::GetPoint(nullptr, (*same)[0], 0.5f, d), {0, 0, 0}, 0.0f);
    EXPECT_TRUE(log.Contains("p1 == null"));
}

TEST_F(BezierTest, SegmentFormFollowsTheHandlesThatFaceIt) {
    BezierCurve* curve = MakeCurve({{0, 0, 0}, {3, 0, 0}});
    BezierPoint* p1 = (*curve)[0];
    BezierPoint* p2 = (*curve)[1];
    glm::vec3 dir;
    ExpectVec(BezierCurve::GetPoint(p1, p2, 0.5f, dir), {1.5f, 0, 0});
    p1->SetHandle2({1, 1, 0});
    // One handle gives a quadratic curve with its control at (0, 0, 0) + (1, 1, 0), as handles are
    // relative to their point: 0.5 * (1, 1) + 0.25 * (3, 0) = (1.25, 0.5).
    ExpectVec(BezierCurve::GetPoint(p1, p2, 0.5f, dir), {1.25f, 0.5f, 0});
    p2->SetHandle1({-1, 1, 0});
    // Two facing handles give a cubic with the controls (1, 1) and (3, 0) + (-1, 1) = (2, 1): (3 *
    // (1, 1) + 3 * (2, 1) + (3, 0)) / 8 = (1.5, 0.75).
    ExpectVec(BezierCurve::GetPoint(p1, p2, 0.5f, dir), {1.5f, 0.75f, 0});
    // Broken stops the mirroring, so handle1 keeps its mirrored (-1, -1, 0) while handle2 goes to
    // zero. It faces away from the segment and plays no part in its form.
    p1->handleStyle = HandleStyle::Broken;
    p1->SetHandle2({0, 0, 0});
    // Only the second point's handle faces the segment: quadratic through (2, 1, 0).
    ExpectVec(BezierCurve::GetPoint(p1, p2, 0.5f, dir), {1.75f, 0.5f, 0});
    // A straight segment measures its exact length at any resolution.
    p2->handleStyle = HandleStyle::Broken;
    p2->SetHandle1({0, 0, 0});
    for (int resolution : {1, 3, 30}) EXPECT_FLOAT_EQ(BezierCurve::ApproximateLength(p1, p2, resolution), 3.0f);
    EXPECT_EQ(BezierCurve::ApproximateLength(p1, p2, -1), 0.0f);
}

TEST_F(BezierTest, HandleRulesAndDirtyTracking) {
    struct Case {
        HandleStyle style;
        bool setFirst;
        glm::vec3 value;
        glm::vec3 handle1, handle2;
        HandleStyle after;
    };
    // Connected mirrors whichever handle is set, so the two stay opposite. Broken leaves the other
    // handle alone. None turns into Broken as soon as a handle is set.
    const Case cases[] = {
        {HandleStyle::Connected, true, {1, 2, 3}, {1, 2, 3}, {-1, -2, -3}, HandleStyle::Connected},
        {HandleStyle::Connected, false, {1, 2, 3}, {-1, -2, -3}, {1, 2, 3}, HandleStyle::Connected},
        {HandleStyle::Broken, true, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, HandleStyle::Broken},
        {HandleStyle::None, false, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}, HandleStyle::Broken},
    };
    for (const Case& c : cases) {
        BezierCurve* curve = MakeCurve({{0, 0, 0}});
        BezierPoint* p = (*curve)[0];
        p->handleStyle = c.style;
        // Reading the length measures the curve and clears the flag, so the check after the setter
        // shows the setter's own mark and not one left from adding the point.
        curve->length();
        ASSERT_FALSE(curve->dirty);
        if (c.setFirst)
            p->SetHandle1(c.value);
        else
            p->SetHandle2(c.value);
        ExpectVec(p->handle1(), c.handle1, 0.0f);
        ExpectVec(p->handle2(), c.handle2, 0.0f);
        EXPECT_EQ(p->handleStyle, c.after);
        EXPECT_TRUE(curve->dirty);
        curve->length();
        p->SetHandle1(p->handle1());  // the same value: still clean
        p->SetDirection(p->direction());
        EXPECT_FALSE(curve->dirty);
    }

    BezierCurve* curve = MakeCurve({{0, 0, 0}, {1, 0, 0}});
    curve->ModifyPoint(1, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    ExpectVec((*curve)[1]->handle2(), {0, 1, 0}, 0.0f);
    // The two handles passed do not mirror each other and the point is Connected: handle2 is
    // applied last and overwrites handle1 (1, 0, 0) with its own mirror.
    ExpectVec((*curve)[1]->handle1(), {0, -1, 0}, 0.0f);
    curve->ModifyPoint(5, {9, 9, 9}, {}, {}, true);  // out of range: nothing

    // Moving a point marks the curve at the next frame's check, once.
    curve->length();
    Tick();
    float before = curve->length();
    (*curve)[0]->SetPosition({0, 5, 0});
    // A moved transform does not tell the curve. Until the next frame's check the flag stays down
    // and the curve counts as unchanged, unlike after a handle setter, which marks it at once.
    EXPECT_FALSE(curve->dirty);
    Tick();
    EXPECT_TRUE(curve->dirty);
    float after = curve->length();
    // The points are now 5 apart in y as well: the straight distance alone is sqrt(29), about 5.4,
    // against a curve of about 2.4 before.
    EXPECT_GT(after, before + 1.0f);
    EXPECT_FLOAT_EQ(after, BezierCurve::ApproximateLength((*curve)[0], (*curve)[1], curve->resolution));
}

TEST_F(BezierTest, PointsAreNamedChildrenAndTheListFollowsThem) {
    BezierCurve* curve = MakeCurve({});
    for (int i = 0; i < 11; ++i) curve->AddPointAt({static_cast<float>(i), 0, 0}, false);
    EXPECT_EQ((*curve)[0]->gameObject()->name(), "Point_00");
    EXPECT_EQ((*curve)[10]->gameObject()->name(), "Point_10");
    EXPECT_EQ((*curve)[10]->transform()->parent(), curve->transform());
    EXPECT_EQ(curve->lastPt(), (*curve)[10]);
    BezierPoint* found = nullptr;
    EXPECT_FALSE(curve->TryGetPointByIndex(11, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ((*curve)[-1], nullptr);
    EXPECT_EQ(curve->GetPointIndex((*curve)[3]), 3);

    // A point given to another curve leaves the first.
    BezierCurve* other = MakeCurve({});
    BezierPoint* moved = (*curve)[3];
    // SetCurve() moves the point from one list to the other, so it is not counted twice: 11
    // becomes 10 and 1. The object itself stays a child of the first curve.
    moved->SetCurve(other);
    EXPECT_EQ(curve->pointCount(), 10);
    EXPECT_EQ(other->pointCount(), 1);
    // A destroyed point leaves its curve's list.
    engine::Object::DestroyImmediate((*curve)[0]->gameObject());
    EXPECT_EQ(curve->pointCount(), 9);

    curve->dirty = false;
    curve->ClearPoint();
    EXPECT_EQ(curve->pointCount(), 0);
    EXPECT_FALSE(curve->dirty);
    // The list is empty at once, but the objects are counted after a frame has passed, when the
    // cleared ones are gone from the tree.
    Tick();
    // Only the point filed with the other curve is left (re-filing does not move the object).
    ASSERT_EQ(curve->transform()->childCount(), 1);
    EXPECT_EQ(curve->transform()->GetChild(0), moved->transform());
    EXPECT_EQ(other->pointCount(), 1);
}

// A curve's settings and its points' handle styles come from the scene and go with a copy: a
// closed curve loads closed, at its own resolution and colour.
TEST_F(BezierTest, SceneSettingsAreReadAndWrittenWithTheTemplate) {
    qv::RegisterRenderWithFrame();  // the components by type name
    // By the checks below, handleStyle 1 is Broken, 2 is None, and a point without the key stays
    // Connected.
    const nlohmann::json tree = nlohmann::json::parse(R"({"name": "Path", "components": [
        {"type": "BezierCurve", "data": {"resolution": 4, "_close": true, "drawColor": [1, 0, 0, 0.5],
                                         "EnableFieldOfViewFlag": false, "FrustrumSizeSlider": 0.25}}],
        "children": [
        {"name": "Point_00", "components": [{"type": "BezierPoint", "data": {"handleStyle": 1}}]},
        {"name": "Point_01", "transform": {"position": [3, 0, 0]},
         "components": [{"type": "BezierPoint", "data": {"handleStyle": 2}}]},
        {"name": "Point_02", "transform": {"position": [3, 0, 4]},
         "components": [{"type": "BezierPoint", "data": {"direction": [0, 90, 0]}}]}]})");
    auto check = [&](engine::GameObject* root, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_NE(root, nullptr);
        auto* curve = root->GetComponent<BezierCurve>();
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->resolution, 4);
        EXPECT_TRUE(curve->close());
        EXPECT_EQ(curve->drawColor, engine::Color(1, 0, 0, 0.5f));
        EXPECT_FALSE(curve->EnableFieldOfViewFlag);
        EXPECT_FLOAT_EQ(curve->FrustrumSizeSlider, 0.25f);
        ASSERT_EQ(curve->pointCount(), 3);
        EXPECT_EQ((*curve)[0]->handleStyle, HandleStyle::Broken);
        EXPECT_EQ((*curve)[1]->handleStyle, HandleStyle::None);
        EXPECT_EQ((*curve)[2]->handleStyle, HandleStyle::Connected);
        ExpectVec((*curve)[2]->direction(), {0, 90, 0}, 0.0f);
        // Straight segments 3 and 4 long, and the closing one 5.
        EXPECT_NEAR(curve->length(), 12.0f, 1e-4f);
    };
    engine::GameObject* root = engine::ObjectTree::Build(tree);
    check(root, "read");
    // Written out and built again: a setting missing from the written form would come back at its
    // default, such as resolution 30 for 4, and fail here.
    check(engine::ObjectTree::Build(engine::ObjectTree::Write(root)), "copied");

    // Out-of-range values are logged and keep what the curve had.
    auto* curve = MakeCurve({{0, 0, 0}});
    engine::SerializeReader reader;
    for (const char* bad : {R"({"resolution": 0})", R"({"resolution": 2147483647})"}) {
        curve->Deserialize(nlohmann::json::parse(bad), reader);
        // 30 is what a new curve starts with; a bad value is refused as a whole, not clamped into
        // range.
        EXPECT_EQ(curve->resolution, 30) << bad;
    }
    EXPECT_EQ(log.Count("[BezierCurve]resolution"), 2u);
    (*curve)[0]->Deserialize(nlohmann::json::parse(R"({"handleStyle": 7})"), reader);
    EXPECT_EQ((*curve)[0]->handleStyle, HandleStyle::Connected);
    EXPECT_TRUE(log.Contains("[BezierPoint]unknown handleStyle 7"));
}

TEST_F(BezierTest, CurveFormsAgreeWithEachOther) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    auto point = [&] { return glm::vec3(coord(random), coord(random), coord(random)); };
    std::vector<glm::vec3> two{point(), point()};
    std::vector<glm::vec3> four{point(), point(), point(), point()};
    std::vector<glm::vec3> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(point());
    // The yardstick: repeated blending of neighbours. p is a copy worked on in place; with i
    // rising, p[i + 1] still holds the previous round's value when it is read. After size - 1
    // rounds p[0] is the curve point.
    auto deCasteljau = [](std::vector<glm::vec3> p, float t) {
        for (size_t n = p.size(); n > 1; --n)
            for (size_t i = 0; i + 1 < n; ++i) p[i] = p[i] + (p[i + 1] - p[i]) * t;
        return p[0];
    };
    for (float t : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectVec(BezierCurve::GetPoint(t, two), BezierCurve::GetLinearPoint(two[0], two[1], t));
        ExpectVec(BezierCurve::GetPoint(t, four),
                  BezierCurve::GetCubicCurvePoint(four[0], four[1], four[2], four[3], t), 1e-3f);
        // Twenty points make a curve of degree 19, with binomial factors up to 92378, which is
        // hard on float arithmetic; hence the wider tolerance.
        ExpectVec(BezierCurve::GetPoint(t, twenty), deCasteljau(twenty, t), 1e-3f);
    }
    // The n-point form clamps; the linear form does not.
    ExpectVec(BezierCurve::GetPoint(1.5f, two), two[1]);
    ExpectVec(BezierCurve::GetLinearPoint({0, 0, 0}, {1, 0, 0}, 2.0f), {2, 0, 0});
    // Catmull-Rom passes through its inner points.
    ExpectVec(BezierCurve::GetCatmullRomCurvePoint(four[0], four[1], four[2], four[3], 0.0f), four[1]);
    ExpectVec(BezierCurve::GetCatmullRomCurvePoint(four[0], four[1], four[2], four[3], 1.0f), four[2], 1e-3f);
    ExpectVec(BezierCurve::GetQuadraticCurvePoint({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
    qv::MySplineVector spline(1, 2, 3);
    ExpectVec(spline.Position(), {1, 2, 3}, 0.0f);
}

using ConfigTest = CameraTest;

TEST_F(ConfigTest, DefaultsAndThePartialCopy) {
    qv::HeadLookCameraConfig config;
    EXPECT_EQ(config.m_HeadLookCameraType, qv::HeadLookCameraType::None);
    EXPECT_EQ(config.m_Level, 0);
    EXPECT_EQ(config.m_CameraFOV, 45);
    EXPECT_EQ(config.m_Distance, 20);
    EXPECT_EQ(config.m_YawAngle, -15);
    EXPECT_EQ(config.m_PitchAngle, 30);
    EXPECT_EQ(config.m_CameraSpeed, 10);
    EXPECT_EQ(config.m_ChangeSpeed, 1);
    EXPECT_EQ(config.m_DistancePectMin, 20);
    ExpectVec(config.m_CameraLookOffset, {0, 0, 0}, 0.0f);
    EXPECT_EQ(config.m_ActionTimeDelay, -1);
    // -1 means no sound. 0 is a valid id, as the sound test below relies on.
    EXPECT_EQ(config.m_AudioID, -1);
    EXPECT_EQ(config.m_MaxDis, -1);
    EXPECT_TRUE(config.CurvePoints.empty());
    EXPECT_EQ(config.m_DistancePect, 100);
    EXPECT_FALSE(config.m_HasCurve);

    // Each value set here differs from its default, so the copy shows for each of these fields
    // whether it was carried over or left.
    config.m_Name = "Gate";
    config.m_Level = 3;
    config.m_HeadLookCameraType = qv::HeadLookCameraType::Area;
    config.m_ChangeSpeed = 5;
    config.m_DistancePectMin = 40;
    config.m_DistancePect = 70;
    config.CurvePoints = {{1, 2, 3}, {4, 5, 6}};
    config.SetCameraSpeed(3);
    config.SetCameraLookOffset({0, 2, 0});
    config.m_YawAngle = 80;
    config.m_AudioID = 12;
    config.m_HasCurve = true;
    // The copy constructor is not a full clone: the type, camera speed, look offset, yaw, audio id
    // and curve flag go along, while the name, level, change speed, both m_DistancePect fields and
    // the curve points start from their defaults. Code that needs those has to set them itself.
    qv::HeadLookCameraConfig copy(config);
    EXPECT_EQ(copy.m_HeadLookCameraType, qv::HeadLookCameraType::Area);
    EXPECT_EQ(copy.CameraSpeed(), 3);
    ExpectVec(copy.CameraLookOffset(), {0, 2, 0}, 0.0f);
    EXPECT_EQ(copy.m_YawAngle, 80);
    EXPECT_EQ(copy.m_AudioID, 12);
    EXPECT_TRUE(copy.m_HasCurve);
    EXPECT_EQ(copy.m_ChangeSpeed, 1);
    EXPECT_EQ(copy.m_DistancePectMin, 20);
    EXPECT_EQ(copy.m_DistancePect, 100);
    EXPECT_TRUE(copy.m_Name.empty());
    EXPECT_EQ(copy.m_Level, 0);
    EXPECT_TRUE(copy.CurvePoints.empty());
}

TEST_F(ConfigTest, HolderBuildsTheDefaultCurveAndBendsIt) {
    auto* holder = engine::GameObject::Create("Town")->AddComponent<qv::HeadLookCameraConfigObj>();
    EXPECT_EQ(holder->m_Config->m_Name, "Town");
    // Another child is there first, so sibling index 0 shows that the curve root is put in front
    // and not appended.
    engine::GameObject::Create("Other")->transform()->SetParent(holder->transform(), false);
    holder->SetHasCurve(true);
    engine::GameObject* root = holder->CurveRootObj();
    EXPECT_EQ(root->name(), "CurveRoot");
    EXPECT_EQ(root->transform()->GetSiblingIndex(), 0);
    qv::BezierCurve* curve = holder->Curve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->drawColor.r, 1.0f);
    EXPECT_EQ(curve->drawColor.g, 0.0f);
    ASSERT_EQ(curve->pointCount(), 3);
    ExpectVec((*curve)[1]->localPosition(), {0, -3, -18}, 0.0f);
    ExpectVec((*curve)[0]->handle1(), {0, 3, 4}, 0.0f);
    ExpectVec((*curve)[0]->handle2(), {0, -3, -4}, 0.0f);
    ExpectRot(root->transform()->localRotation(), engine::Transform::FromEuler({30, -15, 0}));

    // Two vectors per curve point: its position, then its handle1. Six fit the three points.
    const std::vector<glm::vec3> six{{1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 2, 0}, {3, 0, 0}, {0, 3, 0}};
    std::vector<glm::vec3> five(six.begin(), six.end() - 1);
    std::vector<glm::vec3> eight = six;
    eight.insert(eight.end(), {{9, 9, 9}, {9, 9, 9}});
    // Five and eight vectors do not match three points, so nothing moves, even at a full blend of
    // 1.
    holder->LerpToNewCurve(five, 1.0f);
    holder->LerpToNewCurve(eight, 1.0f);
    ExpectVec((*curve)[0]->localPosition(), {0, 0, 0}, 0.0f);
    holder->LerpToNewCurve(six, 0.5f);
    // Half-way from (0, 0, -30) to (3, 0, 0); the handle goes from (0, -2, 0) to (0, 3, 0) and
    // stands at 0.5.
    ExpectVec((*curve)[2]->localPosition(), {1.5f, 0, -15});
    ExpectVec((*curve)[2]->handle1(), {0, 0.5f, 0});
    holder->LerpToNewCurve(six, 1.0f);
    for (int i = 0; i < 3; ++i) {
        ExpectVec((*curve)[i]->localPosition(), six[static_cast<size_t>(2 * i)]);
        ExpectVec((*curve)[i]->handle1(), six[static_cast<size_t>(2 * i + 1)]);
    }

    // A curve that already has points keeps them.
    holder->SetHasCurve(true);
    ExpectVec((*curve)[0]->localPosition(), {1, 0, 0});
    // Loading, unlike blending, replaces the points: four vectors leave a curve of two.
    holder->LoadToCurve({{0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(curve->pointCount(), 2);

    holder->SetHasCurve(false);
    EXPECT_EQ(holder->Curve(), nullptr);
    // The child is gone in the same frame, with no tick needed, so a later SetHasCurve(true) does
    // not meet the old root.
    EXPECT_EQ(holder->transform()->Find("CurveRoot"), nullptr);
    holder->LerpToNewCurve(six, 1.0f);
    EXPECT_TRUE(log.Contains("m_HasCurve[False],m_Curve == null"));
    // Built afresh from the defaults: the two points loaded before do not come back.
    holder->SetHasCurve(true);
    ASSERT_NE(holder->Curve(), nullptr);
    EXPECT_EQ(holder->Curve()->pointCount(), 3);
    ExpectVec((*holder->Curve())[2]->localPosition(), {0, 0, -30}, 0.0f);
}

TEST_F(ConfigTest, SceneValuesReplaceTheDefaultsAndBadOnesAreIgnored) {
    auto* holder = engine::GameObject::Create("Gate")->AddComponent<qv::HeadLookCameraConfigObj>();
    engine::SerializeReader reader;
    holder->Deserialize(nlohmann::json::parse(R"({
        "m_IsSetConfigToTarget": false,
        "m_Config": {"m_HeadLookCameraType": 2, "m_YawAngle": 75, "m_Distance": "far",
                     "m_CameraLookOffset": [0, 3, 0], "CurvePoints": [[1, 2, 3], "bad", [4, 5, 6]]}
    })"),
                      reader);
    EXPECT_FALSE(holder->m_IsSetConfigToTarget);
    EXPECT_EQ(holder->m_Config->m_HeadLookCameraType, qv::HeadLookCameraType::Point);
    EXPECT_EQ(holder->m_Config->m_YawAngle, 75.0f);
    EXPECT_EQ(holder->m_Config->m_Distance, 20.0f);  // mistyped: the default stays
    ExpectVec(holder->m_Config->m_CameraLookOffset, {0, 3, 0}, 0.0f);
    ASSERT_EQ(holder->m_Config->CurvePoints.size(), 3u);
    // The unreadable entry becomes a zero vector and is not dropped. In a list read as pairs of
    // position and handle, as LoadToCurve() does, dropping one would shift the role of those after
    // it.
    ExpectVec(holder->m_Config->CurvePoints[1], {0, 0, 0}, 0.0f);
    ExpectVec(holder->m_Config->CurvePoints[2], {4, 5, 6}, 0.0f);

    nlohmann::json huge = {{"m_Config", {{"m_HeadLookCameraType", 99}, {"CurvePoints", nlohmann::json::array()}}}};
    for (int i = 0; i < 3000; ++i) huge["m_Config"]["CurvePoints"].push_back({1, 1, 1});
    holder->Deserialize(huge, reader);
    EXPECT_EQ(holder->m_Config->CurvePoints.size(), 2048u);
    EXPECT_EQ(holder->m_Config->m_HeadLookCameraType, qv::HeadLookCameraType::Area);  // clamped
    EXPECT_TRUE(log.Contains("[HeadLookCameraConfigObj]CurvePoints cut at 2048 vectors"));
}

TEST_F(ConfigTest, SoundPlaysOnceUntilStopped) {
    struct Call {
        int type, id;
        glm::vec3 at;
        float maxDistance;
    };
    std::vector<Call> plays;
    std::vector<int> stops;
    // The return value 41 is the id of the playing source; StopSound() has to hand this one back,
    // not the audio id 0.
    qv::RenderLinks::Get().playSound = [&](int32_t type, int32_t id, const glm::vec3& at, float maxDistance) {
        plays.push_back({type, id, at, maxDistance});
        return 41;
    };
    qv::RenderLinks::Get().stopSound = [&](int32_t source) { stops.push_back(source); };
    auto* holder = engine::GameObject::Create("Fountain")->AddComponent<qv::HeadLookCameraConfigObj>();
    holder->transform()->SetPosition({1, 2, 3});
    holder->PlaySound();
    EXPECT_TRUE(plays.empty());
    holder->m_Config->m_AudioID = 0;
    holder->m_Config->m_MaxDis = 15;
    holder->PlaySound();
    // The holder keeps the source id while a sound plays, so the second call is dropped and no
    // second source is started that StopSound() could not reach.
    holder->PlaySound();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].type, 1);
    EXPECT_EQ(plays[0].id, 0);
    ExpectVec(plays[0].at, {1, 2, 3});
    EXPECT_EQ(plays[0].maxDistance, 15.0f);
    holder->StopSound();
    // The first stop also clears the kept id; the second finds nothing to stop, and a new
    // PlaySound() is free to start.
    holder->StopSound();
    EXPECT_EQ(stops, (std::vector<int>{41}));
    holder->PlaySound();
    EXPECT_EQ(plays.size(), 2u);
}

}  // namespace
}  // namespace qvtest
