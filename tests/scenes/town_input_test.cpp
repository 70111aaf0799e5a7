// Taps, drags and zoom pans in the town with touches injected into the gesture kit: the
// classification of what a tap hits (real colliders under a camera looking straight down),
// the delayed actions of function points, the throttle, the joystick pass-through, the drag
// threshold and the zoom of a pan on the right of the screen.
#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/HeadLookCamera.h"
#include "tests/scenes/TownFixture.h"

namespace {

using qv::GameTownSceneControl;
using qv::HeadLookCameraType;

// One reported hit. The comparison covers type, id and name, so whole lists of hits can be checked
// at once, order included.
struct Click {
    int type;
    int id;
    std::string name;
    bool operator==(const Click&) const = default;
};

// Lets gtest print a readable hit on failure. It must stay in the namespace of Click, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Click& c) {
    return os << "{" << c.type << ", " << c.id << ", " << c.name << "}";
}

// Makes a town with an own player and records what the click callbacks deliver: clicks for the
// objects hit, done for the end of a tap, delayed for the later actions.
class TownInputTest : public qvtest::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        MakeTown();
        // The own player gets id 1, which later tells its pet from others. It stands at (20, 20),
        // away from the boxes at the origin.
        town->CreateOwnPlayer("C012", 100, 1, "me", 20, 0, 20, false, false, 100);
        town->SetClickObjCallbackLuaFunc(
            {},
            [this](engine::lua::LuaTable, int32_t type, glm::vec3, engine::GameObject* obj, int32_t id) {
                // A hit may come without an object, so the name falls back to a marker instead of
                // reading through null.
                clicks.push_back({type, id, obj ? obj->name() : "<none>"});
            },
            [this](engine::lua::LuaTable) { ++done; }, nullptr, nullptr,
            [this](engine::lua::LuaTable, int32_t type, engine::GameObject* obj, int32_t id) {
                delayed.push_back({type, id, obj ? obj->name() : "<none>"});
            });
        // Moves time past the tap throttle, so that the first tap of a test is accepted.
        Tick(0.25);
    }
    // A box straight below the camera, above the floor.
    engine::GameObject* Above(const std::string& name, float y) {
        // The camera looks down, so a larger y means nearer to it and earlier in the list of hits.
        // Boxes are half a unit high; those at 1 and 3 do not touch.
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({0, y, 0});
        go->AddComponent<engine::BoxCollider>()->size = glm::vec3(1, 0.5f, 1);
        made.push_back(go);
        return go;
    }
    glm::vec2 Centre() const { return {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f}; }
    // Puts a finger down and lifts it at the same spot with a frame after each step, 0.04 s in
    // total.
    void TapAt(glm::vec2 p) {
        engine::Input::BeginTouch(0, p);
        Tick(0.02);
        engine::Input::EndTouch(0, p);
        Tick(0.02);
    }
    void Clear() {
        // Destroys at once, so the colliders of the last case cannot be hit in the next one.
        for (auto* go : made) engine::Object::DestroyImmediate(go);
        made.clear();
        clicks.clear();
        delayed.clear();
        done = 0;
        // Also waits out the throttle, since the next case taps right away.
        Tick(0.25);
    }
    std::vector<Click> clicks, delayed;
    std::vector<engine::GameObject*> made;
    int done = 0;
};

// Each case stacks objects at the screen centre and lists the expected hits from the nearest down.
// The floor lies under them and ends each list.
TEST_F(TownInputTest, ClassificationOfTappedObjects) {
    const Click floor{1, -3, "Floor"};
    // The box carries a DollControl, so it is classified by its name: a kind, an id and a suffix,
    // separated by underscores. Names that do not parse fall back to type 4 with id -2.
    auto doll = [this](const std::string& name, float y) {
        Above(name, y)->AddComponent<qv::DollControl>();
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<Click> clicks;
    };
    // For holders the id follows from the object's name: PF_Arena gives 4, while Fountain is no
    // scene object and gives -1. For pets the own player's id decides: Pet_1 is type 5, Pet_7 is
    // type 7.
    const Case cases[] = {
        {"a block tag in any case is skipped",
         [&] {
             // The tag mixes upper and lower case. The wall is nearer than Low, yet it neither
             // appears in the list nor hides what lies below it.
             Above("Wall", 3)->SetTag("Big_BLOCK");
             Above("Low", 1);
         },
         {{1, -3, "Low"}, floor}},
        {"a Point holder named after a scene object",
         [&] { Holder(Above("PF_Arena", 2)->transform(), HeadLookCameraType::Point); },
         {{2, 4, "PF_Arena"}, floor}},
        {"an Area holder with another name",
         [&] { Holder(Above("Fountain", 2)->transform(), HeadLookCameraType::Area); },
         {{3, -1, "Fountain"}, floor}},
        {"a holder of another type", [&] { Holder(Above("AF_Island", 2)->transform(), HeadLookCameraType::Player); },
         {{0, 18, "AF_Island"}, floor}},
        {"another player", [&] { doll("OtherPlayer_12_doll", 2); }, {{6, 12, "OtherPlayer_12_doll"}, floor}},
        {"the own pet", [&] { doll("Pet_1_doll", 2); }, {{5, 1, "Pet_1_doll"}, floor}},
        {"another pet", [&] { doll("Pet_7_doll", 2); }, {{7, 7, "Pet_7_doll"}, floor}},
        {"a character", [&] { doll("Npc_3_doll", 2); }, {{0, 3, "Npc_3_doll"}, floor}},
        {"the own player", [&] { doll("OwnPlayer_doll", 2); }, {{4, -2, "OwnPlayer_doll"}, floor}},
        {"a malformed id", [&] { doll("OtherPlayer_x1_doll", 2); }, {{4, -2, "OtherPlayer_x1_doll"}, floor}},
        {"an overlong id", [&] { doll("OtherPlayer_99999999999_doll", 2); },
         {{4, -2, "OtherPlayer_99999999999_doll"}, floor}},
        {"four parts", [&] { doll("OtherPlayer_12_a_doll", 2); }, {{4, -2, "OtherPlayer_12_a_doll"}, floor}},
        {"a plain object on the Character layer is not reported",
         [&] { Above("Crowd", 2)->SetLayer(engine::LayerMask::NameToLayer("Character")); },
         {floor}},
        {"nearest first",
         [&] {
             // The pet at height 4 is created first and is also nearer than the arena at 2; the
             // list has to follow the distance.
             doll("Pet_7_doll", 4);
             Holder(Above("PF_Arena", 2)->transform(), HeadLookCameraType::Point);
         },
         {{7, 7, "Pet_7_doll"}, {2, 4, "PF_Arena"}, floor}},
    };
    // NameToLayer gives -1 for an unknown layer; without the layer the crowd case would prove
    // nothing.
    ASSERT_GE(engine::LayerMask::NameToLayer("Character"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        c.make();
        TapAt(Centre());
        EXPECT_EQ(clicks, c.clicks);
        // The closing callback comes once for a tap, however many objects were hit.
        EXPECT_EQ(done, 1);
    }
}

// The text must be a whole number that fits 32 bits, with an optional sign and nothing before or
// after it.
TEST_F(TownInputTest, ParsingIds) {
    struct Case {
        const char* text;
        bool ok;
        int32_t id;
    };
    // 2147483647 is the largest value accepted, and one more fails. Twelve characters are refused
    // even when the value is 1, while the eleven of -2147483648 pass.
    const Case cases[] = {{"12", true, 12},          {"-4", true, -4},          {"+5", true, 5},
                          {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
                          {"", false, 0},            {"1x", false, 0},          {" 1", false, 0},
                          {"000000000001", false, 0}, {"+", false, 0},          {"1.5", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t id = 0;
        EXPECT_EQ(GameTownSceneControl::ParseId(c.text, id), c.ok);
        // On failure only the result is checked; the test makes no claim about the id.
        if (c.ok) {
            EXPECT_EQ(id, c.id);
        }
    }
}

// The tap itself is reported at once; the second callback follows after the holder's
// m_ActionTimeDelay, or not at all when that is negative.
TEST_F(TownInputTest, DelayedActionsOfFunctionPoints) {
    struct Case {
        const char* name;
        float delay;
        std::vector<Click> delayed;
    };
    const Case cases[] = {
        {"zero runs on the next tick", 0, {{2, 4, "PF_Arena"}}},
        {"half a second", 0.5f, {{2, 4, "PF_Arena"}}},
        {"negative: none", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Holder(Above("PF_Arena", 2)->transform(), HeadLookCameraType::Point)->m_Config->m_ActionTimeDelay = c.delay;
        engine::Input::BeginTouch(0, Centre());
        Tick(0.02);
        engine::Input::EndTouch(0, Centre());
        // A tiny step recognises the tap but leaves a zero delay for the next tick, so delayed
        // must still be empty in each case.
        Tick(0.0001);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(delayed.empty());
        // About 0.2 s have passed after these two ticks, short of the 0.5 s delay, so nothing may
        // have run yet.
        if (c.delay > 0.3f) {
            for (int i = 0; i < 2; ++i) Tick(0.1);
            EXPECT_TRUE(delayed.empty());
        }
        // Another second covers the longest delay, and also shows that a negative one stays
        // without effect.
        for (int i = 0; i < 10; ++i) Tick(0.1);
        EXPECT_EQ(delayed, c.delayed);
    }
}

// The count in done shows which taps got through: it rises by one for an accepted tap and stays
// the same for a refused one.
TEST_F(TownInputTest, TapsAreThrottledAndRefusedWhileSwitchedOff) {
    TapAt(Centre());
    EXPECT_EQ(done, 1);
    // 0.06 s of waiting plus the 0.04 s of the next tap is too short for the throttle; the 0.25 s
    // used elsewhere is enough.
    Tick(0.06);
    TapAt(Centre());  // 0.1 s after the first
    EXPECT_EQ(done, 1);
    Tick(0.25);
    // The throttle has run out by now, so only the switch can be the reason that the next tap is
    // refused.
    town->SetOwnPlayerCanClick(false);
    TapAt(Centre());
    EXPECT_EQ(done, 1);
    town->CanClick = true;
    Tick(0.25);
    TapAt(Centre());
    EXPECT_EQ(done, 2);

    // Over a plain interface image: in the joystick corner it reaches the scene.
    auto* canvasObj = engine::GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    // The raycaster is what lets a touch hit the image; without it the canvas would not stand in
    // the way of a tap.
    canvasObj->AddComponent<engine::GraphicRaycaster>();
    auto* img = engine::GameObject::Create("JoystickBg");
    auto* rt = engine::RectTransform::Ensure(img);
    rt->SetParent(canvasObj->transform(), false);
    // Anchors and pivot in the lower left corner with the screen's size make the image cover the
    // whole screen, so both taps below land on it.
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetPivot(glm::vec2(0.0f));
    rt->SetSizeDelta({static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)});
    rt->SetAnchoredPosition({0, 0});
    img->AddComponent<engine::Image>();
    Tick(0.25);
    // At 0.3 of the width the tap lies inside the joystick area and passes through the image; the
    // one at 0.5 is stopped by it.
    TapAt({0.3f * engine::Screen::width, 0.5f * engine::Screen::height});
    EXPECT_EQ(done, 3);
    Tick(0.25);
    TapAt({0.5f * engine::Screen::width, 0.5f * engine::Screen::height});
    EXPECT_EQ(done, 3);
    // Widens the area to 0.6 of the width and 0.8 of the height, so the same tap at (0.5, 0.5) now
    // falls inside and counts.
    town->SetJoyStickUIPenetrateArea(0.6f, 0.8f);
    Tick(0.25);
    TapAt({0.5f * engine::Screen::width, 0.5f * engine::Screen::height});
    EXPECT_EQ(done, 4);
}

// The callback gets the point where the touch began, not the current one, and only after the
// finger has moved further than the first value given to SetPanCheckMoveValue.
TEST_F(TownInputTest, DragsReportTheirStartBeyondTheThreshold) {
    std::vector<glm::vec2> drags;
    town->SetPanLeftCallbackFunc([&](glm::vec2 p) { drags.push_back(p); });
    town->SetPanCheckMoveValue(10, 0.5f);
    const glm::vec2 start(200, 200);
    engine::Input::BeginTouch(0, start);
    Tick();
    engine::Input::MoveTouch(0, start + glm::vec2(10, 0));  // exactly the threshold
    Tick();
    EXPECT_TRUE(drags.empty());
    EXPECT_FALSE(town->Dragging());
    // 12 is beyond the 10 allowed, so the drag begins; the move to 20 reports again.
    engine::Input::MoveTouch(0, start + glm::vec2(12, 0));
    Tick();
    engine::Input::MoveTouch(0, start + glm::vec2(20, 0));
    Tick();
    // Two reports for two moves, both with the starting point.
    EXPECT_EQ(drags, (std::vector<glm::vec2>{start, start}));
    EXPECT_TRUE(town->Dragging());
    // While dragging taps are ignored; the end of the touch ends the drag.
    engine::Input::EndTouch(0, start + glm::vec2(20, 0));
    Tick();
    EXPECT_FALSE(town->Dragging());
}

// Steps one touch through drag, pan start and a measured move, once on each side of the 40 % line.
TEST_F(TownInputTest, AnUpwardPanOnTheRightZooms) {
    const float zoomScale = town->HeadLook()->m_ZoomScale;
    struct Case {
        const char* name;
        float x;
        float expectedOffset;
    };
    // Moving 30 up on the right counts as -30 towards the zoom; on the left the distance must not
    // change.
    const Case cases[] = {{"right of 40 %", 0.8f, -30}, {"left 40 %", 0.3f, 0}};
    // Half a centimetre in pixels, plus 5 to be clearly past the limit on any screen density.
    const float panStart = engine::GestureKit::screenPixelsPerCm() * 0.5f + 5;  // past the pan's minimum
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 start(c.x * engine::Screen::width, 0.2f * engine::Screen::height);
        engine::Input::BeginTouch(0, start);
        Tick();
        engine::Input::MoveTouch(0, start + glm::vec2(0, 2));  // a drag for the touch pad, not yet a pan
        Tick();
        engine::Input::MoveTouch(0, start + glm::vec2(0, panStart));
        Tick();
        // Set after the pan has begun, so that the earlier moves do not count and only the next 30
        // pixels are measured.
        qv::HeadLookCamera::Patch_DistancePect = 50;
        engine::Input::MoveTouch(0, start + glm::vec2(0, panStart + 30));  // 30 upward in one report
        Tick();
        // With a zoom scale of 0.1, for example, the right side would give 50 - 3 = 47 and the
        // left side would stay at 50.
        EXPECT_NEAR(qv::HeadLookCamera::Patch_DistancePect, 50 + zoomScale * c.expectedOffset, 1e-4f);
        // Ends at the last position, so that lifting the finger adds no movement before the next
        // case.
        engine::Input::EndTouch(0, start + glm::vec2(0, panStart + 30));
        Tick(0.25);
    }
}

}  // namespace
