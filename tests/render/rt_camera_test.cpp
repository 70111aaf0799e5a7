// The render-texture camera pool (slots that only grow while any camera lives, the camera
// settings, the texture format rule) and the delayed-callback component (per-id replacement).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SystemInfo.h"
#include "render/DelayTimeRemove.h"
#include "render/RTCameraCtrl.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::RTCameraCtrl;

class RTCameraTest : public CameraTest {
protected:
    // Asking for a key that has no camera creates one, so for a new key this call also takes the
    // next slot.
    float SlotX(int key) { return RTCameraCtrl::GetRTCamreaObj(key)->transform()->localPosition().x; }
};

// Cameras stand 10 apart along x so that they do not share a place. The slot number rises with
// each new camera and goes back to 0 only when the last one is deleted. A freed slot is not reused
// before that, as it could not be told from one still in use by the count alone.
TEST_F(RTCameraTest, SlotsGrowUntilThePoolIsEmpty) {
    struct Case {
        const char* name;
        std::vector<int> deletes;  // after adding keys 1 and 2
        float nextX;               // the slot of key 3
    };
    // Keys 1 and 2 take x = 10 and 20. As long as one of them lives, key 3 gets slot 3 at x = 30.
    // With both gone the count restarts and key 3 gets x = 10. Deleting an unknown key changes
    // nothing.
    const Case cases[] = {
        {"both deleted", {1, 2}, 10},
        {"first of two deleted", {1}, 30},
        {"second of two deleted", {2}, 30},
        {"nothing deleted", {}, 30},
        {"an absent key deleted", {99}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RTCameraCtrl::AddRTCamrea(1);
        RTCameraCtrl::AddRTCamrea(2);
        ExpectVec(RTCameraCtrl::GetRTCamreaObj(1)->transform()->localPosition(), {10, -200, 0});
        ExpectVec(RTCameraCtrl::GetRTCamreaObj(2)->transform()->localPosition(), {20, -200, 0});
        for (int key : c.deletes) RTCameraCtrl::DeleteRTCameraObj(key);
        EXPECT_FLOAT_EQ(SlotX(3), c.nextX);
        // Some of these keys may already be gone, and deleting them again does no harm. The pool
        // must be empty here because its counter is static and the next case expects to start at x
        // = 10.
        for (int key : {1, 2, 3}) RTCameraCtrl::DeleteRTCameraObj(key);
        EXPECT_EQ(RTCameraCtrl::SlotIndex, 0);
        Tick();  // destroyed objects go at the end of the frame
    }
}

TEST_F(RTCameraTest, OneCameraPerKeyWithThePoolsSettings) {
    // The layer has to be named before the camera is created, as the culling mask is looked up by
    // this name. The mask is then the single bit 9.
    engine::LayerMask::SetLayerName(9, "UIRT");
    engine::Camera* camera = RTCameraCtrl::GetRTCamrea(-5);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(RTCameraCtrl::GetRTCamrea(-5), camera) << "negative keys are keys";
    EXPECT_EQ(RTCameraCtrl::GetRTCamreaObj(-5), camera->gameObject());
    EXPECT_EQ(RTCameraCtrl::SlotIndex, 1);
    EXPECT_EQ(RTCameraCtrl::CameraCount(), 1u);
    engine::GameObject* root = RTCameraCtrl::RootObj();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "RTCameraRoot");
    EXPECT_EQ(camera->transform()->parent(), root->transform());
    EXPECT_EQ(camera->gameObject()->name(), "RTCamera");
    EXPECT_EQ(camera->cullingMask, static_cast<int>(engine::LayerMask::Bit(9)));
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
    // Zero alpha in the clear colour leaves the texture transparent wherever the camera draws
    // nothing.
    EXPECT_FLOAT_EQ(camera->backgroundColor.a, 0.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 10.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    EXPECT_FALSE(camera->allowHDR);
    EXPECT_FALSE(camera->allowMSAA);
    EXPECT_FALSE(camera->useOcclusionCulling);
    EXPECT_TRUE(camera->isActiveAndEnabled());
    EXPECT_EQ(camera->targetTexture, nullptr);

    // Hiding deactivates the object but keeps it in the pool, so the camera count stays at 1.
    RTCameraCtrl::HideRTCameraObj(-5);
    EXPECT_FALSE(camera->gameObject()->activeSelf());
    RTCameraCtrl::HideRTCameraObj(12345);  // absent: nothing
    EXPECT_EQ(RTCameraCtrl::CameraCount(), 1u);
}

TEST_F(RTCameraTest, TheTextureFormatIsKeptOnlyOnOpenGLES3) {
    // On any device type other than OpenGLES3 the requested format is replaced by ARGB32. The same
    // request is made on both devices, so only the device type can explain the different results.
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::Vulkan;
    RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat::ARGB4444);
    EXPECT_EQ(RTCameraCtrl::rt_texture_format(), engine::RenderTextureFormat::ARGB32);
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::OpenGLES3;
    RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat::ARGB4444);
    EXPECT_EQ(RTCameraCtrl::texture_format, engine::RenderTextureFormat::ARGB4444);
}

class DelayTimeRemoveTest : public EngineTest {
protected:
    qv::DelayTimeRemove* Make() {
        return engine::GameObject::Create("Delay")->AddComponent<qv::DelayTimeRemove>();
    }
};

TEST_F(DelayTimeRemoveTest, CallbacksRunAfterTheirDelaysAndAnIdKeepsOnlyTheNewest) {
    qv::DelayTimeRemove* delay = Make();
    std::vector<std::pair<std::string, float>> ran;
    // The inner lambda holds its own copy of the text, because it runs many frames after note has
    // returned. The list is captured by reference and outlives the callbacks.
    auto note = [&](std::string what) { return [&ran, what] { ran.push_back({what, engine::Time::time}); }; };
    Tick(0.1);
    const float start = engine::Time::time;
    delay->SetDelayCallBack(1.0f, note("one"));
    delay->SetDelayCallBack(2.0f, note("two"));
    delay->SetDelayCallBackById(2.0f, note("first of 7"), 7);
    TickFrames(10, 0.1);
    // Asked for about 1 second after the first request under id 7, while that one is still
    // waiting. It cancels the first and starts a full delay of its own, so it is due at 1 + 2 = 3
    // seconds and not at 2.
    delay->SetDelayCallBackById(2.0f, note("second of 7"), 7);
    TickFrames(25, 0.1);
    // Three entries, not four: the replaced callback was due at about 2 seconds, well inside the
    // 3.5 seconds that have passed, and did not run.
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].first, "one");
    // A callback runs on the first tick after its delay is over, hence one tick of 0.1 on top of
    // the delay. The tolerance is about one more tick.
    EXPECT_NEAR(ran[0].second - start, 1.1f, 0.11f);
    EXPECT_EQ(ran[1].first, "two");
    EXPECT_NEAR(ran[1].second - start, 2.1f, 0.11f);
    EXPECT_EQ(ran[2].first, "second of 7");
    EXPECT_NEAR(ran[2].second - start, 3.1f, 0.11f);
    // The id's timer has run: a new request under it runs normally, a delay of 0 at the next tick.
    delay->SetDelayCallBackById(0.0f, note("again 7"), 7);
    EXPECT_EQ(ran.size(), 3u) << "never during the request";
    Tick(0.1);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[3].first, "again 7");
}

TEST_F(DelayTimeRemoveTest, AnInactiveObjectHoldsItsCallbacksAndADestroyedOneDropsThem) {
    qv::DelayTimeRemove* delay = Make();
    int runs = 0;
    delay->SetDelayCallBack(0.5f, [&] { ++runs; });
    delay->gameObject()->SetActive(false);
    // Two seconds pass, four times the delay, so the callback would have run if the inactive
    // object did not hold it.
    TickFrames(20, 0.1);
    EXPECT_EQ(runs, 0);
    delay->gameObject()->SetActive(true);
    TickFrames(7, 0.1);
    EXPECT_EQ(runs, 1);

    delay->SetDelayCallBack(0.2f, [&] { ++runs; });
    // Destroy takes effect at the end of the frame, so the object still lives through the next
    // tick. The delay of 0.2 is longer than that tick of 0.1, so the callback is still pending
    // when the object goes and is dropped with it.
    engine::Object::Destroy(delay->gameObject());
    TickFrames(5, 0.1);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace qvtest
