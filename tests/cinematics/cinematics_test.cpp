// The timeline module in the game manager's place; the dialogue manager's single instance on
// its own object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cinematics/CinematicsSetup.h"
#include "cinematics/DialogueMgr.h"
#include "cinematics/EffectLinks.h"
#include "engine/assets/Material.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "render/MaterialTool.h"
#include "cinematics/TimelineModule.h"
#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

// Checks where the cinematics code joins the rest of the program: the game manager's list of
// modules, the lifetime of the dialogue manager, and the link that collects a creature's evolution
// materials. The tests that go through AppFacade or EffectLinks call RegisterCinematicsWithFrame
// first; the dialogue manager needs no such step, because GetInst makes it on demand.
class CinematicsTest : public EngineTest {};

TEST_F(CinematicsTest, TheGameManagerHoldsATimelineModuleInItsFifthPlace) {
    qv::RegisterCinematicsWithFrame();
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* game = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    ASSERT_NE(game, nullptr);
    // The whole list is compared, so a module that is added, dropped or moved fails here too.
    // TimelineModule stands at index 4, the fifth place.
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

    // Destroying the host object takes the component with it, so GetInst must notice this and
    // build another one. The new pointer is compared with what Find returns and not with the old
    // one, since a new object may get the address of the freed one.
    engine::Object::DestroyImmediate(first->gameObject());
    qv::DialogueMgr* second = qv::DialogueMgr::GetInst();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::GameObject::Find("_DialogueMgr"), second->gameObject());
}

}  // namespace
TEST_F(CinematicsTest, TheEvolutionCommandSeesTheActiveModelPartsWithTheirRenderers) {
    qv::RegisterCinematicsWithFrame();
    auto* creature = engine::GameObject::Create("Creature");
    // The two materials carry the part's name with _n or _e, so an expectation can tell which part
    // and which slot an entry came from.
    auto part = [&](const char* name, bool skinned, bool active) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(creature->transform(), false);
        if (skinned) go->AddComponent<engine::SkinnedMeshRenderer>();
        auto* m = go->AddComponent<qv::EvolutionMaterial>();
        m->Normal = std::make_shared<engine::Material>(std::string(name) + "_n");
        m->Evolution = std::make_shared<engine::Material>(std::string(name) + "_e");
        go->SetActive(active);
        return go;
    };
    auto* body = part("Body", true, true);
    part("Cape", false, true);
    part("Hidden", true, false);
    // Of the three children, Hidden is left out because it is inactive. Body and Cape come back in
    // the order in which they were attached.
    auto parts = qv::EffectLinks::Get().evolutionMaterials(creature);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].renderer, body->GetComponent<engine::SkinnedMeshRenderer>());
    EXPECT_EQ(parts[0].Evolution->name(), "Body_e");
    EXPECT_EQ(parts[1].renderer, nullptr);  // a part without a skinned mesh is skipped by the command
    EXPECT_EQ(parts[1].Normal->name(), "Cape_n");
    EXPECT_TRUE(qv::EffectLinks::Get().evolutionMaterials(nullptr).empty());
}

}  // namespace qvtest
