// The home and guild controllers on the small town's ground: the home's hero, its shadow
// casters, the nearest tapped name and the shared exclusion list; the guild's local player,
// the wander timing, the farthest tapped name, the pass-through corner and drags.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "tests/scenes/TownFixture.h"
#include "widgets/BubbleInfo.h"

namespace {

using qv::GameGuildSceneControl;
using qv::GameHomeSceneControl;

// Builds the home or guild controller over the town scene of the base fixture and feeds it
// touches, frames and script-style calls. MakeHome and MakeGuild return a controller that has
// already ticked once, TapAt turns a screen point into a press and a release, and Above stacks
// colliders over the origin so that a tap at the centre has several hits to choose from. What the
// controllers do is read back from their callbacks, from the movers they own and from the record
// of shadow caster calls.
class HomeGuildTest : public qvtest::TownTest {
protected:
    glm::vec2 Centre() const { return {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f}; }
    // Press and release get a tick each, so the input is seen in both states, and the point stays
    // the same so that the touch does not become a drag.
    void TapAt(glm::vec2 p) {
        engine::Input::BeginTouch(0, p);
        Tick(0.02);
        engine::Input::EndTouch(0, p);
        Tick(0.02);
    }
    // The box is centred on the origin in x and z, so boxes made at different heights lie on one
    // vertical line and y alone decides their order.
    engine::GameObject* Above(const std::string& name, float y) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({0, y, 0});
        go->AddComponent<engine::BoxCollider>()->size = glm::vec3(1, 0.5f, 1);
        return go;
    }
    GameHomeSceneControl* MakeHome() {
        auto* go = engine::GameObject::Create("HomeCtrl");
        // The object stays inactive while the component is added and its roots are set, so the
        // roots are in place when the controller first becomes active.
        go->SetActive(false);
        auto* home = go->AddComponent<GameHomeSceneControl>();
        home->m_OwnHeroRoot = ownRoot;
        home->m_SceneObjsRoot = sceneRoot;
        go->SetActive(true);
        Tick(0.25);
        return home;
    }
    GameGuildSceneControl* MakeGuild() {
        auto* go = engine::GameObject::Create("GuildCtrl");
        // Same order as in MakeHome: the root has to be set before activation.
        go->SetActive(false);
        auto* guild = go->AddComponent<GameGuildSceneControl>();
        guild->m_OtherHeroRoot = otherRoot;
        go->SetActive(true);
        Tick(0.25);
        return guild;
    }
};

TEST_F(HomeGuildTest, TheHomeHeroStandsAtTheRootAndCastsTheShadowOnceLoaded) {
    ownRoot->SetPosition({3, 0, 3});
    GameHomeSceneControl* home = MakeHome();
    EXPECT_EQ(GameHomeSceneControl::GetInst(), home);
    // The position passed in is not used for the home hero: it stands at the (3, 0, 3) of its
    // root, not at (20, 0, 20).
    home->CreateHomePlayer("C012", 100, 7, "me", glm::vec3(20, 0, 20));
    ASSERT_NE(home->OwnMover(), nullptr);
    EXPECT_EQ(home->OwnMover()->PlayerID, 7);
    EXPECT_EQ(home->OwnMover()->gameObject()->name(), "OwnPlayer_doll");
    EXPECT_EQ(home->OwnMover()->transform()->position(), glm::vec3(3, 0, 3));
    // The caster is the loaded model, so nothing may be recorded before the load ends.
    EXPECT_TRUE(record.empty());
    ASSERT_TRUE(LoadedWithin(home->OwnMover()->PlayerDoll()));
    const std::string model = home->OwnMover()->PlayerDoll()->ModelObj()->name();
    EXPECT_EQ(record, (std::vector<std::string>{"caster " + model}));

    // A second hero: the casters go and the first hero with them; the new one casts once loaded.
    record.clear();
    engine::GameObject* first = home->OwnMover()->gameObject();
    home->CreateHomePlayer("C013", 100, 7, "me", glm::vec3(0));
    // The old casters are cleared inside the call, while the new one follows only after its load.
    // That makes two records in the end, the clear and the caster.
    EXPECT_EQ(record, (std::vector<std::string>{"casters cleared"}));
    ASSERT_TRUE(LoadedWithin(home->OwnMover()->PlayerDoll()));
    Tick();
    EXPECT_NE(home->OwnMover()->gameObject(), first);
    EXPECT_EQ(record.size(), 2u);
    record.clear();
    // With a loaded hero the reset does both steps at once, the clear first; the other order would
    // drop the caster just added.
    home->ResetModelShadowCaster();
    EXPECT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0], "casters cleared");

    // The first flag is the state to show, the second tells whether the hero's model follows it.
    // With the second clear, the 3D canvas is hidden and the hero stays visible.
    home->SetCanHideObjShowState(false, false);
    EXPECT_TRUE(home->OwnMover()->PlayerDoll()->ModelObj()->activeSelf());
    EXPECT_FALSE(qv::BubbleInfo::UICanvas3DShow());
    home->SetCanHideObjShowState(false, true);
    EXPECT_FALSE(home->OwnMover()->PlayerDoll()->ModelObj()->activeSelf());
    home->SetCanHideObjShowState(true, true);
    EXPECT_TRUE(home->OwnMover()->PlayerDoll()->ModelObj()->activeSelf());

    home->ReleaseObj();
    Tick();
    home->ReleaseObj();  // gone: nothing
    engine::Object::Destroy(home->gameObject());
    Tick();
    EXPECT_EQ(GameHomeSceneControl::GetInst(), nullptr);
}

TEST_F(HomeGuildTest, HomeTapsNameTheNearestAndExclusionsAreKeptOnce) {
    GameHomeSceneControl* home = MakeHome();
    std::vector<std::string> names;
    home->GetClickObjFun = [&](std::string n) { names.push_back(n); };
    // Both boxes are hit by the tap at the centre. The higher one, at 3, is nearer to the camera
    // than the one at 1 and gives the name.
    Above("Sofa", 3);
    Above("Rug", 1);
    TapAt(Centre());
    EXPECT_EQ(names, (std::vector<std::string>{"Sofa"}));
    EXPECT_EQ(home->ClickObjParam, "Sofa");
    // An empty array from the scripts reports the previous name.
    home->OnClickObjFunc({});
    EXPECT_EQ(names.back(), "Sofa");

    home->AddExcludeOnUGUIModuleList("JoystickCanvas");
    home->AddExcludeOnUGUIModuleList("JoystickCanvas");
    EXPECT_TRUE(engine::GestureKit::IsExcludedUIModule("JoystickCanvas"));
    // A name added while the controller is disabled is dropped, not queued for later, whereas one
    // added before survives being disabled and enabled again.
    home->gameObject()->SetActive(false);
    home->AddExcludeOnUGUIModuleList("WhileDisabled");  // no recogniser: nothing
    home->gameObject()->SetActive(true);
    EXPECT_TRUE(engine::GestureKit::IsExcludedUIModule("JoystickCanvas"));
    EXPECT_FALSE(engine::GestureKit::IsExcludedUIModule("WhileDisabled"));
}

TEST_F(HomeGuildTest, TheGuildsLocalPlayerHasTheJoystickAndNoWander) {
    GameGuildSceneControl* guild = MakeGuild();
    // The last argument makes this the local player, which is steered by the joystick and so gets
    // no wander timer. The 120 arrives as the doll's HPOffsetY.
    guild->CreateOtherPlayer("C012", 100, 5, "me", glm::vec3(2, 0, 2), true, 120, true);
    qv::PlayerMoveController* me = guild->PlayerMover(5);
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->IsJoyStickMode);
    EXPECT_TRUE(me->IsOwnPlayer());
    EXPECT_FALSE(guild->HasWanderTimer(5));
    EXPECT_NEAR(me->transform()->eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(me->PlayerDoll()->HPOffsetY, 120);
    EXPECT_EQ(me->MoveSpeed(), guild->PlayerMoveSpeed);
    // Replaced: a new doll under the same id.
    engine::GameObject* old = me->gameObject();
    // An id already in use is replaced, not kept: the count stays at 1 but the object differs.
    guild->CreateOtherPlayer("C013", 100, 5, "me", glm::vec3(2, 0, 2), false, 100, true);
    Tick();
    EXPECT_NE(guild->PlayerMover(5)->gameObject(), old);
    EXPECT_EQ(guild->PlayerCount(), 1u);
}

TEST_F(HomeGuildTest, GuildWanderComesAfterOneToTenSecondsThenEveryFiveToTen) {
    GameGuildSceneControl* guild = MakeGuild();
    guild->SetSceneObjPos(1, sceneRoot->Find("PF_root/PF_Arena"));
    guild->SetSceneObjPos(1, sceneRoot->Find("PF_root/PF_Statue"));  // the first stays
    glm::vec3 p;
    EXPECT_TRUE(guild->GetSceneObjPos(1, p));
    EXPECT_EQ(p, glm::vec3(10, 0, 10));
    // p still holds (10, 0, 10) from the lookup before, so the zero checked next shows that a
    // failed lookup overwrites its output.
    EXPECT_FALSE(guild->GetSceneObjPos(2, p));
    EXPECT_EQ(p, glm::vec3(0));
    guild->PlayerMoveSpeed = 0.001f;
    // The wander times are random; fixed seeds make a run repeatable, and four of them sample more
    // of the range.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        // Taken before the player is created, because the first delay is measured from creation
        // and the loading time counts towards it.
        const double t0 = engine::Time::time;
        guild->CreateOtherPlayer("C012", 100, 9, "walker", glm::vec3(0), true, 100, false);
        qv::PlayerMoveController* mover = guild->PlayerMover(9);
        ASSERT_TRUE(LoadedWithin(mover->PlayerDoll(), 300));
        engine::NavMeshAgent* agent = mover->PlayerDoll()->NavAgent();
        // Too slow to arrive, so the destination changes only when the wander orders a walk.
        std::vector<float> starts;
        glm::vec3 last = agent->destination();
        // The first walk comes within 10 s and the next within 10 s more, so 30 s leave room for
        // the two starts needed below.
        while (engine::Time::time - t0 < 30) {
            Tick(0.1);
            const glm::vec3 d = agent->destination();
            if (glm::length(d - last) > 1e-3f) starts.push_back(static_cast<float>(engine::Time::time - t0));
            last = d;
        }
        ASSERT_GE(starts.size(), 2u);
        // A start is noticed only at the end of a 0.1 s tick, so both limits get a margin of 0.15
        // s.
        EXPECT_GE(starts[0], 1.0f - 0.15f);
        EXPECT_LE(starts[0], 10.0f + 0.15f);
        const float every = starts[1] - starts[0];
        EXPECT_GE(every, 5.0f - 0.15f);
        EXPECT_LE(every, 10.0f + 0.15f);
        // Removing the player has to drop its wander timer too, or the next seed would begin with
        // a timer left under the same id.
        guild->RemoveOnePlayer(9);
        EXPECT_FALSE(guild->HasWanderTimer(9));
    }
}

TEST_F(HomeGuildTest, GuildTapsNameTheFarthestHitAndPassThroughTheJoystickCorner) {
    GameGuildSceneControl* guild = MakeGuild();
    std::vector<std::string> names;
    guild->GetClickObjFun = [&](std::string n) { names.push_back(n); };
    Above("Wall", 3);
    // The ray meets the wall at height 3 and then the ground; unlike the home, the guild reports
    // the last of them.
    TapAt(Centre());
    EXPECT_EQ(names, (std::vector<std::string>{"Floor"}));

    auto* canvasObj = engine::GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    canvasObj->AddComponent<engine::GraphicRaycaster>();
    auto* img = engine::GameObject::Create("JoystickBg");
    auto* rt = engine::RectTransform::Ensure(img);
    rt->SetParent(canvasObj->transform(), false);
    // Both anchors and the pivot sit in the lower left corner, so the size delta is the full size
    // and the image covers the whole screen. Without the pass-through corner it would block taps
    // everywhere.
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetPivot(glm::vec2(0.0f));
    rt->SetSizeDelta({static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)});
    rt->SetAnchoredPosition({0, 0});
    img->AddComponent<engine::Image>();
    // The box covers the whole ground, so every tap below hits something.
    auto* cover = Above("Cover", 0.5f);
    cover->GetComponent<engine::BoxCollider>()->size = glm::vec3(60, 0.2f, 60);
    struct Case {
        const char* name;
        // wFrac is the width of the corner, x and y the tap point, all as fractions of the screen.
        float wFrac, x, y;
        bool handled;
    };
    // The corner is 0.8 high throughout and the taps are at 0.5, so the width decides: 0.3 lies
    // within 0.4, 0.5 does not, and 0.5 lies within 0.6.
    const Case cases[] = {
        {"30 % by 50 %", 0.4f, 0.3f, 0.5f, true},
        {"50 % of the width", 0.4f, 0.5f, 0.5f, false},
        {"50 % once the corner is 60 % wide", 0.6f, 0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guild->SetJoyStickUIPenetrateArea(c.wFrac, 0.8f);
        names.clear();
        Tick(0.25);
        TapAt({c.x * engine::Screen::width, c.y * engine::Screen::height});
        EXPECT_EQ(!names.empty(), c.handled);
    }
}

TEST_F(HomeGuildTest, GuildDragsReportTheStartBeyondTheThreshold) {
    GameGuildSceneControl* guild = MakeGuild();
    std::vector<glm::vec2> drags;
    guild->SetPanLeftCallbackFunc([&](glm::vec2 p) { drags.push_back(p); });
    const glm::vec2 start(300, 300);
    engine::Input::BeginTouch(0, start);
    // The press needs its own tick before the first move, so that the drag is measured from the
    // start point.
    Tick();
    engine::Input::MoveTouch(0, start + glm::vec2(1, 0));  // exactly the threshold
    Tick();
    EXPECT_TRUE(drags.empty());
    engine::Input::MoveTouch(0, start + glm::vec2(3, 0));
    Tick();
    engine::Input::MoveTouch(0, start + glm::vec2(6, 0));
    Tick();
    // The moves to 3 and 6 pixels each give one report, and both carry the point where the touch
    // began, not where it is now.
    EXPECT_EQ(drags, (std::vector<glm::vec2>{start, start}));
    engine::Input::EndTouch(0, start + glm::vec2(6, 0));
    Tick();
    engine::Object::Destroy(guild->gameObject());
    Tick();
    EXPECT_EQ(GameGuildSceneControl::GetInst(), nullptr);
}

}  // namespace
