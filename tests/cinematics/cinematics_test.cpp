// The timeline module in the game manager's place; the dialogue manager's single instance on
// its own object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cinematics/CinematicsSetup.h"
#include "cinematics/DialogueMgr.h"
#include "cinematics/TimelineModule.h"
#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

class CinematicsTest : public EngineTest {};

TEST_F(CinematicsTest, TheGameManagerHoldsATimelineModuleInItsFifthPlace) {
    qv::RegisterCinematicsWithFrame();
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* game = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(game, nullptr);
    const std::vector<std::string> expected = {"PoolModule",       "MessageManager", "RoleController",
                                               "CameraModule",     "TimelineModule", "ScalableScriptTimer",
                                               "NormalScriptTimer"};
    EXPECT_EQ(game->GameModuleNames(), expected);
    EXPECT_NE(dynamic_cast<qv::TimelineModule*>(&game->GetGameModule("TimelineModule")), nullptr);
    EXPECT_FALSE(log.Contains("no subsystem provides game module \"TimelineModule\""));
}

TEST_F(CinematicsTest, DialogueManagerIsOneInstanceOnItsOwnObject) {
    EXPECT_EQ(engine::GameObject::Find("_DialogueMgr"), nullptr);
    qv::DialogueMgr* first = qv::DialogueMgr::GetInst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "_DialogueMgr");
    EXPECT_EQ(qv::DialogueMgr::GetInst(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<qv::DialogueMgr>().size(), 1u);

    engine::Object::DestroyImmediate(first->gameObject());
    qv::DialogueMgr* second = qv::DialogueMgr::GetInst();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::GameObject::Find("_DialogueMgr"), second->gameObject());
}

}  // namespace
}  // namespace qvtest
