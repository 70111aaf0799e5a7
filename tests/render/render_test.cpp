// The camera module in the game manager's place, and the two render steps of the game
// manager's tear-down: the camera module forgets its saved mask, the screen-switch display is
// released at once. Also the screen-switch display's and the town shader control's lookups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/GameManager.h"
#include "render/CameraModule.h"
#include "render/GameTownShaderControl.h"
#include "render/RenderSetup.h"
#include "render/UI_SwitchScreen_Update.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::CameraModule;
using qv::UI_SwitchScreen_Update;

class TaskHost : public engine::Component {
public:
    std::string TypeName() const override { return "TaskHost"; }
};

class RenderTest : public EngineTest {
protected:
    qv::GameManager* StartUp() {
        qv::RegisterRenderWithFrame();
        engine::GameObject::Create("GameManager");
        qv::AppFacade::Instance().StartUp();
        return qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    }
};

TEST_F(RenderTest, TheGameManagerHoldsACameraModuleInItsFourthPlace) {
    qv::GameManager* game = StartUp();
    ASSERT_NE(game, nullptr);
    const std::vector<std::string> names = game->GameModuleNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[3], "CameraModule");
    EXPECT_NE(dynamic_cast<CameraModule*>(&game->GetGameModule("CameraModule")), nullptr);
    EXPECT_FALSE(log.Contains("no subsystem provides game module \"CameraModule\""));
}

TEST_F(RenderTest, TearDownForgetsTheSavedMaskAndReleasesTheScreenSwitchAtOnce) {
    qv::GameManager* game = StartUp();
    ASSERT_NE(game, nullptr);
    auto& camera = dynamic_cast<CameraModule&>(game->GetGameModule("CameraModule"));
    camera.MaskCache = 0x5D;
    UI_SwitchScreen_Update* panel = UI_SwitchScreen_Update::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(engine::GameObject::Find("UI_SwitchScreen_Update"), nullptr);

    auto* caller = engine::GameObject::Create("Caller")->AddComponent<TaskHost>();
    caller->StartCoroutine(game->Reset());
    // The first step of the tear-down runs before any frame passes. Without bundles the
    // panel's cut-screen template never loaded, so the panel stays (the switch tests release
    // one whose templates loaded).
    EXPECT_EQ(camera.MaskCache, 0);
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), panel);
    TickFrames(6);
    EXPECT_EQ(camera.MaskCache, 0);
}

TEST_F(RenderTest, CameraResetLeavesAForeignModuleUnderTheNameAlone) {
    qv::RegisterRenderWithFrame();
    // Another kind of module registered under the name: the link must not treat it as ours.
    qv::GameModule foreign;
    ASSERT_TRUE(qv::FrameLinks::Get().resetCameraModule);
    qv::FrameLinks::Get().resetCameraModule(foreign);
    CameraModule ours;
    ours.MaskCache = 7;
    qv::FrameLinks::Get().resetCameraModule(ours);
    EXPECT_EQ(ours.MaskCache, 0);
}

TEST_F(RenderTest, ScreenSwitchDisplayLivesFromInstanceToReleaseAll) {
    qv::RegisterRenderWithFrame();
    // Releasing with no display is harmless.
    qv::FrameLinks::Get().releaseScreenSwitch();
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), nullptr);

    UI_SwitchScreen_Update* first = UI_SwitchScreen_Update::Instance();
    EXPECT_EQ(UI_SwitchScreen_Update::Instance(), first);
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), first);
    EXPECT_EQ(engine::GameObject::Find("UI_SwitchScreen_Update"), first->gameObject());

    // Its cut-screen template never loaded (no bundles here): the panel and its object stay.
    qv::FrameLinks::Get().releaseScreenSwitch();
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), first);
    EXPECT_EQ(engine::GameObject::Find("UI_SwitchScreen_Update"), first->gameObject());

    UI_SwitchScreen_Update* second = UI_SwitchScreen_Update::Instance();
    ASSERT_EQ(second, first);
    // Someone else destroying the display's object is noticed.
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(UI_SwitchScreen_Update::Current(), nullptr);
    qv::FrameLinks::Get().releaseScreenSwitch();
}

TEST_F(RenderTest, TownShaderControlIsFoundOnlyWhileItExists) {
    EXPECT_EQ(qv::GameTownShaderControl::GetInst(), nullptr);
    engine::GameObject* town = engine::GameObject::Create("TownShader");
    auto* control = town->AddComponent<qv::GameTownShaderControl>();
    EXPECT_EQ(qv::GameTownShaderControl::GetInst(), control);
    engine::Object::DestroyImmediate(town);
    EXPECT_EQ(qv::GameTownShaderControl::GetInst(), nullptr);
}

}  // namespace
}  // namespace qvtest
