// The scene-tap steps shared by the scene controllers: the shared click throttle, the three
// interface tests against the real canvas hit test, the tap camera choice and the sorted ray
// hits, with touches injected into the gesture kit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/BoxCollider.h"
#include "frame/DelayLuaFun.h"
#include "frame/Facade.h"
#include "render/CameraModule.h"
#include "render/RenderSetup.h"
#include "scenes/controllers/SceneTapHelper.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using qv::SceneTapHelper;

class SceneTapHelperTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        qv::DelayLuaFun::ClearTime();
        cameraObj = engine::GameObject::Create("Main Camera");
        cameraObj->SetTag("MainCamera");
        camera = cameraObj->AddComponent<engine::Camera>();
        tap = std::make_shared<engine::TapRecognizer>(0.5f, 5.0f);
        tap->onRecognized += [this](engine::TapRecognizer& r) {
            ++recognised;
            hits = helper.Tap(r, gate);
        };
        engine::GestureKit::AddRecognizer(tap);
        // Let the throttle's clock move past its first interval.
        Tick(0.25);
    }

    // A box straight ahead of the camera (which looks along +z from the origin).
    engine::GameObject* Box(const std::string& name, float z, glm::vec3 size = glm::vec3(4, 4, 0.5f)) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    void TapAt(glm::vec2 p) {
        engine::Input::BeginTouch(0, p);
        Tick(0.02);
        engine::Input::EndTouch(0, p);
        Tick(0.02);
    }
    glm::vec2 Centre() const {
        return {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.Object() ? h.Object()->name() : "<gone>");
        return out;
    }

    engine::GameObject* cameraObj = nullptr;
    engine::Camera* camera = nullptr;
    std::shared_ptr<engine::TapRecognizer> tap;
    SceneTapHelper helper;
    std::function<bool()> gate;
    std::vector<SceneTapHelper::Hit> hits;
    int recognised = 0;
};

TEST_F(SceneTapHelperTest, HitsComeNearestFirstUpToTheMaximumDistance) {
    // Made far to near so the physics order is not the answer.
    Box("Beyond", 1200);
    Box("Ground", 30);
    Box("Wall", 10);
    TapAt(Centre());
    ASSERT_EQ(recognised, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Wall", "Ground"}));
    EXPECT_LT(hits[0].raw.distance, hits[1].raw.distance);
    EXPECT_EQ(helper.LastHits().size(), 2u);
    EXPECT_NEAR(helper.LastRay().direction.z, 1.0f, 1e-4f);

    // A layer mask leaves out what is not on its layers.
    engine::GameObject::Find("Wall")->SetLayer(9);
    helper.layerMask = ~engine::LayerMask::Bit(9);
    Tick(0.25);
    TapAt(Centre());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ground"}));
}

TEST_F(SceneTapHelperTest, TheThrottleDropsASecondTapAndIsStampedByDroppedTaps) {
    Box("Ground", 30);
    TapAt(Centre());
    EXPECT_EQ(hits.size(), 1u);
    // 0.1 s later: inside the shared interval.
    Tick(0.06);
    TapAt(Centre());
    EXPECT_EQ(recognised, 2);
    EXPECT_TRUE(hits.empty());

    // A tap the controller's own gate refuses still stamps the throttle.
    Tick(0.25);
    gate = [] { return false; };
    TapAt(Centre());
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(qv::DelayLuaFun::IsInCountDown());
    gate = nullptr;
    Tick(0.25);
    TapAt(Centre());
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(SceneTapHelperTest, InterfaceTests) {
    Box("Ground", 30, glm::vec3(2000, 2000, 0.5f));
    // A plain joystick image over the lower-left part, a button inside it, and one on the right.
    AddImage("JoystickBg", canvasObject, {0, 0}, {900, 700});
    AddButton("JoystickKnob", canvasObject, {100, 100}, {100, 100}, nullptr);
    AddButton("Menu", canvasObject, {1100, 600}, {100, 100}, nullptr);
    const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    using Mode = SceneTapHelper::InterfaceTest;
    struct Case {
        const char* name;
        Mode mode;
        glm::vec2 at;
        float widthFrac;
        bool reaches;
    };
    const Case cases[] = {
        {"off: even over a button", Mode::Off, {150, 150}, 0.4f, true},
        {"strict: over a plain image", Mode::Strict, {0.3f * w, 0.5f * h}, 0.4f, false},
        {"strict: over nothing", Mode::Strict, {0.9f * w, 0.3f * h}, 0.4f, true},
        {"pass-through: 30 % by 50 % over the image", Mode::PassThrough, {0.3f * w, 0.5f * h}, 0.4f, true},
        {"pass-through: over the knob button", Mode::PassThrough, {150, 150}, 0.4f, false},
        {"pass-through: 50 % of the width", Mode::PassThrough, {0.5f * w, 0.5f * h}, 0.4f, false},
        {"pass-through widened to 60 %", Mode::PassThrough, {0.5f * w, 0.5f * h}, 0.6f, true},
        {"pass-through: above 80 % of the height", Mode::PassThrough, {0.3f * w, 0.85f * h}, 0.4f, false},
        {"pass-through: a button outside the corner", Mode::PassThrough, {1150, 650}, 0.4f, false},
        {"pass-through: over nothing", Mode::PassThrough, {0.9f * w, 0.3f * h}, 0.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper.interfaceTest = c.mode;
        helper.penetrateWidthFrac = c.widthFrac;
        Tick(0.25);
        int before = recognised;
        TapAt(c.at);
        ASSERT_EQ(recognised, before + 1);
        EXPECT_EQ(!hits.empty(), c.reaches);
    }
}

TEST_F(SceneTapHelperTest, TheTapCameraIsTheModulesThenTheMainOneAndIsKeptWhileItLives) {
    EXPECT_EQ(helper.TapCamera(), camera);
    // Kept even when another camera becomes the main one.
    cameraObj->SetTag("Untagged");
    auto* second = engine::GameObject::Create("Second");
    second->SetTag("MainCamera");
    auto* secondCamera = second->AddComponent<engine::Camera>();
    EXPECT_EQ(helper.TapCamera(), camera);
    engine::Object::DestroyImmediate(cameraObj);
    EXPECT_EQ(helper.TapCamera(), secondCamera);

    // With the game manager's camera module, its camera comes first.
    qv::RegisterRenderWithFrame();
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    qv::CameraModule* module = qv::CameraModule::FromGameManager();
    ASSERT_NE(module, nullptr);
    SceneTapHelper fresh;
    ASSERT_NE(module->GetCamera(), nullptr);
    EXPECT_EQ(fresh.TapCamera(), module->GetCamera());

    // No camera at all: no hits and no crash.
    SceneTapHelper none;
    engine::Object::DestroyImmediate(second);
    if (!module->GetCamera()) {
        EXPECT_TRUE(none.Cast(Centre()).empty());
    }
}

TEST_F(SceneTapHelperTest, AHitWhoseObjectGoesReadsAsGone) {
    Box("Ground", 30);
    auto* wall = Box("Wall", 10);
    TapAt(Centre());
    ASSERT_EQ(hits.size(), 2u);
    engine::Object::Destroy(wall);
    EXPECT_EQ(hits[0].Object(), nullptr);
    EXPECT_NE(hits[1].Object(), nullptr);
    Tick();
    EXPECT_EQ(hits[0].Object(), nullptr);
}

}  // namespace
