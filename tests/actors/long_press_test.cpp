// The long-press trigger over scripted holds: taps, holds past the delay, leaving the element,
// repeats, drags and a stopped game clock, each as the order of events it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "actors/ActorsSetup.h"
#include "actors/input/LongPressEventTrigger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/EventData.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::LongPressEventTrigger;

// Calls the trigger's pointer handlers directly and lets frames pass between them. The four
// listeners write into one list, so the order of events across the different callbacks can be
// compared as a whole.
class LongPressTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        trigger = engine::GameObject::Create("Button")->AddComponent<LongPressEventTrigger>();
        trigger->OnDown.AddListener([this] { events.push_back("down"); });
        trigger->OnPress.AddListener([this] { events.push_back("press"); });
        trigger->OnUp.AddListener([this] { events.push_back("up"); });
        trigger->OnLongPress.AddListener([this] {
            // The frame number lets tests check when a long press came. Kinds cuts it off again
            // where just the order counts.
            events.push_back("long@" + std::to_string(engine::Time::frameCount));
            ++longPresses;
        });
        Tick();  // Start
        // Empties the list after the first frame, so a test sees nothing from the set-up.
        events.clear();
    }
    void Down() { trigger->OnPointerDown(pointer); }
    void Up() { trigger->OnPointerUp(pointer); }
    void Exit() { trigger->OnPointerExit(pointer); }
    // Holds for `seconds` of frames of `dt`.
    void Hold(double seconds, double dt = 0.1) {
        // Rounds to the nearest whole frame. 0.3 / 0.1 comes out just below 3 in double
        // arithmetic, and truncation without the 0.5 would give 2 frames.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) Tick(dt);
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        // For an event without '@', find returns npos and substr then keeps the whole text, so
        // "down", "press" and "up" pass through unchanged.
        for (const std::string& e : events) out.push_back(e.substr(0, e.find('@')));
        return out;
    }

    LongPressEventTrigger* trigger = nullptr;
    engine::PointerEventData pointer;
    std::vector<std::string> events;
    int longPresses = 0;
};

using Events = std::vector<std::string>;

TEST_F(LongPressTest, DefaultsAreATenthRepeatIntervalAndASecondOfDelay) {
    EXPECT_FLOAT_EQ(trigger->TimeInterval, 0.1f);
    EXPECT_FLOAT_EQ(trigger->TimeDelay, 1.0f);
    EXPECT_FALSE(trigger->IsRepeat);
    // The countdown starts at the full delay, before any pointer has gone down.
    EXPECT_FLOAT_EQ(trigger->m_DelayLeft, 1.0f);
}

TEST_F(LongPressTest, HoldsReportTheirEventsInOrder) {
    struct Case {
        const char* what;
        double holdBefore;  // seconds held before leaving (or releasing when no exit)
        bool exitFirst;
        double holdAfter;  // seconds after leaving, before release
        bool dragging;
        Events expected;
    };
    // "press" and "long" exclude each other: a release before the 1 s delay gives the first, a
    // completed delay gives the second. Leaving the element or dragging takes the press away but
    // keeps the "up", and leaving followed by a release still gives a single "up".
    const Case cases[] = {
        {"tap of 0.5 s", 0.5, false, 0, false, {"down", "press", "up"}},
        {"hold of 1.5 s", 1.5, false, 0, false, {"down", "long", "up"}},
        {"leave before the delay", 0.5, true, 1.0, false, {"down", "up"}},
        {"leave after a long press", 1.2, true, 0.5, false, {"down", "long", "up"}},
        {"tap while dragging", 0.3, false, 0, true, {"down", "up"}},
        {"long hold reports one long press", 3.0, false, 0, false, {"down", "long", "up"}},
    };
    for (const Case& c : cases) {
        events.clear();
        // One pointer object serves all the cases, so the dragging flag is written each time and
        // not left over from the case before.
        pointer.dragging = c.dragging;
        Down();
        Hold(c.holdBefore);
        if (c.exitFirst) {
            Exit();
            Hold(c.holdAfter);
        }
        Up();
        EXPECT_EQ(Kinds(), c.expected) << c.what;
        EXPECT_FALSE(trigger->m_IsPointerDown) << c.what;
        // The countdown is back at the full delay after the release, so a next hold does not start
        // with part of it used up.
        EXPECT_FLOAT_EQ(trigger->m_DelayLeft, trigger->TimeDelay) << c.what;
    }
}

TEST_F(LongPressTest, TheLongPressComesInTheFrameThatCompletesTheDelay) {
    Down();
    // Taken after the pointer went down and before any frame of the hold. Nine frames of 0.1 s
    // pass without a long press, and the tenth carries the number start + 10.
    const int start = engine::Time::frameCount;
    Hold(0.9);
    EXPECT_EQ(longPresses, 0);
    Tick(0.1);  // 1.0 s of hold: at or below 0 left
    ASSERT_EQ(longPresses, 1);
    EXPECT_EQ(events.back(), "long@" + std::to_string(start + 10));
    EXPECT_FLOAT_EQ(trigger->m_LastLongPressTime, engine::Time::time);
}

TEST_F(LongPressTest, RepeatFiresAtEachFrameMoreThanTheIntervalAfterThePrevious) {
    trigger->IsRepeat = true;
    Down();
    // 1.35 s in frames of 1/20 s: the first at 1 s, then one at each first frame more than 0.1 s
    // of game time after the previous (every second or third frame, by float rounding).
    Hold(1.35, 0.05);
    Up();
    const std::vector<std::string> kinds = Kinds();
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), "down");
    EXPECT_EQ(kinds.back(), "up");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "press"), 0);
    EXPECT_GE(longPresses, 3);
    EXPECT_LE(longPresses, 4);
    // Never in two consecutive frames: one frame is only half the interval.
    std::vector<int> frames;
    // Picks out the long presses and reads the frame number behind the five characters of "long@".
    for (const std::string& e : events)
        if (e.rfind("long@", 0) == 0) frames.push_back(std::stoi(e.substr(5)));
    ASSERT_FALSE(frames.empty());
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i] - frames[i - 1], 2);
        EXPECT_LE(frames[i] - frames[i - 1], 3);
    }
}

TEST_F(LongPressTest, AStoppedGameClockNeverReachesALongPress) {
    // The delay runs on scaled game time, so 50 frames at scale 0 use up none of it, and the
    // release still counts as a short press. The scale is global, so it is set back to 1 before
    // the last check.
    engine::Time::timeScale = 0;
    Down();
    Hold(5.0);
    EXPECT_EQ(longPresses, 0);
    Up();
    engine::Time::timeScale = 1;
    EXPECT_EQ(Kinds(), (Events{"down", "press", "up"}));
}

TEST_F(LongPressTest, ReleaseWithoutADownReportsOnlyUp) {
    // An "up" does not depend on an earlier "down", but "press" does: a listener cannot count on
    // the two coming in pairs.
    Up();
    EXPECT_EQ(Kinds(), (Events{"up"}));
}

TEST_F(LongPressTest, TemplateDataSetsTheSettings) {
    qv::RegisterActorsWithFrame();
    // The registry hands over a loose component that sits on no object, and the unique_ptr owns
    // it. Deserialize and Serialize have to work in that state.
    std::unique_ptr<engine::Component> made = engine::ComponentRegistry::Create("LongPressEventTrigger");
    auto* loaded = dynamic_cast<LongPressEventTrigger*>(made.get());
    ASSERT_NE(loaded, nullptr);
    engine::SerializeReader reader;
    loaded->Deserialize(nlohmann::json{{"TimeInterval", 0.25}, {"TimeDelay", 0.5}, {"IsRepeat", true}}, reader);
    EXPECT_FLOAT_EQ(loaded->TimeInterval, 0.25f);
    EXPECT_FLOAT_EQ(loaded->TimeDelay, 0.5f);
    EXPECT_TRUE(loaded->IsRepeat);

    nlohmann::json out;
    engine::SerializeWriter writer;
    loaded->Serialize(out, writer);
    // The fallbacks 0 and false differ from the expected values, so a key that was not written
    // fails the check.
    EXPECT_FLOAT_EQ(out.value("TimeDelay", 0.0f), 0.5f);
    EXPECT_TRUE(out.value("IsRepeat", false));
}

}  // namespace
}  // namespace qvtest
