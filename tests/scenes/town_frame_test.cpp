// The town controller's frame on a small town: the registry and name lookup, the live
// instance, the show states with dolls arriving later, the hologram material, the random
// navigation point and the teardown in its order.
#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "tests/scenes/TownFixture.h"
#include "widgets/BubbleInfo.h"

namespace {

using qv::GameTownSceneControl;
using qv::SceneObjEnum;

// Adds nothing to the base; it gives these tests a suite name of their own.
class TownFrameTest : public qvtest::TownTest {};

// The name lookup is exact: a different case, a trailing space, the empty string and the two
// marker names None and SceneFuncObj_Num are refused.
TEST_F(TownFrameTest, NamesOfTheSceneObjectsAndTheirLookup) {
    struct Case {
        const char* name;
        bool found;
        int value;
    };
    const Case cases[] = {
        {"None", false, 0},         {"SceneFuncObj_Num", false, 0}, {"PF_Born", true, 1},
        {"pf_born", false, 0},      {"PF_AwakeWay", true, 14},      {"AF_Arena", true, 15},
        {"AF_AirShip", true, 20},   {"Npc_1", true, 21},            {"Npc_5", true, 25},
        {"Other_Door", true, 26},   {"Other_StatueAnchor", true, 29}, {"", false, 0},
        {"PF_Born ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a valid value, so the expected 0 on a failed lookup proves that the output is
        // reset and not just left alone.
        SceneObjEnum v = SceneObjEnum::PF_Arena;
        EXPECT_EQ(GameTownSceneControl::ChangeGameObjectNameToSceneObjEnum(c.name, v), c.found);
        EXPECT_EQ(static_cast<int>(v), c.value);
    }
    // The group follows from the value.
    const std::pair<SceneObjEnum, const char*> groups[] = {
        {SceneObjEnum::PF_AwakeWay, "PF_root"}, {SceneObjEnum::AF_Arena, "AF_root"},
        {SceneObjEnum::AF_AirShip, "AF_root"},  {SceneObjEnum::Npc_1, "Npc_root"},
        {SceneObjEnum::Npc_5, "Npc_root"},      {SceneObjEnum::Other_Door, "Other_root"},
        {SceneObjEnum::SceneFuncObj_Num, ""},
    };
    // The marker at the end of the enumeration belongs to no group and gives an empty string, not
    // null.
    for (auto [v, group] : groups) EXPECT_STREQ(GameTownSceneControl::SceneObjGroup(v), group);
}

// Objects are registered when the town is made, so the holders and the misplaced node have to be
// set up before MakeTown.
TEST_F(TownFrameTest, TheRegistryHoldsWhatTheSceneHas) {
    // A sound holder at the arena and a holder without sound at the statue.
    Holder(sceneRoot->Find("PF_root/PF_Arena"), qv::HeadLookCameraType::Point)->m_Config->m_AudioID = 12;
    Holder(sceneRoot->Find("PF_root/PF_Statue"), qv::HeadLookCameraType::Point);
    // A node under the wrong group is not registered.
    Node("PF_Island", Group("AF_root"));
    MakeTown();
    EXPECT_EQ(GameTownSceneControl::GetInst(), town);
    EXPECT_EQ(town->SceneObjCount(), 8u);
    // Two holders were added, but only the one with an audio id counts as a sound holder.
    EXPECT_EQ(town->SoundHolderCount(), 1u);
    EXPECT_EQ(town->DoorObstacle(), obstacle);

    struct Case {
        SceneObjEnum v;
        bool found;
        glm::vec3 pos;
    };
    const Case cases[] = {
        {SceneObjEnum::PF_Arena, true, {10, 0, 10}},
        {SceneObjEnum::Npc_3, true, {-5, 0, -5}},
        {SceneObjEnum::PF_Island, false, {0, 0, 0}},
        {SceneObjEnum::None, false, {0, 0, 0}},
        {SceneObjEnum::SceneFuncObj_Num, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        // The position starts at (9, 9, 9) and the object below at host, so a failed lookup must
        // actively write zero and null to pass.
        glm::vec3 p(9);
        EXPECT_EQ(town->GetSceneObjPos(c.v, p), c.found);
        EXPECT_EQ(p, c.pos);
        engine::GameObject* obj = host;
        EXPECT_EQ(town->GetSceneObj(c.v, obj), c.found);
        EXPECT_EQ(obj != nullptr, c.found);
        qv::BubbleInfo* bubble = nullptr;
        // No object carries a BubbleInfo yet, so even the registered ones answer false here.
        EXPECT_FALSE(town->GetSceneBubbleInfo(c.v, bubble));
    }
    // The component is added after the town was made and after a failed query, so its lookup must
    // not rely on an earlier answer.
    sceneRoot->Find("PF_root/PF_Arena")->gameObject()->AddComponent<qv::BubbleInfo>();
    qv::BubbleInfo* bubble = nullptr;
    EXPECT_TRUE(town->GetSceneBubbleInfo(SceneObjEnum::PF_Arena, bubble));
    EXPECT_NE(bubble, nullptr);

    auto* statue = sceneRoot->Find("PF_root/PF_Statue")->gameObject()->GetComponent<qv::HeadLookCameraConfigObj>();
    // The flag is written to the holder on the statue; the next call names an object without one
    // and must do nothing.
    town->SetSceneObjHeadLookCameraTarget(SceneObjEnum::PF_Statue, false);
    EXPECT_FALSE(statue->m_IsSetConfigToTarget);
    town->SetSceneObjHeadLookCameraTarget(SceneObjEnum::PF_Born, false);  // no holder: nothing

    // Destroyed: the live instance is gone, not a stale controller.
    engine::Object::Destroy(host);
    // Destroy takes effect with the frame, so the instance is checked only after a tick.
    Tick();
    EXPECT_EQ(GameTownSceneControl::GetInst(), nullptr);
}

// Dolls load over several frames, so a hidden town must also apply its state to models that arrive
// after the call. The own player is the exception: hidden if already loaded, but shown when
// created again.
TEST_F(TownFrameTest, HiddenShowStateHidesDollsArrivingLaterButNotTheOwnPlayer) {
    MakeTown();
    auto* part = engine::GameObject::Create("Fountain");
    town->m_CabHideSceneRoot.emplace_back(part);
    town->CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, false, 100);
    town->CreateOtherPlayer("C012", 100, 12, "other", 3, 0, 3, false, false, 100);
    town->CreateNPC("C013", 100, 3, "", 100);
    // The model must exist before the call below, otherwise this would test the late arrival
    // instead of hiding a doll that is present.
    ASSERT_TRUE(TickUntil([&] { return town->OwnPlayerDC()->ModelObj(); }, 300));
    ASSERT_TRUE(LoadedWithin(town->PlayerMover(12)->PlayerDoll()));

    // The first argument is the show state. The second, when true, leaves the scene parts in
    // m_CabHideSceneRoot as they are.
    town->SetCanHideObjShowState(false, true, false);
    EXPECT_FALSE(town->ShowAll());
    EXPECT_FALSE(town->CanClick);
    EXPECT_TRUE(part->activeSelf());  // scene parts skipped
    EXPECT_FALSE(qv::BubbleInfo::UICanvas3DShow());
    EXPECT_FALSE(town->OwnPlayerDC()->ModelObj()->activeSelf());
    EXPECT_FALSE(town->PlayerMover(12)->PlayerDoll()->ModelObj()->activeSelf());

    // Created while hidden: the others arrive hidden, the own player does not.
    town->CreateOtherPlayer("C013", 100, 13, "late", 4, 0, 4, false, false, 100);
    town->CreatePet("C013", 100, 13, 4, 0, 4, false);
    // Creating the own player again replaces the model hidden above; the new one arrives visible
    // although ShowAll is still false.
    town->CreateOwnPlayer("C013", 100, 1, "me", 0, 0, 5, false, false, 100);
    ASSERT_TRUE(LoadedWithin(town->PlayerMover(13)->PlayerDoll()));
    ASSERT_TRUE(LoadedWithin(town->PetMover(13)->PlayerDoll()));
    ASSERT_TRUE(LoadedWithin(town->OwnPlayerDC()));
    EXPECT_FALSE(town->PlayerMover(13)->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_FALSE(town->PetMover(13)->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_TRUE(town->OwnPlayerDC()->ModelObj()->activeSelf());
    ASSERT_TRUE(LoadedWithin(town->NpcMover(3)->PlayerDoll()));

    // Showing again must also reach the dolls that arrived while hidden, not just those that the
    // first call had switched off.
    town->SetCanHideObjShowState(true, false, true);
    EXPECT_TRUE(town->PlayerMover(13)->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_TRUE(town->PetMover(13)->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_TRUE(town->NpcMover(3)->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_TRUE(qv::BubbleInfo::UICanvas3DShow());
    // With the second argument false the fountain is hidden too, in contrast to the first call.
    town->SetCanHideObjShowState(false, false, true);
    EXPECT_FALSE(part->activeSelf());
}

// Bodies are picked by object name: Body_01 takes the material and Head does not, though both have
// a renderer with the same skin.
TEST_F(TownFrameTest, HologramMaterialIsAddedToBodiesAndTheLastOneRemoved) {
    MakeTown();
    town->hologramMat = std::make_shared<engine::Material>("S_GT_Town_01");
    auto* model = engine::GameObject::Create("Model");
    auto* body = engine::GameObject::Create("Body_01");
    body->transform()->SetParent(model->transform(), false);
    auto* head = engine::GameObject::Create("Head");
    head->transform()->SetParent(model->transform(), false);
    auto* bodyRenderer = body->AddComponent<engine::MeshRenderer>();
    auto* headRenderer = head->AddComponent<engine::MeshRenderer>();
    auto skin = std::make_shared<engine::Material>("Skin");
    bodyRenderer->SetSharedMaterials({skin});
    headRenderer->SetSharedMaterials({skin});

    // Adding does not look for an existing entry: two calls turn [skin] into [skin, hologram,
    // hologram], three entries.
    town->AddHologramMaterial(model);
    town->AddHologramMaterial(model);
    ASSERT_EQ(bodyRenderer->sharedMaterials().size(), 3u);
    EXPECT_EQ(headRenderer->sharedMaterials().size(), 1u);
    // A second material of that name in between: only the last one goes.
    auto other = std::make_shared<engine::Material>("Other");
    auto list = bodyRenderer->sharedMaterials();
    // The list is now [skin, hologram, Other, hologram], so the two hologram entries are no longer
    // neighbours.
    list.insert(list.begin() + 2, other);
    bodyRenderer->SetSharedMaterials(list);
    // Removal searches from the end: the entry at index 3 goes, and [skin, hologram, Other]
    // remains.
    town->RemoveHologramMaterial(model);
    ASSERT_EQ(bodyRenderer->sharedMaterials().size(), 3u);
    EXPECT_EQ(bodyRenderer->sharedMaterials()[1], town->hologramMat);
    EXPECT_EQ(bodyRenderer->sharedMaterials()[2], other);
    // The first of these calls takes the remaining hologram entry; the second finds none and must
    // leave [skin, Other] unchanged.
    town->RemoveHologramMaterial(model);
    town->RemoveHologramMaterial(model);
    EXPECT_EQ(bodyRenderer->sharedMaterials(), (std::vector<std::shared_ptr<engine::Material>>{skin, other}));
    // A null model must be accepted without a crash; there is nothing to compare afterwards.
    town->AddHologramMaterial(nullptr);
}

// The point is returned through the last argument, and the result tells whether it lies on the
// mesh or is only the centre handed back.
TEST_F(TownFrameTest, RandomPointOnTheMeshOrTheCentreAfterThirtyTries) {
    glm::vec3 p;
    EXPECT_TRUE(GameTownSceneControl::RandomPoint({5, 0, 5}, 3, p));
    // A point may lie outside the radius, as the mesh is searched up to 1 further: 3 + 1 gives the
    // limit of 4, plus a rounding margin.
    EXPECT_LE(glm::length(p - glm::vec3(5, 0, 5)), 4.0f + 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
    // Far beyond radius plus 1 from the mesh: the centre comes back.
    const glm::vec3 far(0, 100, 0);
    EXPECT_FALSE(GameTownSceneControl::RandomPoint(far, 3, p));
    EXPECT_EQ(p, far);
    // The overload without a radius follows the same rule when it finds no mesh.
    EXPECT_FALSE(GameTownSceneControl::RandomPoint(far, p));
    EXPECT_EQ(p, far);
}

// Fills the town with dolls, timers, an open door and a hidden state, so that each part of the
// release has something to undo.
TEST_F(TownFrameTest, ReleaseRunsItsStepsInOrder) {
    Holder(sceneRoot->Find("PF_root/PF_Arena"), qv::HeadLookCameraType::Point)->m_Config->m_AudioID = 12;
    // The door opens when asked and stays open until told to close.
    engine::Animator* door = sceneRoot->Find("Other_root/Other_Door")->gameObject()->AddComponent<engine::Animator>();
    // Leaving DoorOpen needs the DoorClose parameter. Without a close request from the release the
    // animator would stay in the open state.
    door->SetRuntimeAnimatorController(engine::AnimatorController::FromJson("door", nlohmann::json::parse(R"({
        "parameters": {"DoorOpen": false, "DoorClose": false},
        "layers": [{"name": "Base", "defaultState": "Default",
            "states": [{"name": "Default", "length": 1, "loop": true}, {"name": "DoorOpen", "length": 100, "loop": true}],
            "transitions": [{"from": "Default", "to": "DoorOpen", "conditions": ["DoorOpen"]},
                            {"from": "DoorOpen", "to": "Default", "conditions": ["DoorClose"]}]}]})")));
    MakeTown();
    town->m_HomeDoorAnimator = door;
    town->CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, false, 100);
    town->CreateOtherPlayer("C012", 100, 12, "other", 3, 0, 3, false, true, 100);
    town->CreatePet("C013", 100, 12, 3, 0, 3, false);
    town->CreateNPC("C013", 100, 3, "", 100);
    town->OpenHomeDoor();
    Tick();
    Tick();
    // Release is only worth testing with the door truly open; the ticks before give the animator
    // time to take the transition.
    ASSERT_TRUE(door->GetCurrentAnimatorStateInfo(0).IsName("DoorOpen"));
    std::vector<std::string> listener;
    // Replaces the link with one that writes to record, which makes the hand-over of the listener
    // visible in the order check below.
    qv::RenderLinks::Get().followCameraModule = [this] { record.push_back("listener to the camera module"); };
    // Switches clicks and the bubble canvas off, so that the checks after the release show them
    // being restored.
    town->SetCanHideObjShowState(false, true, false);
    // Creating the dolls and opening the door may have left entries; only those of the release are
    // to be compared.
    record.clear();
    const size_t timersBefore = town->TimerCount();
    EXPECT_GT(timersBefore, 0u);

    town->Release();
    // The whole list is compared, so a missing, an extra or a swapped step fails: first the sound,
    // then the casters, then the listener.
    EXPECT_EQ(record, (std::vector<std::string>{"sound 1 235", "casters cleared", "listener to the camera module"}));
    EXPECT_EQ(town->PlayerCount(), 0u);
    EXPECT_EQ(town->PetCount(), 0u);
    EXPECT_EQ(town->NpcCount(), 0u);
    EXPECT_EQ(town->OwnMover(), nullptr);
    EXPECT_EQ(town->SoundHolderCount(), 0u);
    EXPECT_TRUE(town->CanClick);
    EXPECT_TRUE(qv::BubbleInfo::UICanvas3DShow());
    EXPECT_EQ(town->TimerCount(), 0u);
    EXPECT_EQ(town->DollCount(), 0u);
    // Released, not destroyed: the registry and the recognisers stay and it can be filled again.
    EXPECT_EQ(town->SceneObjCount(), 8u);
    EXPECT_NE(town->TapRecognizer(), nullptr);
    // The released town must still accept dolls, so a new player is created and counted from zero.
    town->CreateOtherPlayer("C012", 100, 14, "again", 3, 0, 3, false, false, 100);
    EXPECT_EQ(town->PlayerCount(), 1u);
}

}  // namespace
