// The scene doll base and the character controller on the sample models: the controller's
// timer rules, the doll registry with its deferred release, and quick chats in the bubbles.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "scenes/controllers/SceneCharCtrl.h"
#include "tests/actors/ActorsFixture.h"

namespace {

using qv::DollControl;
using qv::DollTypeEnum;
using qv::SceneCharCtrl;
using qv::SceneDollBase;

// Drives a live SceneCharCtrl on its own host object with hand-fed frames, because model loads,
// timers and deferred releases finish during ticks and not inside the calls that start them. The
// tests register dolls through Add, tick until a load callback sets a flag, and then compare the
// registry, the pending list, the bubbles and the preload use counts. Objects that may be
// destroyed on the way are watched through engine::Ref, which can still be asked whether its
// target is alive when a raw pointer would dangle.
class DollBaseTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        host = engine::GameObject::Create("SceneCtrl");
        ctrl = host->AddComponent<SceneCharCtrl>();
    }
    void TearDown() override {
        // The scale is static, so a 0 left by a timer case would stop the timers of later tests.
        engine::Time::timeScale = 1;
        ActorsTest::TearDown();
    }
    DollControl* Add(const std::string& name, const std::string& model = "C012", bool* loaded = nullptr) {
        // The callback holds the address of the flag, so the caller's bool has to outlive the
        // load. That includes a doll removed while loading, whose callback still runs.
        return ctrl->AddDoll(model, 100, name, nullptr, glm::vec3(0), DollTypeEnum::OtherPlayer, false, false, false,
                             [loaded](DollControl*) {
                                 if (loaded) *loaded = true;
                             });
    }
    static int Uses(const std::string& model) {
        // A model without an entry reads as 0, so "never loaded" and "fully released" look the
        // same to the tests.
        auto it = qv::ResourceManager::PreloadDict().find(model);
        return it == qv::ResourceManager::PreloadDict().end() ? 0 : it->second.count;
    }
    engine::GameObject* host = nullptr;
    SceneCharCtrl* ctrl = nullptr;
};

// Runs per frame for each timer kind under one frame pattern.
TEST_F(DollBaseTest, TimerRules) {
    enum Kind { Delay, Repeat, RepeatAfterDelay };
    struct Case {
        const char* name;
        Kind kind;
        // A Delay row uses only delay, a Repeat row only interval, and RepeatAfterDelay uses both.
        float delay, interval;
        std::vector<double> frames;  // frame times after the call
        float timeScale;
        bool disabled;
        // Needs one entry per frame, since it is read with the index of the frame.
        std::vector<int> runs;  // total runs after each frame
    };
    // Traced for the long frame row, interval 0.1: the first tick runs once at once, the second
    // adds one run for the 0.1 s of the first, and the third adds three for the 0.3 s of the
    // second, giving 1, 2, 5. The same lag makes the 0.5 delay run on the third tick of 0.3 s,
    // although 0.6 s have passed by the second.
    const Case cases[] = {
        // Frame times stay under the runtime's cap of a third of a second. The time of a tick
        // counts towards the repeats from the next tick on.
        {"delay 0 runs on the next tick, never in the call", Delay, 0, 0, {0.1, 0.1}, 1, false, {1, 1}},
        {"delay 0.5", Delay, 0.5f, 0, {0.3, 0.3, 0.3}, 1, false, {0, 0, 1}},
        {"repeat every second, at once then per second", Repeat, 0, 1, {0.1, 0.25, 0.25, 0.25, 0.25, 0.25}, 1, false,
         {1, 1, 1, 1, 1, 2}},
        {"a long frame repeats once per interval passed", Repeat, 0, 0.1f, {0.1, 0.3, 0.05}, 1, false, {1, 2, 5}},
        {"repeat after a delay", RepeatAfterDelay, 1, 0.5f, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}, 1, false,
         {0, 0, 0, 0, 1, 1, 2}},
        {"time scale 0 stops the delay", Delay, 0.5f, 0, {0.3, 0.3, 0.3}, 0, false, {0, 0, 0}},
        {"time scale 0 still runs a zero delay", Delay, 0, 0, {0.3}, 0, false, {1}},
        {"time scale 0: a repeat runs once and never again", Repeat, 0, 1, {0.3, 0.3, 0.3}, 0, false, {1, 1, 1}},
        {"a disabled controller ticks nothing", Delay, 0, 0, {0.1, 0.1}, 1, true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctrl->ReleaseAll();
        ctrl->SetEnabled(!c.disabled);
        engine::Time::timeScale = c.timeScale;
        int runs = 0;
        auto count = [&runs] { ++runs; };
        if (c.kind == Delay) ctrl->SetDelayTimeCallback(c.delay, count);
        if (c.kind == Repeat) ctrl->SetCDTimeCallback(c.interval, count);
        if (c.kind == RepeatAfterDelay) ctrl->SetCDTimeCallbackWithDelay(c.delay, c.interval, count);
        EXPECT_EQ(runs, 0);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Tick(c.frames[i]);
            EXPECT_EQ(runs, c.runs[i]) << "after frame " << i;
        }
        engine::Time::timeScale = 1;
        ctrl->SetEnabled(true);
        // The callback refers to the runs counter of this iteration, so a repeat that survived
        // into the next case would write to a dead variable. The disabled case also leaves its
        // zero delay waiting until here.
        ctrl->ReleaseAll();
    }
    // The repeat runs once on the first tick and is then dropped by ReleaseAll. Even with frames
    // capped at a third of a second, the five that follow exceed the 1 s interval, so a surviving
    // timer would push the count past 1.
    int after = 0;
    ctrl->SetCDTimeCallback(1, [&] { ++after; });
    Tick(0.1);
    ctrl->ReleaseAll();
    TickFrames(5, 1.0);
    EXPECT_EQ(after, 1);
}

// A second AddDoll under a registered name returns the existing doll and ignores the new model and
// callback.
TEST_F(DollBaseTest, RegistryKeysDedupeAndSuffixes) {
    bool firstLoaded = false, secondLoaded = false;
    DollControl* first = Add("OtherPlayer_7", "C012", &firstLoaded);
    DollControl* again = Add("OtherPlayer_7", "C013", &secondLoaded);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->gameObject()->name(), "OtherPlayer_7_doll");
    ASSERT_TRUE(TickUntil([&] { return firstLoaded; }));
    // Gives a wrongly started load of C013 time to finish before its absence is checked.
    TickFrames(10);
    EXPECT_FALSE(secondLoaded);
    EXPECT_EQ(first->ModelName, "C012");
    EXPECT_EQ(Uses("C013"), 0);

    // The full name with the suffix flag clear and the id with it set name the same doll.
    ctrl->RemoveDoll("OtherPlayer_7_doll", false, false);
    EXPECT_EQ(ctrl->DollCount(), 0u);
    EXPECT_NE(first->ModelObj(), nullptr);  // kept by the caller
    DollControl* second = Add("OtherPlayer_7");
    // The first doll still exists, so its address cannot have been reused and a different pointer
    // proves a new doll.
    EXPECT_NE(second, first);
    ctrl->RemoveDoll("OtherPlayer_7", true, true);
    EXPECT_EQ(ctrl->DollCount(), 0u);
    ctrl->RemoveDoll("Nobody", true, true);  // nothing to remove
}

TEST_F(DollBaseTest, ADollRemovedWhileLoadingIsReleasedWhenItsModelArrives) {
    bool loaded = false;
    DollControl* doll = Add("Pet_3", "C012", &loaded);
    // Taken while the object exists, because the raw pointer may not be used once the release has
    // happened.
    engine::Ref<engine::GameObject> object(doll->gameObject());
    ctrl->RemoveDoll("Pet_3", true, false);  // release clear: still released on arrival
    EXPECT_EQ(ctrl->DollCount(), 0u);
    EXPECT_EQ(ctrl->PendingCount(), 1u);
    ctrl->ReleaseAll();  // leaves the pending list alone
    EXPECT_EQ(ctrl->PendingCount(), 1u);
    ASSERT_TRUE(TickUntil([&] { return !object.IsAlive(); }));
    // Removal does not cancel the load callback; it runs before the doll is gone.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(ctrl->PendingCount(), 0u);
    EXPECT_EQ(Uses("C012"), 0);

    // A load that ends without a model leaves the list too.
    DollControl* broken = Add("Broken", "Broken_Model");
    engine::Ref<engine::GameObject> brokenObject(broken->gameObject());
    ctrl->RemoveDoll("Broken", true, true);
    ASSERT_TRUE(TickUntil([&] { return ctrl->PendingCount() == 0; }));
    TickFrames(2);
    EXPECT_FALSE(brokenObject.IsAlive());
}

TEST_F(DollBaseTest, DestructionReleasesRegisteredAndPendingDolls) {
    bool loaded = false;
    DollControl* kept = Add("OwnPlayer", "C012", &loaded);
    ASSERT_TRUE(TickUntil([&] { return loaded; }));
    DollControl* loading = Add("Npc_4", "C013");
    ctrl->RemoveDoll("Npc_4", true, true);
    // One doll is loaded and registered, the other still loading on the pending list, so
    // destroying the host has to release both kinds.
    engine::Ref<engine::GameObject> a(kept->gameObject()), b(loading->gameObject());
    engine::Object::Destroy(host);
    TickFrames(30);
    EXPECT_FALSE(a.IsAlive());
    EXPECT_FALSE(b.IsAlive());
    EXPECT_EQ(Uses("C012"), 0);
    EXPECT_EQ(Uses("C013"), 0);
}

// A second chat reuses the bubble. With duration 5 it restarts the timer, so the bubble goes at 2
// + 5 = 7 s; with duration 0 the first timer stays and ends it at 5 s.
TEST_F(DollBaseTest, QuickChatsReplaceOrKeepTheirTimer) {
    bool loaded = false;
    Add("12", "C012", &loaded);
    ASSERT_TRUE(TickUntil([&] { return loaded; }));
    struct Case {
        const char* name;
        float secondDuration;
        double goneAfterFirst;  // seconds after the first chat
    };
    for (const Case c : {Case{"5 then 5", 5, 7}, Case{"5 then 0", 0, 5}}) {
        SCOPED_TRACE(c.name);
        ctrl->ShowPlayerQuickChat("12", "hello", 5);
        qv::BubbleInfo* bubble = ctrl->GetBubbleInfo("12");
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->Title(), "hello");
        EXPECT_EQ(bubble->EBubbleType, qv::BubbbleTypeEnum::BUBBLE_WORD);
        TickFrames(20, 0.1);  // 2 s
        ctrl->ShowPlayerQuickChat("12", "again", c.secondDuration);
        EXPECT_EQ(ctrl->GetBubbleInfo("12"), bubble);
        EXPECT_EQ(bubble->Title(), "again");
        engine::Ref<qv::BubbleInfo> held(bubble);
        // Stops one frame short of the end: (7 - 2) * 10 - 1 = 49 frames in the first case, 29 in
        // the second. The three frames after that cross the end with room for rounding.
        const int before = static_cast<int>((c.goneAfterFirst - 2) * 10) - 1;
        TickFrames(before, 0.1);
        EXPECT_TRUE(held.IsAlive());
        EXPECT_EQ(ctrl->BubbleCount(), 1u);
        TickFrames(3, 0.1);
        EXPECT_FALSE(held.IsAlive());
        EXPECT_EQ(ctrl->BubbleCount(), 0u);
    }
}

TEST_F(DollBaseTest, BubblesBelongToRegisteredDollsAndClearDropsThem) {
    EXPECT_EQ(ctrl->GetBubbleInfo("5"), nullptr);
    ctrl->ShowPlayerQuickChat("5", "nobody hears", 3);  // no doll: nothing happens
    EXPECT_EQ(ctrl->BubbleCount(), 0u);
    // The chat is refused before a timer is made, so none is left to fire for a missing doll.
    EXPECT_EQ(ctrl->TimerCount(), 0u);

    Add("5");
    ctrl->BubbleUIOffset = glm::vec3(0, 3, 0);
    // No tick has passed since Add: a bubble needs a registered doll, not a loaded model. It takes
    // BubbleUIOffset at creation.
    qv::BubbleInfo* bubble = ctrl->GetBubbleInfo("5");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->UIOffset, glm::vec3(0, 3, 0));
    EXPECT_TRUE(bubble->RotateSameCamera);
    ctrl->BubbleUIOffset = glm::vec3(0, 4, 0);
    EXPECT_EQ(ctrl->GetBubbleInfo("5")->UIOffset, glm::vec3(0, 3, 0));  // existing bubbles keep theirs

    ctrl->Clear();
    TickFrames(2);
    EXPECT_EQ(ctrl->BubbleCount(), 0u);
    EXPECT_EQ(ctrl->DollCount(), 0u);
    // Registered again under the same id: a fresh bubble.
    Add("5");
    // The offset of 4 shows that this is not the old bubble and that Clear leaves BubbleUIOffset
    // as it was set.
    qv::BubbleInfo* fresh = ctrl->GetBubbleInfo("5");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->UIOffset, glm::vec3(0, 4, 0));
}

}  // namespace
