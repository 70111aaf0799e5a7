// The tutorial pointer (fit, arrow sides, searches and their time-outs, waits, forwarded and any
// clicks, copies), the yaw-only look, and the navigation arrow trail over a small baked
// corridor, all with their script functions from a real script state.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cinematics/TutorialHelper.h"
#include "cinematics/TutorialLinks.h"
#include "cinematics/TutorialNav.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "ui/EventForward.h"
#include "ui/HollowOutMask.h"

namespace qvtest {
namespace {

using qv::ElementSide;
using qv::TutorialHelper;

// Drives the tutorial helper, the yaw-only look component and the arrow trail through the test
// engine and compares what they leave behind: positions, sizes, logs and recorded script calls.
// The first fixture builds a canvas by hand, wires the helper's fields to it and records callbacks
// in a Lua table that Calls reads and empties, so a check sees just what is new. The trail fixture
// replaces pool loading with a queue: a request waits in pending until Deliver runs its callback.
// Links, pool request and path source outlive a test, so tear-down resets them.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Stands in for a real button: it counts the clicks that reach it, so a test can tell a click
// passed on to the button from the script callback that goes with it.
class ClickTaker : public engine::Component, public engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "ClickTaker"; }
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

class TutorialTest : public EngineTest {
protected:
    // The helper's layer hangs under the canvas, so a target placed elsewhere on that canvas
    // shares its root. Canvas and layer both sit at the origin, which makes local positions under
    // one directly comparable with local positions under the other.
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        canvas = engine::GameObject::Create("Canvas");
        engine::RectTransform::Ensure(canvas)->SetSizeDelta({1000, 600});
        engine::GameObject* layer = Rect("Layer", canvas, {0, 0}, {1000, 600});
        helper = layer->AddComponent<TutorialHelper>();
        helper->m_transProxy = engine::RectTransform::Ensure(Rect("Proxy", layer, {0, 0}, {10, 10}));
        helper->m_transBlock = engine::RectTransform::Ensure(Rect("Block", layer, {0, 0}, {10, 10}));
        engine::GameObject* maskObject = Rect("Mask", layer, {0, 0}, {1000, 600});
        helper->m_hollowMask = maskObject->AddComponent<qv::HollowOutMask>();
        helper->m_arrowParent = Rect("Arrow", layer, {0, 0}, {20, 20})->transform();
        helper->m_forward = Rect("Forward", layer, {0, 0}, {1000, 600})->AddComponent<qv::EventForward>();
        scripts.Push("helper", helper);
        // The recorder tells a call without arguments from a call with an object: select('#') is 0
        // in the first case and 'none' is stored, otherwise the first argument's name is. A nil
        // that is passed explicitly counts as one argument, so the name lookup would raise an
        // error and the call could not pass for 'none'.
        Run("calls = {}; function record(...) calls[#calls + 1] = select('#', ...) == 0 and 'none' or tostring((...).name) end");
    }
    void TearDown() override {
        // The search test stores a lambda here that refers to one of its local variables, so a
        // link left in place would dangle in the next test.
        qv::TutorialLinks::Get() = qv::TutorialLinks();
        scripts.Close();
        EngineTest::TearDown();
    }
    // The rect is parented before it is sized and placed, so `at` is an offset in the parent's
    // space. With a null parent the object stays a root of its own.
    static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 at, glm::vec2 size) {
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* rect = engine::RectTransform::Ensure(object);
        if (parent) rect->SetParent(parent->transform(), false);
        rect->SetSizeDelta(size);
        rect->SetLocalPosition({at.x, at.y, 0});
        return object;
    }
    // A script error is a fatal failure, but ASSERT_TRUE returns from this function alone; the
    // calling test carries on with its next line.
    void Run(const std::string& code) { ASSERT_TRUE(scripts.Run(code)) << code; }
    // Joins the entries with commas in call order. Two calls would read "none,none", so a
    // comparison with "none" also proves that there was exactly one call since the last reading,
    // and an empty string proves that there was none.
    std::string Calls() {
        lua_State* L = scripts.state->L();
        lua_getglobal(L, "calls");
        std::string out;
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out += (out.empty() ? "" : ",") + std::string(lua_tostring(L, -1));
            // Popping the entry brings the table back to index -1, where the next lua_rawgeti
            // expects it.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        Run("calls = {}");
        return out;
    }

    BoundScripts scripts;
    engine::GameObject* canvas = nullptr;
    TutorialHelper* helper = nullptr;
};

TEST_F(TutorialTest, TheArrowStandsOnItsSideOfTheProxy) {
    helper->m_transProxy->SetSizeDelta({200, 100});
    helper->m_transProxy->SetLocalPosition({10, 20, 0});
    struct Case {
        int side;
        glm::vec3 at;
    };
    // The proxy's half size is 100 by 50, and the arrow stands 35 beyond it sideways and 25 beyond
    // it up or down. Side 1 thus gives x = 10 + 100 + 35 = 145 and y = 20 + 50 + 25 = 95. Sides 0
    // to 7 run clockwise from the top, and 9 puts the arrow on the proxy's centre.
    const Case cases[] = {{0, {10, 95, 0}},    {1, {145, 95, 0}},   {2, {145, 20, 0}}, {3, {145, -55, 0}},
                          {4, {10, -55, 0}},   {5, {-125, -55, 0}}, {6, {-125, 20, 0}}, {7, {-125, 95, 0}},
                          {9, {10, 20, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Run("helper:ArrowFollow(" + std::to_string(c.side) + ")");
        ExpectVec(helper->m_arrowParent->localPosition(), c.at);
        EXPECT_TRUE(helper->IsFollowing());
    }
    // The last case left the arrow at (10, 20), so the zero position shows that a release also
    // moves the arrow back and does not merely stop the following.
    helper->ReleaseFollow();
    ExpectVec(helper->m_arrowParent->localPosition(), {0, 0, 0});
    EXPECT_FALSE(helper->IsFollowing());
    // Without a proxy the arrow is released instead.
    helper->m_transProxy = nullptr;
    helper->ArrowFollow(ElementSide::Right);
    EXPECT_FALSE(helper->IsFollowing());
}

TEST_F(TutorialTest, ATargetUnderTheSameRootIsCoveredByProxyBlockAndHoleAndRefitEachSecond) {
    engine::GameObject* button = Rect("Button", canvas, {100, -50}, {80, 40});
    helper->SetTarget(engine::RectTransform::Ensure(button), true);
    EXPECT_TRUE(helper->IsSameRoot());
    for (engine::RectTransform* rect : {helper->m_transProxy.get(), helper->m_transBlock.get()}) {
        ExpectVec(rect->localPosition(), {100, -50, 0});
        EXPECT_NEAR(rect->rect().width, 80, 1e-3f);
        EXPECT_NEAR(rect->rect().height, 40, 1e-3f);
    }
    // The flag follows the second argument of SetTarget: true here, false in the test with the
    // other root.
    EXPECT_TRUE(helper->m_hollowMask->IsHollowEvent);
    EXPECT_GT(helper->m_hollowMask->HoleMax().x, helper->m_hollowMask->HoleMin().x);

    // Following refits the position every frame; the size waits for the one-second refit.
    helper->ArrowFollow(ElementSide::Bottom);
    button->transform()->SetLocalPosition({200, 0, 0});
    engine::RectTransform::Ensure(button)->SetSizeDelta({60, 30});
    Tick();
    ExpectVec(helper->m_transProxy->localPosition(), {200, 0, 0});
    EXPECT_NEAR(helper->m_transProxy->rect().width, 80, 1e-3f);
    // The proxy still has its old height of 40, so its lower edge is at -20 and the arrow sits 25
    // below that, at -45. Had the new height of 30 been taken over already, it would be at -40.
    ExpectVec(helper->m_arrowParent->localPosition(), {200, -20 - 25, 0});
    TickFrames(60);
    EXPECT_NEAR(helper->m_transProxy->rect().width, 60, 1e-3f);
    // A null target does not clear the current one; the button stays the target.
    helper->SetTarget(nullptr, false);
    EXPECT_EQ(helper->Target(), engine::RectTransform::Ensure(button));
}

TEST_F(TutorialTest, ATargetUnderAnotherRootIsProjectedThroughTheCamerasAndTheBlockStays) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main");
    // Camera::main() finds the camera through this tag, both for the helper's projection and for
    // the test's own.
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->SetPosition({0, 0, -10});
    engine::GameObject* other = engine::GameObject::Create("WorldCanvas");
    engine::RectTransform::Ensure(other);
    engine::GameObject* sign = Rect("Sign", other, {1, 0.5f}, {2, 1});
    // An arbitrary position that no fit would produce, so any move of the block would show below.
    helper->m_transBlock->SetLocalPosition({7, 7, 0});
    helper->SetTarget(engine::RectTransform::Ensure(sign), false);
    EXPECT_FALSE(helper->IsSameRoot());
    ExpectVec(helper->m_transBlock->localPosition(), {7, 7, 0});
    // Both corners of the sign land on the screen; the proxy spans the two projected points.
    engine::Camera* main = engine::Camera::main();
    auto* s = engine::RectTransform::Ensure(sign);
    const glm::vec3 lo = main->WorldToScreenPoint(s->TransformPoint({s->rect().xMin(), s->rect().yMin(), 0}));
    const glm::vec3 hi = main->WorldToScreenPoint(s->TransformPoint({s->rect().xMax(), s->rect().yMax(), 0}));
    EXPECT_GT(hi.x, lo.x);
    EXPECT_GT(helper->m_transProxy->rect().height, 0.0f);
    // The sign is 2 by 1 and lies flat in front of a camera that looks straight along z. All its
    // corners have the same depth, so perspective scales width and height alike and the ratio of 2
    // survives the projection.
    EXPECT_NEAR(helper->m_transProxy->rect().width / helper->m_transProxy->rect().height, 2.0f, 0.05f);
    EXPECT_FALSE(helper->m_hollowMask->IsHollowEvent);
}

// Frames of 0.03 s: each poll's wait of 0.025 s ends on the frame after it began.
TEST_F(TutorialTest, ASearchTimesOutInPollsAndFindsObjectsOnceActive) {
    constexpr double kFrame = 0.03;
    // The report comes one frame after the decrement that uses up the time: 0.05 takes two
    // decrements of 0.025, so the call is due on the third frame.
    Run("helper.FindAction = record; helper:FindGameObject('Nowhere', 0, 0.05, false)");
    TickFrames(2, kFrame);
    EXPECT_EQ(Calls(), "");
    Tick(kFrame);
    EXPECT_EQ(Calls(), "none") << "after the wait that follows the second failed poll";
    // Ten more quiet frames show that the search ended with its single report and does not keep
    // polling.
    TickFrames(10, kFrame);
    EXPECT_EQ(Calls(), "");

    // A time-out of 1 runs out at the 41st decrement of 0.025 (single precision), not the 40th.
    Run("helper:FindGameObject('Nowhere', 0, 1, false)");
    TickFrames(41, kFrame);
    EXPECT_EQ(Calls(), "");
    Tick(kFrame);
    EXPECT_EQ(Calls(), "none");

    // An inactive object is watched until it is active; then the wait time runs.
    engine::GameObject* late = engine::GameObject::Create("Late");
    late->SetActive(false);
    Run("helper:FindGameObject('Late', 0.5, 0, false)");
    TickFrames(20, kFrame);
    EXPECT_EQ(Calls(), "");
    late->SetActive(true);
    // Twelve frames are 0.36 s, short of the 0.5 s wait, and eight more bring it to 0.6 s. The 0.6
    // s spent inactive before does not count, or the report would have come at once.
    TickFrames(12, kFrame);
    EXPECT_EQ(Calls(), "");
    TickFrames(8, kFrame);
    EXPECT_EQ(Calls(), "Late");

    // With the ignore flag an inactive object is taken as it is; a loading scene holds the search
    // and its time-out.
    bool loading = true;
    qv::TutorialLinks::Get().isInLoading = [&loading] { return loading; };
    late->SetActive(false);
    Run("helper:FindGameObject('Late', 0, 0.05, true)");
    // Ten frames are 0.3 s, six times the time-out. If the time ran on during loading, the search
    // would have ended with "none" here.
    TickFrames(10, kFrame);
    EXPECT_EQ(Calls(), "");
    loading = false;
    TickFrames(3, kFrame);
    EXPECT_EQ(Calls(), "Late");
    // Time-out 0 polls until the object exists.
    Run("helper:FindGameObject('Later', 0, 0, false)");
    // 200 frames are 6 s without a report, so 0 stands for no time-out and not for one that has
    // already run out.
    TickFrames(200, kFrame);
    EXPECT_EQ(Calls(), "");
    engine::GameObject::Create("Later");
    TickFrames(3, kFrame);
    EXPECT_EQ(Calls(), "Later");
}

TEST_F(TutorialTest, AFoundObjectIsReportedAfterAFrameAndTheWaitTime) {
    engine::GameObject::Create("Here");
    Run("helper.FindAction = record; helper:FindGameObject('Here', 1, 0, false)");
    int frames = 0;
    std::string calls;
    // Reading the calls after each frame finds the frame of the report, and the limit of 200 ends
    // the loop if none comes. The expected 61 is about 60 default frames for the 1 s wait and one
    // frame before it, with 2 frames of slack for rounding.
    while (calls.empty() && frames < 200) {
        Tick();
        ++frames;
        calls = Calls();
    }
    EXPECT_EQ(calls, "Here");
    EXPECT_NEAR(frames, 61, 2);
    // Empty names and a missing function do nothing.
    Run("helper:FindGameObject('', 0, 0, false)");
    Run("helper.FindAction = nil; helper:FindGameObject('Here', 0, 0, false)");
    TickFrames(10);
    EXPECT_EQ(Calls(), "");
}

TEST_F(TutorialTest, WaitCallsOnceForwardedClicksReportOnceAndAnyClickCountsPressReleasePairs) {
    Run("helper:Wait(0.5, function() record() end)");
    // Half a second is about 30 default frames: 25 are too few, and the 35 reached below are
    // enough.
    TickFrames(25);
    EXPECT_EQ(Calls(), "");
    TickFrames(10);
    EXPECT_EQ(Calls(), "none");

    engine::GameObject* button = Rect("Real", canvas, {0, 0}, {10, 10});
    auto* taker = button->AddComponent<ClickTaker>();
    Run("helper.EventAction = function() record() end");
    scripts.Push("button", button);
    Run("helper:ForwardEvent(button)");
    engine::PointerEventData e;
    helper->m_forward->OnPointerClick(e);
    helper->m_forward->OnPointerClick(e);
    // The button receives both clicks, while the script function is called for one of them.
    EXPECT_EQ(taker->clicks, 2);
    EXPECT_EQ(Calls(), "none");

    // One call per press and release, on the release, however long the press is held.
    Run("helper.AnyClickAction = function() record() end");
    engine::Input::SetMouseButton(0, true);
    Tick();
    EXPECT_EQ(Calls(), "");
    engine::Input::SetMouseButton(0, false);
    Tick();
    EXPECT_EQ(Calls(), "none");
    engine::Input::SetMouseButton(0, true);
    TickFrames(5);
    // Setting a button that is already down must not count as a second press: ten held frames and
    // one release still give one call.
    engine::Input::SetMouseButton(0, true);
    TickFrames(5);
    EXPECT_EQ(Calls(), "");
    engine::Input::SetMouseButton(0, false);
    TickFrames(3);
    EXPECT_EQ(Calls(), "none");
}

TEST_F(TutorialTest, CopiesTakeTheSourcesPoseUnderTheParent) {
    engine::GameObject* source = engine::GameObject::Create("Icon");
    source->transform()->SetPosition({3, 4, 5});
    source->transform()->SetEulerAngles({0, 45, 0});
    source->transform()->SetLocalScale({2, 2, 2});
    scripts.Push("layer", helper->gameObject());
    // The name without an object is passed over. An error raised for it would fail Run.
    Run("helper:CoypBatch({'Icon', 'Missing'}, layer.transform)");
    // The copy is accepted under either name, so the test does not depend on a suffix.
    engine::Transform* copy = helper->transform()->Find("Icon(Clone)");
    if (!copy) copy = helper->transform()->Find("Icon");
    ASSERT_NE(copy, nullptr);
    // Position is compared in world space but scale in local space. Both match the source because
    // the layer sits unscaled at the origin.
    ExpectVec(copy->position(), {3, 4, 5});
    EXPECT_NEAR(copy->eulerAngles().y, 45, 1e-3f);
    ExpectVec(copy->localScale(), {2, 2, 2});
}

TEST_F(TutorialTest, LookAtKeepsOnlyTheYaw) {
    auto* look = engine::GameObject::Create("Pet")->AddComponent<qv::TutorialLookAt>();
    engine::GameObject::Create("Goal")->transform()->SetPosition({10, 10, 10});
    scripts.Push("look", look);
    // With no target so far, a name that is not found leaves the component idle.
    Run("look:LookAt('Missing')");
    EXPECT_FALSE(look->IsLooking());
    Run("look:LookAt('Goal')");
    Tick();
    const glm::vec3 euler = look->transform()->localEulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    // The goal is 10 to the side, 10 up and 10 ahead. The yaw is atan2(10, 10) = 45 degrees, and
    // the climb, which would tilt x, is dropped.
    EXPECT_NEAR(euler.y, 45, 1e-2f);
    // Once there is a target, a failed lookup keeps it; StopLookAt is what clears it.
    Run("look:LookAt('Missing'); assert(look.Target ~= nil)");
    Run("look:StopLookAt(); assert(look.Target == nil); look:ResetTransform()");
    EXPECT_FALSE(look->IsLooking());
    // A quaternion and its negative are the same rotation, so the absolute w is compared; 1 means
    // no rotation at all.
    EXPECT_NEAR(std::abs(look->transform()->localRotation().w), 1.0f, 1e-6f);
}

// ---- the navigation arrow trail

TEST(TutorialNavPlacements, ArrowsStandAlongEachStretch) {
    using qv::TutorialNav;
    struct Case {
        std::vector<glm::vec3> corners;
        float distance;
        float height;
        std::vector<glm::vec3> expected;
    };
    // The number of arrows on a stretch is its length over the distance, rounded down but at least
    // 1, and they divide the stretch evenly from its start: 4.6 / 1.5 gives 3 arrows 4.6 / 3
    // apart, 2.9 / 1.5 gives 1. The final corner gets none. A distance of 0 or less falls back to
    // one arrow, a height of -1 keeps the corners' y while 0 replaces it, and a single corner has
    // no stretch to fill.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 4.6f}}, 1.5f, -1, {{0, 0, 0}, {0, 0, 4.6f / 3}, {0, 0, 9.2f / 3}}},
        {{{0, 0, 0}, {0, 0, 2.9f}}, 1.5f, -1, {{0, 0, 0}}},
        {{{0, 1, 0}, {3, 1, 0}, {3, 2, 3}}, 3.0f, -1, {{0, 1, 0}, {3, 1, 0}}},
        {{{0, 1, 0}, {3, 1, 0}, {3, 2, 3}}, 3.0f, 0, {{0, 0, 0}, {3, 0, 0}}},
        {{{0, 0, 0}, {0, 0, 9}}, 0.0f, -1, {{0, 0, 0}}},
        {{{0, 0, 0}, {0, 0, 9}}, -2.0f, -1, {{0, 0, 0}}},
        {{{0, 0, 0}}, 1.5f, -1, {}},
    };
    for (const Case& c : cases) {
        const auto placed = TutorialNav::ArrowPlacements(c.corners, c.distance, c.height);
        ASSERT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < placed.size(); ++i) ExpectVec(placed[i].first, c.expected[i], 1e-4f);
    }
    // The second stretch's arrow faces from b toward c.
    const auto turned = TutorialNav::ArrowPlacements(std::vector<glm::vec3>{{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}, 3.0f, -1);
    // Rotating (0, 0, 1) gives the direction an arrow faces: +z on the second stretch, +x on the
    // first.
    ExpectVec(turned[1].second * glm::vec3(0, 0, 1), {0, 0, 1}, 1e-4f);
    ExpectVec(turned[0].second * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f);
    // A spacing that would give an endless count is capped.
    EXPECT_EQ(TutorialNav::ArrowPlacements(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 1}}, 1e-30f, -1).size(),
              static_cast<size_t>(TutorialNav::kMaxArrowsPerSegment));
}

class TutorialNavTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A corridor 4 wide and 20 long with its top at y = 0.
        engine::GameObject* town = engine::GameObject::Create("Town");
        // The town stays inactive while it is put together, so the collider and the surface become
        // active together, after the box has its size and place.
        town->SetActive(false);
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->transform()->SetParent(town->transform(), false);
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {4, 1, 20};
        town->AddComponent<engine::NavMeshSurface>();
        town->SetActive(true);
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->transform()->SetPosition({0, 0, -2.3f});
        agent = player->AddComponent<engine::NavMeshAgent>();
        qv::TutorialLinks::Get().ownPlayerAgent = [this] { return agent; };
        goal = engine::GameObject::Create("Goal");
        // Player and goal are 4.6 apart along z, which at the default distance of 1.5 makes three
        // arrows.
        goal->transform()->SetPosition({0, 0, 2.3f});
        arrow = std::make_shared<engine::Template>("Arrow", nlohmann::json{{"name", "Arrow"}});
        // Nothing is loaded here: the callback is kept for Deliver, and the answer is the number
        // of requests so far, so the first one gets 1.
        qv::TutorialNav::SetPoolRequest([this](const std::string& name, qv::TutorialNav::PoolCallback callback) {
            requested.push_back(name);
            pending.push_back(std::move(callback));
            return static_cast<int32_t>(requested.size());
        });
    }
    void TearDown() override {
        // The pool request and the agent link both capture this fixture, so they must not outlast
        // it.
        qv::TutorialNav::SetPoolRequest(nullptr);
        qv::TutorialNav::SetPathSource(nullptr);
        qv::TutorialLinks::Get() = qv::TutorialLinks();
        EngineTest::TearDown();
    }
    void Deliver() {
        qv::GameObjectPool* pool = qv::PoolModule::Get()->CreatePool("Arrow", arrow, 1, false, nullptr, nullptr);
        // The callbacks leave pending before they run, so one that requests another pool adds to a
        // fresh list and not to the one being walked. A moved-from vector has no specified
        // content, hence the clear().
        auto callbacks = std::move(pending);
        pending.clear();
        for (auto& cb : callbacks) cb(pool);
    }
    std::vector<engine::GameObject*> Arrows() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : engine::GameObject::AllObjects()) {
            // rfind with position 0 matches a prefix only, so copies with a suffix count too.
            // Inactive objects are left out, so arrows that were switched off are not taken for
            // part of the trail.
            if (o->name().rfind("Arrow", 0) == 0 && o->activeInHierarchy()) out.push_back(o);
        }
        return out;
    }

    engine::NavMeshAgent* agent = nullptr;
    engine::GameObject* goal = nullptr;
    std::shared_ptr<engine::Template> arrow;
    std::vector<std::string> requested;
    std::vector<qv::TutorialNav::PoolCallback> pending;
};

TEST_F(TutorialNavTest, OnePoolRequestWhileLoadingThenOneTrailAlongThePath) {
    qv::TutorialNav* nav = qv::TutorialNav::Instance();
    EXPECT_EQ(nav->gameObject()->name(), "__TutorialNav");
    EXPECT_EQ(qv::TutorialNav::Instance(), nav);
    nav->SetTarget("Arrow", "Goal");
    // The player moves while the pool loads: every frame asks for a draw, one request stays out.
    for (int i = 0; i < 5; ++i) {
        agent->transform()->SetPosition({0, 0, -2.3f});
        Tick();
    }
    EXPECT_EQ(requested, std::vector<std::string>{"Arrow"});
    EXPECT_EQ(nav->PoolRequests(), 1);
    EXPECT_TRUE(nav->DrawPending());
    Deliver();
    Tick();
    EXPECT_FALSE(nav->DrawPending());
    auto arrows = Arrows();
    ASSERT_EQ(arrows.size(), 3u);
    std::vector<float> zs;
    for (auto* a : arrows) zs.push_back(a->transform()->position().z);
    // The order of AllObjects says nothing about the order along the path, so the positions are
    // sorted before they are compared.
    std::sort(zs.begin(), zs.end());
    EXPECT_NEAR(zs[0], -2.3f, 0.05f);
    EXPECT_NEAR(zs[1], -2.3f + 4.6f / 3, 0.05f);
    EXPECT_NEAR(zs[2], -2.3f + 9.2f / 3, 0.05f);

    // Once the pool is there a move redraws at once, with the new spacing and height.
    nav->Distance = 10;
    nav->ArrowHeight = 0.5f;
    // From z = -1 the goal is 3.3 away, less than the new distance of 10, so one of the three
    // arrows remains.
    agent->transform()->SetPosition({0, 0, -1});
    Tick();
    Tick();
    arrows = Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_NEAR(arrows[0]->transform()->position().y, 0.5f, 1e-4f);
    EXPECT_EQ(nav->PoolRequests(), 1);

    nav->Hide();
    EXPECT_TRUE(Arrows().empty());
    EXPECT_FALSE(nav->HasAgent());
}

TEST_F(TutorialNavTest, OnlyTheFirst32CornersAreUsedAndMissingPiecesAreQuiet) {
    // 40 corners, 1 apart, replace the planned path. The first 32 make 31 stretches, each shorter
    // than the default distance and so holding one arrow at its start, at z = 0 to 30.
    qv::TutorialNav::SetPathSource([](engine::NavMeshAgent*, const glm::vec3&, std::vector<glm::vec3>& corners) {
        for (int i = 0; i < 40; ++i) corners.push_back({0, 0, static_cast<float>(i)});
        return true;
    });
    qv::TutorialNav* nav = qv::TutorialNav::Instance();
    nav->SetTarget("Arrow", goal->transform());
    // Delivering without a Tick first relies on SetTarget sending the pool request itself; sent a
    // frame later, pending would still be empty here.
    Deliver();
    Tick();
    auto arrows = Arrows();
    EXPECT_EQ(arrows.size(), 31u);
    for (auto* a : arrows) EXPECT_LT(a->transform()->position().z, 31.0f);

    nav->SetTarget("Arrow", "NoSuchGoal");
    EXPECT_TRUE(log.Contains("target is null."));
    // Without a town player the object shows but nothing is drawn.
    qv::TutorialLinks::Get().ownPlayerAgent = nullptr;
    // Hidden first, so the active object found below is the work of SetTarget.
    nav->Hide();
    nav->SetTarget("Arrow", goal->transform());
    EXPECT_TRUE(nav->gameObject()->activeSelf());
    EXPECT_FALSE(nav->HasAgent());
    // A failed plan is a warning.
    qv::TutorialLinks::Get().ownPlayerAgent = [this] { return agent; };
    qv::TutorialNav::SetPathSource([](engine::NavMeshAgent*, const glm::vec3&, std::vector<glm::vec3>&) { return false; });
    nav->SetTarget("Arrow", goal->transform());
    Tick();
    EXPECT_TRUE(log.Contains("找不到寻路路径。"));
    EXPECT_TRUE(Arrows().empty());
}

TEST_F(TutorialNavTest, ScriptsDriveTheTrail) {
    BoundScripts scripts;
    scripts.Open();
    ASSERT_TRUE(scripts.Run(R"(
        local nav = TutorialNav.Instance
        assert(math.abs(nav.Distance - 1.5) < 1e-6 and nav.ArrowHeight == -1)
        nav.Distance = 2
        nav:SetTarget("Arrow", "Goal")
        assert(nav._target ~= nil)
    )"));
    Deliver();
    Tick();
    // 4.6 over the distance of 2 is 2.3, so two arrows. The default of 1.5 would give three, so
    // the count proves that the script's value was used.
    EXPECT_EQ(Arrows().size(), 2u);
    ASSERT_TRUE(scripts.Run("TutorialNav.Instance:Hide()"));
    EXPECT_TRUE(Arrows().empty());
    scripts.Close();
}

}  // namespace
}  // namespace qvtest
