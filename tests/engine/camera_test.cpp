/*
 * Checks how a camera maps points between world, viewport and screen, and where its rays start.
 * The fixture fixes a 200 by 100 screen, so the expected values can be worked out by hand. Each
 * point is sent both ways through the viewport and the screen, for both projections, with the
 * camera at rest and then moved and turned. Distances are measured along the camera's positive z
 * axis.
 */
#include "engine/graphics/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Camera;

class CameraTest : public qvtest::EngineTest {
protected:
    // The base set-up runs first, since the resolution and the camera object are engine state.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(200, 100, true);  // aspect 2
        camera = engine::GameObject::Create("Camera")->AddComponent<Camera>();
    }

    Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(CameraTest, PointsMapBetweenWorldViewportAndScreen) {
    // Camera-local points and where they land; the view is 2 * tan(fov / 2) * depth high
    // (perspective) or 2 * orthographicSize high (orthographic), and aspect times as wide.
    struct Case {
        const char* name;
        bool orthographic;
        glm::vec3 local;
        glm::vec3 viewport;
    };
    // At depth 2 with a 90 degree view the visible area is 4 high and 8 wide, so (2, -1) gives 2/8
    // + 0.5 = 0.75 and -1/4 + 0.5 = 0.25. With size 5 the orthographic area is 10 by 20 at every
    // depth. The viewport's z is the depth itself.
    const Case cases[] = {
        {"perspective corner", false, {4, 2, 2}, {1.0f, 1.0f, 2}},
        {"perspective inside", false, {2, -1, 2}, {0.75f, 0.25f, 2}},
        {"perspective farther", false, {-8, 1, 4}, {0.0f, 0.625f, 4}},
        {"orthographic inside", true, {5, -2.5f, 7}, {0.75f, 0.25f, 7}},
        {"orthographic at any depth", true, {-10, 5, 1}, {0.0f, 1.0f, 1}},
    };
    // The same answers from a camera that is moved and turned: local points follow its pose.
    const glm::vec3 position(1, 2, 3);
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (bool posed : {false, true}) {
        camera->transform()->SetPosition(posed ? position : glm::vec3(0));
        camera->transform()->SetRotation(posed ? turn : glm::quat(1, 0, 0, 0));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (posed ? ", posed" : ""));
            camera->orthographic = c.orthographic;
            camera->fieldOfView = 90;
            camera->orthographicSize = 5;
            const glm::vec3 world = posed ? position + turn * c.local : c.local;
            ExpectNear(camera->WorldToViewportPoint(world), c.viewport, "world to viewport");
            ExpectNear(camera->ViewportToWorldPoint(c.viewport), world, "viewport to world");
            const glm::vec3 screen(c.viewport.x * 200, c.viewport.y * 100, c.viewport.z);
            ExpectNear(camera->WorldToScreenPoint(world), screen, "world to screen");
            ExpectNear(camera->ScreenToWorldPoint(screen), world, "screen to world");
        }
    }
}

TEST_F(CameraTest, PointAtTheEyeOfAPerspectiveCameraIsTheCentre) {
    camera->orthographic = false;
    // At depth 0 there is nothing to divide by, so the offset of (3, 1) is ignored.
    ExpectNear(camera->WorldToViewportPoint({3, 1, 0}), {0.5f, 0.5f, 0}, "on the eye plane");
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
    camera->fieldOfView = 90;
    camera->nearClipPlane = 0.5f;
    camera->orthographic = false;
    engine::Ray ray = camera->ViewportPointToRay({1, 0.5f, 0});
    // The near plane at 0.5 is 1 high and 2 wide, so the middle of its right edge is at x 1. The
    // direction runs from the eye through that point.
    ExpectNear(ray.origin, {1, 0, 0.5f}, "perspective origin");
    ExpectNear(ray.direction, glm::normalize(glm::vec3(1, 0, 0.5f)), "away from the eye");

    camera->orthographic = true;
    camera->orthographicSize = 5;
    ray = camera->ScreenPointToRay({200, 0, 0});
    // The bottom right pixel corner is half of the 20 by 10 area away from the centre.
    ExpectNear(ray.origin, {10, -5, 0.5f}, "orthographic origin");
    ExpectNear(ray.direction, {0, 0, 1}, "along the forward axis");
}

}  // namespace
