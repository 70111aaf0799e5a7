// The test-scene and demonstration components for scripts: the battle settings the battle
// scripts read (every field under its own name; the scene objects and the health-bar followers
// read back as objects, and can be set), the time-scale control a scene's control calls, the
// anti-aliasing choices, and the dialogue and adventure test scenes' settings and actions.
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "diagnostics/demos/PhysicsDemos.h"
#include "diagnostics/harness/SceneTests.h"
#include "diagnostics/harness/TestBattle.h"
#include "engine/lua/LuaClass.h"
#include "ui/HpBarFollow3DGameObject.h"

namespace qv {

// Registers the components of the test scenes so that scripts can read their settings and trigger
// their actions. TestBattle is mostly data: its fields are bound directly, while its scene objects
// and health-bar list are converted between the stored references and raw pointers. The dialogue
// and adventure tests pair their settings with a single action, Play or Show, and World offers
// just ChangeTime.
void BindDiagnosticsScenes(lua_State* L) {
    using engine::GameObject;
    // World adds one method of its own and takes the rest from Component.
    engine::lua::Class<World>(L, "World").Base<engine::Component>().Method("ChangeTime", &World::ChangeTime);

    // The sample names start with an underscore because neither a C++ nor a Lua identifier may
    // begin with a digit.
    engine::lua::Enum(L, "AntiAliasingEnum")
        .Value("None", AntiAliasingEnum::None)
        .Value("_2Samples", AntiAliasingEnum::_2Samples)
        .Value("_4Samples", AntiAliasingEnum::_4Samples)
        .Value("_8Samples", AntiAliasingEnum::_8Samples);

    using B = TestBattle;
    // The numbered members, such as SelfQuorvelId1 to SelfQuorvelId4, are separate fields and not
    // a list, so a script reads them by name. Canvas and HPPanel are kept as engine references,
    // which is why they need a getter that unwraps the pointer and a setter that wraps it again.
    engine::lua::Class<B>(L, "TestBattle")
        .Base<engine::Component>()
        .Field("ShowGroup1", &B::ShowGroup1)
        .Field("ShowDeck1", &B::ShowDeck1)
        .Field("ShowGroup2", &B::ShowGroup2)
        .Field("ShowDeck2", &B::ShowDeck2)
        .Field("SelfTamerID", &B::SelfTamerID)
        .Field("SelfDeckList", &B::SelfDeckList)
        .Field("SelfDeckLevelList", &B::SelfDeckLevelList)
        .Field("SelfQuorvelId1", &B::SelfQuorvelId1)
        .Field("SelfQuorvelId2", &B::SelfQuorvelId2)
        .Field("SelfQuorvelId3", &B::SelfQuorvelId3)
        .Field("SelfQuorvelId4", &B::SelfQuorvelId4)
        .Field("SelfQuorvelLv1", &B::SelfQuorvelLv1)
        .Field("SelfQuorvelLv2", &B::SelfQuorvelLv2)
        .Field("SelfQuorvelLv3", &B::SelfQuorvelLv3)
        .Field("SelfQuorvelLv4", &B::SelfQuorvelLv4)
        .Field("EnemyTamerID", &B::EnemyTamerID)
        .Field("EnemyQuorvelId1", &B::EnemyQuorvelId1)
        .Field("EnemyQuorvelId2", &B::EnemyQuorvelId2)
        .Field("EnemyQuorvelId3", &B::EnemyQuorvelId3)
        .Field("EnemyQuorvelId4", &B::EnemyQuorvelId4)
        .Field("EnemyQuorvelLv1", &B::EnemyQuorvelLv1)
        .Field("EnemyQuorvelLv2", &B::EnemyQuorvelLv2)
        .Field("EnemyQuorvelLv3", &B::EnemyQuorvelLv3)
        .Field("EnemyQuorvelLv4", &B::EnemyQuorvelLv4)
        .Field("NormalSkill", &B::NormalSkill)
        .Field("SuperSkill", &B::SuperSkill)
        .Field("MoreHP", &B::MoreHP)
        .Field("Config_Type", &B::Config_Type)
        .Field("language_Type", &B::language_Type)
        .Field("ShowUI", &B::ShowUI)
        .Field("ShowHP", &B::ShowHP)
        .Property(
            "Canvas", [](const B& b) { return b.Canvas.get(); },
            [](B& b, GameObject* go) { b.Canvas = engine::Ref<GameObject>(go); })
        .Property(
            "HPPanel", [](const B& b) { return b.HPPanel.get(); },
            [](B& b, GameObject* go) { b.HPPanel = engine::Ref<GameObject>(go); })
        .Property(
            "HPS",
            [](const B& b) {
                // The list is built anew on each read, so adding to the result does not change
                // HPS; a script has to assign the list back.
                std::vector<HpBarFollow3DGameObject*> out;
                // An empty reference is not skipped, so three followers give three entries in the
                // same order.
                for (const auto& hp : b.HPS) out.push_back(hp.get());
                return out;
            },
            [](B& b, const std::vector<HpBarFollow3DGameObject*>& list) {
                // Assignment replaces the list: without this, setting three followers over two old
                // ones would leave five. An empty list leaves HPS empty.
                b.HPS.clear();
                // Each raw pointer is wrapped into a stored reference as it is appended, keeping
                // the script's order.
                for (auto* hp : list) b.HPS.emplace_back(hp);
            });

    using D = DialogueSceneTest;
    // Play takes no values from this binding, so a script sets the fields it wants first and then
    // calls it on the same component.
    engine::lua::Class<D>(L, "DialogueSceneTest")
        .Base<engine::Component>()
        .Field("DialogueID", &D::DialogueID)
        .Field("TamerMode", &D::TamerMode)
        .Field("ActorID", &D::ActorID)
        .Field("TamerID", &D::TamerID)
        .Field("ActorScale", &D::ActorScale)
        .Field("ActorIDMin", &D::ActorIDMin)
        .Field("ActorIDMax", &D::ActorIDMax)
        .Field("RenderTextureSizeRatio", &D::RenderTextureSizeRatio)
        .Field("ModelRotate", &D::ModelRotate)
        .Method("Play", &D::Play);

    using A = AdventureSceneTest;
    // ActorID sits beside the ActorIDMin and ActorIDMax pair, and the binding does no range check
    // between them: whatever number a script writes is stored as it is.
    engine::lua::Class<A>(L, "AdventureSceneTest")
        .Base<engine::Component>()
        .Field("AreaID", &A::AreaID)
        .Field("CloneID", &A::CloneID)
        .Field("ActorID", &A::ActorID)
        .Field("ActorIDMin", &A::ActorIDMin)
        .Field("ActorIDMax", &A::ActorIDMax)
        .Field("YOffset", &A::YOffset)
        .Field("NeedMask", &A::NeedMask)
        .Field("BossShow", &A::BossShow)
        .Field("ModelMove", &A::ModelMove)
        .Method("Show", &A::Show);
}

}  // namespace qv
