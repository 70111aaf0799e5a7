// The effect classes from scripts: the shadow statics, the render-texture camera pool and the
// delayed callbacks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SystemInfo.h"
#include "render/DelayTimeRemove.h"
#include "render/RTCameraCtrl.h"
#include "render/ShadowProjector.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::RTCameraCtrl;

class EffectsBindingsTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        scripts.Open();
    }
    void TearDown() override {
        scripts.Close();
        CameraTest::TearDown();
    }
    BoundScripts scripts;
};

TEST_F(EffectsBindingsTest, ShadowCastersFromScripts) {
    engine::LayerMask::SetLayerName(10, "Character");
    engine::LayerMask::SetLayerName(11, "ShadowCaster");
    auto* object = engine::GameObject::Create("ShadowProjector");
    object->AddComponent<engine::Projector>()->material = std::make_shared<engine::Material>("Shadow");
    auto* shadows = object->AddComponent<qv::ShadowProjector>();
    auto* model = engine::GameObject::Create("Hero");
    model->AddComponent<engine::MeshRenderer>();
    model->SetLayer(10);
    scripts.Push("model", model);
    Tick();
    ASSERT_TRUE(scripts.Run(R"(
        assert(ShadowProjector.AddShadowCasterList(nil, true, true) == false)
        assert(ShadowProjector.AddShadowCasterList(model, true, true) == true)
        local p = ShadowProjector.GetInstance(false)
        assert(p ~= nil)
        assert(math.abs(p.ShadowFactor - 0.338) < 1e-6)
        p.TextureWidth = 128
        assert(p.TextureWidth == 128)
    )"));
    EXPECT_EQ(model->layer(), 11);
    Tick();
    ASSERT_NE(shadows->shadowTexture(), nullptr);
    EXPECT_EQ(shadows->shadowTexture()->width, 128);
    ASSERT_TRUE(scripts.Run("ShadowProjector.RemoveAllShadowCasterList()"));
    EXPECT_EQ(model->layer(), 10);
    EXPECT_EQ(shadows->shadowTexture(), nullptr);
}

TEST_F(EffectsBindingsTest, ScriptsReachThePoolAndItsSettings) {
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::OpenGLCore;
    ASSERT_TRUE(scripts.Run(R"(
        RTCameraCtrl.OneOffset = 5
        local obj = RTCameraCtrl.GetRTCamreaObj(42)
        assert(obj ~= nil)
        assert(math.abs(obj.transform.localPosition.x - 5) < 1e-4)
        assert(RTCameraCtrl.GetRTCamrea(42) ~= nil)
        RTCameraCtrl.rt_texture_format = RenderTextureFormat.ARGB4444
        assert(RTCameraCtrl.rt_texture_format == RenderTextureFormat.ARGB32)
        assert(RTCameraCtrl.texture_depth == 16 and RTCameraCtrl.antiAliasing == 1 and RTCameraCtrl.CamFov == 45)
        RTCameraCtrl.HideRTCameraObj(42)
        RTCameraCtrl.DeleteRTCameraObj(42)
    )"));
    EXPECT_EQ(RTCameraCtrl::CameraCount(), 0u);
    EXPECT_EQ(RTCameraCtrl::SlotIndex, 0);
}

TEST_F(EffectsBindingsTest, ScriptsSetCallbacksById) {
    auto* delay = engine::GameObject::Create("Delay")->AddComponent<qv::DelayTimeRemove>();
    scripts.Push("delay", delay);
    ASSERT_TRUE(scripts.Run(R"(
        calls = {}
        delay:SetDelayCallBackById(0.5, function() calls[#calls + 1] = "a" end, 3)
        delay:SetDelayCallBackById(0.5, function() calls[#calls + 1] = "b" end, 3)
        delay:SetDelayCallBack(0.2, function() calls[#calls + 1] = "c" end)
        assert(delay.Func ~= nil)
    )"));
    TickFrames(10, 0.1);
    ASSERT_TRUE(scripts.Run(R"(assert(#calls == 2 and calls[1] == "c" and calls[2] == "b", table.concat(calls, ",")))"));
}

}  // namespace
}  // namespace qvtest
