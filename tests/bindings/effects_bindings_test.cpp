// The effect classes from scripts: the shadow statics, the render-texture camera pool and the
// delayed callbacks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "render/BlurShotManager.h"
#include "render/DelayTimeRemove.h"
#include "render/DynamicResolution.h"
#include "render/EffectPlayer.h"
#include "render/GameTownShaderControl.h"
#include "render/MaterialTool.h"
#include "render/RTCameraCtrl.h"
#include "render/ShadowProjector.h"
#include "render/SortingLayerController.h"
#include "render/UI_SwitchScreen_Update.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::RTCameraCtrl;

// Drives the rendering effect classes from script chunks and checks the outcome on the native
// objects. Each test builds what it needs natively, pushes objects to the script as named globals
// where required, then runs a chunk whose own assert calls make the surrounding ASSERT_TRUE fail.
// Effects that take time are advanced with Tick or TickFrames before a second look. The scripts
// open after the camera fixture is up and close before it goes down, so no script global outlives
// the scene it refers to.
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
    // The model starts on layer 10 and is expected on 11 while it casts, so these numbers must
    // stay in step with the checks below.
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
    // The layer changes during the script call, but the texture is examined only after another
    // frame; its width of 128 shows that the script's TextureWidth reached the native side.
    Tick();
    ASSERT_NE(shadows->shadowTexture(), nullptr);
    EXPECT_EQ(shadows->shadowTexture()->width, 128);
    // No frame passes after this call: the model must be back on layer 10 and the texture gone as
    // soon as it returns.
    ASSERT_TRUE(scripts.Run("ShadowProjector.RemoveAllShadowCasterList()"));
    EXPECT_EQ(model->layer(), 10);
    EXPECT_EQ(shadows->shadowTexture(), nullptr);
}

TEST_F(EffectsBindingsTest, ScriptsReachThePoolAndItsSettings) {
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::OpenGLCore;
    // With OneOffset at 5, the first pooled object already sits at local x 5, so the offset counts
    // from the first slot on. Assigning ARGB4444 is accepted without an error but reads back as
    // ARGB32.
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
    // The pool is static, so it is checked from the native side too: deleting the only camera
    // leaves a count of 0 and SlotIndex at 0, with nothing carried over from id 42.
    EXPECT_EQ(RTCameraCtrl::CameraCount(), 0u);
    EXPECT_EQ(RTCameraCtrl::SlotIndex, 0);
}

TEST_F(EffectsBindingsTest, ScriptsSetCallbacksById) {
    auto* delay = engine::GameObject::Create("Delay")->AddComponent<qv::DelayTimeRemove>();
    scripts.Push("delay", delay);
    // Id 3 is used twice, and the second function replaces the first, so "a" is never heard. The
    // call without an id stands beside them and replaces neither.
    ASSERT_TRUE(scripts.Run(R"(
        calls = {}
        delay:SetDelayCallBackById(0.5, function() calls[#calls + 1] = "a" end, 3)
        delay:SetDelayCallBackById(0.5, function() calls[#calls + 1] = "b" end, 3)
        delay:SetDelayCallBack(0.2, function() calls[#calls + 1] = "c" end)
        assert(delay.Func ~= nil)
    )"));
    // Ten frames of 0.1 make one second, past both the 0.2 and the 0.5 delay, with time left for a
    // stray "a" to appear.
    TickFrames(10, 0.1);
    // "c" was set last but comes first, since the delay decides the order and not the order of the
    // calls. The joined list serves as the failure message.
    ASSERT_TRUE(scripts.Run(R"(assert(#calls == 2 and calls[1] == "c" and calls[2] == "b", table.concat(calls, ",")))"));
}


TEST_F(EffectsBindingsTest, ResolutionMaterialsBlurSwitchAndEffectsFromScripts) {
    // The script passes this same size to SetMaxSize and expects no resize; the blur texture's
    // width is checked against it as well.
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    auto* model = engine::GameObject::Create("Model");
    model->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("Skin"));
    auto glow = std::make_shared<engine::Material>("Glow");
    auto* town = engine::GameObject::Create("Town")->AddComponent<qv::GameTownShaderControl>();
    town->hologramMat = std::make_shared<engine::Material>("Hologram");
    auto* body = engine::GameObject::Create("Body");
    // Body hangs under the model because the script hands only the model to AddHologramMaterial,
    // and the material must reach the child's renderer.
    body->transform()->SetParent(model->transform(), false);
    body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("Cloth"));
    auto* panel = engine::GameObject::Create("Panel");
    panel->EnsureTransform<engine::RectTransform>();
    auto* element = engine::GameObject::Create("Element");
    element->SetActive(false);
    auto* player = element->AddComponent<qv::EffectPlayer>();
    element->SetActive(true);
    scripts.Push("model", model);
    // The script gets a bare pointer while glow keeps the material alive here. The later
    // comparison with skins[1] shows that the binding adds this very material and not a copy.
    scripts.Push("glow", glow.get());
    scripts.Push("panel", panel);
    scripts.Push("player", player);
    auto* holder = model->AddComponent<qv::MaterialHolder>();
    holder->Render = model->GetComponent<engine::SkinnedMeshRenderer>();
    holder->Mats = {std::make_shared<engine::Material>("Stone")};
    auto* highlight = model->AddComponent<qv::HighLightHelper>();
    highlight->highlight_obj = body;
    auto* canvasHost = engine::GameObject::Create("PanelCanvas");
    canvasHost->AddComponent<engine::Canvas>()->sortingOrder = 10;
    auto* sorted = engine::GameObject::Create("Sorted");
    sorted->transform()->SetParent(canvasHost->transform(), false);
    auto* sorting = sorted->AddComponent<qv::SortingLayerController>();
    sorting->autoSetting = false;
    sorting->orderOpValue = 4;
    scripts.Push("holder", holder);
    scripts.Push("highlight", highlight);
    scripts.Push("sorting", sorting);
    auto* sceneCam = engine::GameObject::Create("SceneCam")->AddComponent<engine::Camera>();
    // This mask is read again after the refused switch, to show that a camera given to AddCamera
    // keeps its own value.
    sceneCam->cullingMask = 3;
    scripts.Push("cam", sceneCam);
    ASSERT_TRUE(scripts.Run(R"(
        DynamicResolution.SetMaxSize(1920, 1080)
        assert(DynamicResolution.resized == false)
        assert(DynamicResolution.Inst == nil)
        MaterialTool.AddMaterial(model, glow)
        GameTownShaderControl.GetInst():AddHologramMaterial(model)
        BlurShotManager.Lua_Snapshot(1, 1.0, 1)
        BlurShotManager.Lua_Mount(panel, 0)
        local switch = UI_SwitchScreen_Update.Instance
        switch:AddCamera(cam)
        called = 0
        switch:DoCaptureAndPlay(0, 0, false, function() called = called + 1 end)
        player:PlayEffect(0, 0, 0, 0.2, 0, 0.1)
        assert(highlight.highlight_obj.name == "Body")
        sorting:SetLayerSelf()
        holder:SetRenderMat(5)
    )"));
    // The test added no Canvas to this object, so SetLayerSelf must have supplied one: the
    // parent's order 10 plus orderOpValue 4 gives 14.
    EXPECT_EQ(sorted->GetComponent<engine::Canvas>()->sortingOrder, 14);
    const auto& skin = model->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterials();
    EXPECT_NE(skin[0]->name(), "Stone") << "an index outside the list changes nothing";
    // Indices count from 0, so this picks Stone, the only entry in Mats; the 5 in the chunk above
    // lay past the end.
    ASSERT_TRUE(scripts.Run("holder:SetRenderMat(0)"));
    EXPECT_EQ(model->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterials()[0]->name(), "Stone");
    const auto& skins = model->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterials();
    // The list went from Skin to Skin, Glow and then to Stone, Glow: SetRenderMat replaces the
    // first slot and leaves the added material in the second.
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[1], glow);
    EXPECT_EQ(body->GetComponent<engine::Renderer>()->sharedMaterials().back(), town->hologramMat);
    ASSERT_NE(qv::BlurShotManager::Instance().shotTexture(), nullptr);
    // Half the screen width of 1920 set at the top of the test.
    EXPECT_EQ(qv::BlurShotManager::Instance().shotTexture()->width, 960);
    EXPECT_EQ(panel->transform()->GetChild(0)->gameObject(), qv::BlurShotManager::Instance().shotImage());
    EXPECT_TRUE(element->activeSelf());
    // The panel has not started: the switch is refused and calls back on the next tick.
    Tick();
    // Exactly 1 rules out a lost callback as well as a repeated one.
    ASSERT_TRUE(scripts.Run(R"(
        assert(called == 1, tostring(called))
        BlurShotManager.Lua_Remove()
    )"));
    EXPECT_EQ(sceneCam->cullingMask, 3);
    EXPECT_EQ(qv::BlurShotManager::Instance().shotTexture(), nullptr);
    // Thirty frames of 0.05 make 1.5 seconds, well beyond the 0.2 and 0.1 given to PlayEffect.
    TickFrames(30, 0.05);
    EXPECT_TRUE(player->finished());
}

}  // namespace
}  // namespace qvtest
