// The camera module: world-space properties through the live rig, the late pass, rebinding,
// the culling-mask blank, the aspect widening, the device tilt and the animation slot; and the
// sub camera's layer moves and the camera reset it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "render/CameraModule.h"
#include "render/RenderLinks.h"
#include "render/RenderSetup.h"
#include "render/SubCamera.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using engine::Transform;
using qv::CameraModule;

// Signed yaw of a rotation, degrees in (-180, 180].
float Yaw(const glm::quat& q) {
    float y = Transform::ToEuler(q).y;
    // An Euler yaw of 359.9375 comes out as -0.0625, so small turns to either side of zero compare
    // as small numbers of opposite sign. Exactly 180 stays as it is.
    return y > 180.0f ? y - 360.0f : y;
}

using CameraModuleTest = CameraTest;

TEST_F(CameraModuleTest, PosAndRotConvertThroughTheLiveRig) {
    engine::Camera* camera = MakeRig("Rig");
    Transform* rig = camera->transform()->parent();
    rig->SetPosition({0, 0, 10});
    rig->SetRotation(Transform::FromEuler({0, 90, 0}));
    CameraModule module;

    module.SetPos({1, 0, 10});
    // +90° of yaw takes +x to -z, so the world +x offset is the rig's local +z.
    ExpectVec(module.StoredPos(), {0, 0, 1});
    ExpectVec(module.Pos(), {1, 0, 10});

    glm::quat world = Transform::FromEuler({10, 30, 0});
    module.SetRot(world);
    // The world rotation is the rig's times the stored one, so the rig's turn is undone on the
    // left: yaw 30 - 90 = -60. The pitch of 10 is untouched because the rig turns about y alone.
    ExpectRot(module.StoredRot(), Transform::FromEuler({10, -60, 0}));
    ExpectRot(module.Rot(), world);

    // The rig moves later: the camera keeps its local offset and moves with it.
    rig->SetPosition({0, 0, 20});
    // Pos() is worked out from the live rig when it is read, with no late pass in between: the
    // stored (0, 0, 1) turned by 90° is (1, 0, 0), added to (0, 0, 20).
    ExpectVec(module.Pos(), {1, 0, 20});
}

TEST_F(CameraModuleTest, ParentPosUsesTheGrandParentAndIsZeroWithoutAParent) {
    {
        engine::Camera* camera = MakeRig("Rig", true);
        CameraModule module;
        module.SetParentPos({7, 1, 2});
        // The rig hangs under a further object here, so its stored position is relative to that
        // one: 7 in the world is kept as 2. ParentPos() adds the same 5 back.
        ExpectVec(module.StoredParentPos(), {2, 1, 2});
        ExpectVec(module.ParentPos(), {7, 1, 2});
        engine::Object::DestroyImmediate(camera->transform()->root()->gameObject());
    }
    {
        engine::Camera* camera = MakeRig("Rig2");
        CameraModule module;
        module.SetParentPos({7, 1, 2});
        ExpectVec(module.ParentPos(), {7, 1, 2});
        engine::Object::DestroyImmediate(camera->transform()->root()->gameObject());
    }
    MakeLoneCamera("Lone");
    CameraModule module;
    module.SetParentPos({7, 1, 2});
    // Without a parent there is no place to report: the reads give the neutral position, rotation
    // and scale, whatever was set just before.
    ExpectVec(module.ParentPos(), {0, 0, 0});
    ExpectRot(module.ParentRot(), glm::quat(1, 0, 0, 0));
    ExpectVec(module.ParentScale(), {1, 1, 1});
}

TEST_F(CameraModuleTest, LatePassWritesRigThenCameraAndOnlyTheRigWhenDisabled) {
    engine::Camera* camera = MakeRig("Rig");
    Transform* rig = camera->transform()->parent();
    camera->fieldOfView = 40;
    CameraModule module;
    module.OnLateUpdate();  // binds: writes nothing in that frame
    EXPECT_EQ(module.Fov, 40.0f);

    std::vector<glm::vec3> heard;
    qv::RenderLinks::Get().setAudioListenerPos = [&](float x, float y, float z) { heard.push_back({x, y, z}); };
    module.SetParentPos({1, 2, 3});
    module.ParentPosOffset = {0, 0.5f, 0};
    module.SetParentRot(Transform::FromEuler({0, 90, 0}));
    // The order matters: were the rig already written, at (1, 2.5, 3) with its quarter turn, the
    // same world point would give another local value than (4, 0, 0).
    module.SetPos({4, 0, 0});  // world, through the rig still at the origin
    module.SetRot(Transform::FromEuler({0, 10, 0}));
    module.RotOffset = Transform::FromEuler({5, 0, 0});
    module.Fov = 45;
    module.FovOffset = 3;
    module.OnLateUpdate();
    ExpectVec(rig->localPosition(), {1, 2.5f, 3});
    ExpectRot(rig->localRotation(), Transform::FromEuler({0, 90, 0}));
    ExpectVec(camera->transform()->localPosition(), {4, 0, 0});
    // RotOffset stands on the right of the product, so it turns the camera in its already rotated
    // frame. Swapping the factors would give a different pose, as pitch and yaw do not commute.
    ExpectRot(camera->transform()->localRotation(), Transform::FromEuler({0, 10, 0}) * Transform::FromEuler({5, 0, 0}));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 48.0f);
    ASSERT_EQ(heard.size(), 1u);
    // The listener gets the camera's world place: rig (1, 2.5, 3) turned 90°, local x 4 → -z.
    ExpectVec(heard[0], {1, 2.5f, -1});

    module.Enable = false;
    module.ParentPosOffset = {0, 0, 0};
    module.SetPos({9, 9, 9});
    module.Fov = 10;
    camera->transform()->SetLocalPosition({-1, -1, -1});
    module.OnLateUpdate();
    // Enable holds back the camera's pose, its field of view and the audio listener, but the rig
    // is still written: with the offset back at zero, it drops from y 2.5 to 2.
    ExpectVec(rig->localPosition(), {1, 2, 3});
    ExpectVec(camera->transform()->localPosition(), {-1, -1, -1});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 48.0f);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(CameraModuleTest, TheChangeFrameWritesNothingAndGivesTheOldCameraItsPoseAndMaskBack) {
    engine::Camera* first = MakeRig("Rig");
    first->GetComponent<engine::Transform>();
    // The way back for a camera that the module lets go: this component keeps the pose found at
    // binding, camera and parent alike.
    first->gameObject()->AddComponent<qv::ResetCameraTransform>();
    first->transform()->SetLocalPosition({0, 1, -5});
    first->cullingMask = 0x7;
    CameraModule module;
    module.OnLateUpdate();  // bind the first camera; its pose is saved
    module.SetPos({3, 3, 3});
    module.ParentPosOffset = {1, 0, 0};
    module.FovOffset = 5;
    module.OnLateUpdate();
    ExpectVec(first->transform()->localPosition(), {3, 3, 3});
    // The camera is let go while blanked, its 0x7 held in MaskCache. If the rebind did not hand
    // the mask back, this camera would stay dark.
    module.ActiveCamera(false);
    EXPECT_EQ(first->cullingMask, 0);

    engine::Camera* second = MakeLoneCamera("Second");
    second->transform()->SetLocalPosition({8, 0, 0});
    second->fieldOfView = 33;
    first->SetEnabled(false);  // the engine's main camera is now the second one
    module.OnLateUpdate();
    // The old camera is back where the module found it, with its mask.
    ExpectVec(first->transform()->localPosition(), {0, 1, -5});
    ExpectVec(first->transform()->parent()->localPosition(), {0, 0, 0});
    EXPECT_EQ(first->cullingMask, 0x7);
    EXPECT_EQ(module.MaskCache, 0);
    // The new camera's own pose was read, not written.
    ExpectVec(second->transform()->localPosition(), {8, 0, 0});
    ExpectVec(module.StoredPos(), {8, 0, 0});
    EXPECT_EQ(module.Fov, 33.0f);
    // Offsets belong to the camera they were set for: carried over, (1, 0, 0) and 5 would shift
    // the new camera from its next pass on.
    ExpectVec(module.ParentPosOffset, {0, 0, 0});
    EXPECT_EQ(module.FovOffset, 0.0f);
    EXPECT_EQ(module.GetCamera(), second);
}

TEST_F(CameraModuleTest, BlankingTwiceKeepsTheSavedMask) {
    engine::Camera* camera = MakeLoneCamera("Cam");
    camera->cullingMask = 0x30;
    CameraModule module;
    module.ActiveCamera(true);  // not bound yet: nothing
    ASSERT_EQ(module.GetCamera(), camera);
    module.ActiveCamera(true);  // nothing saved: nothing changes
    EXPECT_EQ(camera->cullingMask, 0x30);
    module.ActiveCamera(false);
    EXPECT_EQ(camera->cullingMask, 0);
    EXPECT_EQ(module.MaskCache, 0x30);
    // MaskCache 0 stands for nothing saved. A second blanking that saved again would put the
    // current mask, now 0, over 0x30, and the picture could not be brought back; it is logged and
    // skipped instead.
    module.ActiveCamera(false);
    EXPECT_TRUE(log.Contains("[ActiveCamera]MaskCache not zero"));
    EXPECT_EQ(module.MaskCache, 0x30);
    module.ActiveCamera(true);
    EXPECT_EQ(camera->cullingMask, 0x30);
    EXPECT_EQ(module.MaskCache, 0);
}

TEST_F(CameraModuleTest, AspectWideningByScreenOncePerCamera) {
    struct Case {
        int w, h;
        float fov;
    };
    // The tangent of the half angle is scaled, not the angle: at 4:3, tan 20° = 0.3640 times about
    // 1.334 is 0.4855, the tangent of 25.9°, half of 51.80. 1280x720 needs about 0.05% more, and
    // the last two screens keep 40.
    const Case cases[] = {{1024, 768, 51.80f}, {1280, 720, 40.02f}, {2340, 1080, 40.0f}, {750, 1334, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::width = c.w;
        engine::Screen::height = c.h;
        engine::Camera* camera = MakeLoneCamera("Cam");
        camera->fieldOfView = 40;
        auto* cfg = camera->gameObject()->AddComponent<qv::AdjustCamFovCfg>();
        // A new module for each screen, because a module remembers its scale: the one from
        // 1024x768 would also widen the cameras on the wider screens.
        CameraModule module;
        module.GetCamera();
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.005f);
        EXPECT_TRUE(cfg->IsAdjust());
        engine::Object::DestroyImmediate(camera->gameObject());
    }

    // The scale met on a narrow screen is remembered for later cameras; each camera widens once.
    CameraModule module;
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::Camera* first = MakeLoneCamera("First");
    first->fieldOfView = 40;
    first->gameObject()->AddComponent<qv::AdjustCamFovCfg>();
    module.GetCamera();
    engine::Screen::width = 2340;
    engine::Screen::height = 1080;
    engine::Camera* second = MakeLoneCamera("Second");
    second->fieldOfView = 40;
    second->gameObject()->AddComponent<qv::AdjustCamFovCfg>();
    first->SetEnabled(false);
    EXPECT_EQ(module.GetCamera(), second);
    // On its own this screen leaves 40, as the case above shows; 40.02 comes from the scale met at
    // 1280x720.
    EXPECT_NEAR(second->fieldOfView, 40.02f, 0.005f);
    second->SetEnabled(false);
    first->SetEnabled(true);
    // Coming back binds the first camera again. Its settings component is already marked as
    // adjusted, which holds off a second widening to about 40.04.
    EXPECT_EQ(module.GetCamera(), first);
    EXPECT_NEAR(first->fieldOfView, 40.02f, 0.005f);
}

TEST_F(CameraModuleTest, TiltFollowsTheAccelerometerAndSettlesBack) {
    struct Case {
        float atBinding;
        bool tilts;
    };
    // The reading at binding is the zero point. Both cases later read 0.1, a change of 0.1 in the
    // first and none in the second.
    for (const Case c : {Case{0.0f, true}, Case{0.1f, false}}) {
        SCOPED_TRACE(c.atBinding);
        engine::Input::SetAcceleration({c.atBinding, 0, -1});
        engine::Camera* camera = MakeLoneCamera("Cam");
        camera->gameObject()->AddComponent<qv::GravityCameraCfg>();
        CameraModule module;
        Tick();
        module.OnLateUpdate();  // binds with the reading of this moment
        engine::Input::SetAcceleration({0.1f, 0, -1});
        std::vector<float> yaw;
        for (int frame = 0; frame < 200; ++frame) {
            Tick();
            module.OnLateUpdate();
            yaw.push_back(Yaw(camera->transform()->localRotation()));
        }
        if (c.tilts) {
            EXPECT_NEAR(yaw[0], -0.0625f, 1e-3f);
            EXPECT_NEAR(yaw[1], -0.1146f, 1e-3f);
            float peak = *std::min_element(yaw.begin(), yaw.end());
            EXPECT_NEAR(peak, -0.288f, 5e-3f);
            // The reading is still 0.1 here, yet the yaw has returned: the tilt answers a change
            // of the reading, and a reading that is held fades out.
            EXPECT_NEAR(yaw.back(), 0.0f, 1e-3f);
        } else {
            for (float y : yaw) EXPECT_NEAR(y, 0.0f, 1e-4f);
        }
        // Without the settings component the final rotation is Rot × RotOffset alone.
        ExpectRot(module.GetFinalRot(), module.StoredRot() * module.RotOffset * glm::quat(1, 0, 0, 0), 1e-3f);
        engine::Object::DestroyImmediate(camera->gameObject());
    }
}

TEST_F(CameraModuleTest, AnimationSlotEndsEachAnimationOnce) {
    CameraModule module;
    std::vector<std::string> ended;
    module.StartCameraAnim(7, [&] { ended.push_back("a"); });
    // The slot holds one animation. Starting 9 ends 7 at once, so the first end action runs here
    // and not at its own stop.
    module.StartCameraAnim(9, [&] { ended.push_back("b"); });
    EXPECT_EQ(ended, (std::vector<std::string>{"a"}));
    EXPECT_EQ(module.AnimId(), 9);
    // A late stop for an id that no longer holds the slot does nothing, so the owner of 7 cannot
    // cut off 9.
    module.StopCameraAnim(7);
    EXPECT_EQ(ended, (std::vector<std::string>{"a"}));
    module.StopCameraAnim(9);
    EXPECT_EQ(ended, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(module.AnimId(), 0);
    module.StopCameraAnim(0);  // idle slot, no end action: only clears
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(CameraModuleTest, TheGameManagerAppliesTheModuleAfterEveryLateUpdate) {
    // A writer in LateUpdate: with the module applied after it, the pose shows in this frame.
    class Writer : public engine::Component {
    public:
        std::string TypeName() const override { return "Writer"; }
        void LateUpdate() override {
            if (auto* module = CameraModule::FromGameManager()) module->SetPos({0, 0, static_cast<float>(++frames)});
        }
        int frames = 0;
    };
    StartGameManager();
    engine::Camera* camera = MakeLoneCamera("Cam");
    engine::GameObject::Create("Writer")->AddComponent<Writer>();
    TickFrames(3);
    // The third frame writes 3. Were the module applied before the writer, the transform would
    // still show the second frame's 2.
    EXPECT_FLOAT_EQ(camera->transform()->localPosition().z, 3.0f);
}

TEST_F(CameraModuleTest, SubCameraMovesLayerBitsAndUnknownLayersUseBit31) {
    engine::LayerMask::SetLayerName(8, "Character");
    engine::LayerMask::SetLayerName(9, "EffectSkill");
    engine::Camera* main = MakeRig("BattleCamera");
    main->cullingMask = 0x1 | (1 << 8);
    main->depth = 2;
    struct Case {
        std::vector<std::string> layers;
        uint32_t bits;
    };
    const Case cases[] = {
        {{"Character", "EffectSkill"}, (1u << 8) | (1u << 9)},
        {{"NoSuchLayer"}, 1u << 31},
        {{}, (1u << 8) | (1u << 9) | (1u << 31)},  // the defaults; two of them are unknown here
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Hiding leaves extra bits in the main mask, so each case starts again from 0x101.
        main->cullingMask = 0x1 | (1 << 8);
        qv::SubCamera* sub = qv::SubCamera::CreateSubCamera("Sub" + std::to_string(n++), c.layers);
        ASSERT_NE(sub->Sub_Camera(), nullptr);
        // One above the main camera's 2, so it draws later; with nothing cleared, its layers land
        // on top of the main picture.
        EXPECT_EQ(sub->Sub_Camera()->depth, 3.0f);
        EXPECT_EQ(sub->Sub_Camera()->cullingMask, 0);
        EXPECT_EQ(sub->Sub_Camera()->clearFlags, engine::CameraClearFlags::Nothing);
        EXPECT_EQ(sub->transform()->parent(), main->transform());
        EXPECT_FALSE(sub->gameObject()->activeSelf());
        sub->ShowSubCamera(true);
        sub->ShowSubCamera(true);  // nothing accumulates
        // Bit 31 makes the signed mask negative, hence the unsigned casts before comparing with
        // the bits.
        EXPECT_EQ(static_cast<uint32_t>(sub->Sub_Camera()->cullingMask), c.bits);
        EXPECT_EQ(static_cast<uint32_t>(main->cullingMask) & c.bits, 0u);
        EXPECT_TRUE(sub->gameObject()->activeSelf());
        // In the first case the main mask goes from 0x101 to 0x001 when the sub camera shows and
        // to 0x301 when it hides.
        sub->ShowSubCamera(false);
        // Hiding adds every listed bit, also those the main camera lacked before.
        EXPECT_EQ(static_cast<uint32_t>(main->cullingMask), 0x1u | (1u << 8) | c.bits);
    }
}

TEST_F(CameraModuleTest, ResetCameraTransformPutsBackCameraAndParent) {
    engine::Camera* camera = MakeRig("Rig");
    Transform* t = camera->transform();
    t->SetLocalPosition({1, 2, 3});
    t->parent()->SetLocalScale({2, 2, 2});
    auto* reset = camera->gameObject()->AddComponent<qv::ResetCameraTransform>();
    // Save() takes the local poses of the camera and its parent; both are changed afterwards, so a
    // value that was not restored stands out.
    reset->Save();
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({5, 5, 5});
    t->parent()->SetLocalScale({1, 1, 1});
    t->parent()->SetLocalPosition({4, 4, 4});
    reset->Reset();
    ExpectVec(t->localPosition(), {1, 2, 3});
    ExpectVec(t->localScale(), {1, 1, 1});
    ExpectVec(t->parent()->localScale(), {2, 2, 2});
    ExpectVec(t->parent()->localPosition(), {0, 0, 0});
}

}  // namespace
}  // namespace qvtest
