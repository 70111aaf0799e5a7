// A small fixture for the camera tests: a fresh runtime, a main camera (optionally in a rig),
// the game manager with its camera module when a test needs the module found by name, and
// vector and rotation comparisons with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "frame/Facade.h"
#include "render/CameraModule.h"
#include "render/RenderSetup.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

inline void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

inline void ExpectRot(const glm::quat& actual, const glm::quat& expected, float eps = 1e-4f) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, eps);
}

class CameraTest : public EngineTest {
protected:
    // "<rig>/Camera" with the camera tagged as the main camera; the rig optionally under a
    // grandparent at (5, 0, 0).
    engine::Camera* MakeRig(const std::string& rigName, bool withGrandParent = false) {
        auto* rig = engine::GameObject::Create(rigName);
        if (withGrandParent) {
            auto* grand = engine::GameObject::Create("Grand");
            grand->transform()->SetPosition({5, 0, 0});
            rig->transform()->SetParent(grand->transform(), false);
        }
        auto* node = engine::GameObject::Create("Camera");
        node->transform()->SetParent(rig->transform(), false);
        node->SetTag("MainCamera");
        return node->AddComponent<engine::Camera>();
    }
    engine::Camera* MakeLoneCamera(const std::string& name) {
        auto* node = engine::GameObject::Create(name);
        node->SetTag("MainCamera");
        return node->AddComponent<engine::Camera>();
    }
    // The game manager with its modules, so CameraModule::FromGameManager finds ours.
    qv::CameraModule& StartGameManager() {
        qv::RegisterRenderWithFrame();
        engine::GameObject::Create("GameManager");
        qv::AppFacade::Instance().StartUp();
        qv::CameraModule* module = qv::CameraModule::FromGameManager();
        EXPECT_NE(module, nullptr);
        return *module;
    }
};

}  // namespace qvtest
