#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// 254 dpi: one centimetre is 100 pixels. Frames of 1/8 s keep every sum of frame times exact.
constexpr double kDt = 0.125;

class GestureTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::dpi = 254;
        savedHitTest = GestureKit::uiHitTest();
        GestureKit::SetUIHitTest(nullptr);
    }
    void TearDown() override {
        GestureKit::SetUIHitTest(savedHitTest);
        EngineTest::TearDown();
    }
    void Frame() { Tick(kDt); }
    void Frames(int n) { TickFrames(n, kDt); }

    template <class R>
    std::shared_ptr<R> Add(std::shared_ptr<R> r) {
        GestureKit::AddRecognizer(r);
        return r;
    }

    // A touch down at `from`, moved to `to` on its second frame, released on frame `holdFrames`
    // after it began (held holdFrames * kDt seconds).
    void Stroke(int id, glm::vec2 from, glm::vec2 to, int holdFrames) {
        Input::BeginTouch(id, from);
        Frame();
        for (int i = 1; i < holdFrames; ++i) {
            if (i == 1) Input::MoveTouch(id, to);
            Frame();
        }
        Input::EndTouch(id, to);
        Frame();
    }

    std::function<UIHit(glm::vec2)> savedHitTest;
};

struct TapCase {
    const char* name;
    int holdFrames;
    float movePixels;
    bool taps;
};

TEST_F(GestureTest, TapFiresUpToItsDurationAndMovementAndNotBeyond) {
    const TapCase cases[] = {
        {"quick and still", 1, 0, true},         {"held exactly the max duration", 4, 0, true},
        {"held one frame longer", 5, 0, false},  {"moved exactly 1 cm", 2, 100, true},
        {"moved just over 1 cm", 2, 101, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = Add(std::make_shared<TapRecognizer>(0.5f, 1.0f));
        int fired = 0;
        glm::vec2 at(0.0f);
        tap->onRecognized.Add([&](TapRecognizer& r) {
            ++fired;
            at = r.touchLocation();
        });
        Stroke(1, {200, 200}, {200 + c.movePixels, 200}, c.holdFrames);
        Frames(2);
        EXPECT_EQ(fired, c.taps ? 1 : 0);
        if (c.taps) {
            EXPECT_EQ(at, glm::vec2(200 + c.movePixels, 200));
        }
        GestureKit::RemoveRecognizer(tap);
    }
}

TEST_F(GestureTest, TapMovementThresholdFollowsScreenDensity) {
    Screen::dpi = 127;  // 50 pixels per centimetre
    auto tap = Add(std::make_shared<TapRecognizer>(0.5f, 1.0f));
    int fired = 0;
    tap->onRecognized.Add([&](TapRecognizer&) { ++fired; });
    Stroke(1, {0, 0}, {60, 0}, 2);
    EXPECT_EQ(fired, 0);
    Stroke(1, {0, 0}, {50, 0}, 2);
    EXPECT_EQ(fired, 1);
}

TEST_F(GestureTest, TapWithTwoTouchesNeedsBothAndReportsTheirMean) {
    auto tap = Add(std::make_shared<TapRecognizer>());
    tap->touchesRequired = 2;
    int fired = 0;
    glm::vec2 at(0.0f);
    tap->onRecognized.Add([&](TapRecognizer& r) {
        ++fired;
        at = r.touchLocation();
    });
    Stroke(1, {100, 100}, {100, 100}, 1);
    EXPECT_EQ(fired, 0);

    Input::BeginTouch(1, {100, 100});
    Input::BeginTouch(2, {300, 200});
    Frame();
    Input::EndTouch(1, {100, 100});
    Input::EndTouch(2, {300, 200});
    Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(at, glm::vec2(200, 150));
}

TEST_F(GestureTest, DoubleTapNeedsTheSecondTapSoonAfterTheFirst) {
    auto tap = Add(std::make_shared<TapRecognizer>());
    tap->tapsRequired = 2;
    int fired = 0;
    tap->onRecognized.Add([&](TapRecognizer&) { ++fired; });
    Stroke(1, {10, 10}, {10, 10}, 1);
    EXPECT_EQ(fired, 0);
    Frame();  // the second tap begins 0.25 s after the first ended
    Stroke(1, {10, 10}, {10, 10}, 1);
    EXPECT_EQ(fired, 1);

    Stroke(1, {10, 10}, {10, 10}, 1);
    Frames(6);  // 0.875 s later: too late, this tap counts as a first one
    Stroke(1, {10, 10}, {10, 10}, 1);
    EXPECT_EQ(fired, 1);
    Stroke(1, {10, 10}, {10, 10}, 1);
    EXPECT_EQ(fired, 2);
}

TEST_F(GestureTest, PanStartsAtItsMinimumDistanceThenReportsMovementSinceLastReport) {
    auto pan = Add(std::make_shared<PanRecognizer>(0.5f));
    std::vector<glm::vec2> deltas;
    int completes = 0;
    glm::vec2 end(0.0f), start(0.0f);
    pan->onRecognized.Add([&](PanRecognizer& r) { deltas.push_back(r.delta); });
    pan->onComplete.Add([&](PanRecognizer& r) {
        ++completes;
        end = r.endPoint;
        start = r.startPoint;
    });

    Input::BeginTouch(1, {100, 100});
    Frame();
    Input::MoveTouch(1, {149, 100});  // 0.49 cm: not yet
    Frame();
    EXPECT_TRUE(deltas.empty());
    Input::MoveTouch(1, {100, 150});  // exactly 0.5 cm from the start
    Frame();
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0], glm::vec2(0, 50));
    Frame();  // a resting finger reports nothing by default
    EXPECT_EQ(deltas.size(), 1u);
    Input::MoveTouch(1, {100, 120});
    Frame();
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[1], glm::vec2(0, -30));
    EXPECT_FLOAT_EQ(pan->deltaCm.y, -0.3f);
    EXPECT_EQ(completes, 0);
    Input::EndTouch(1, {110, 120});
    Frame();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(start, glm::vec2(100, 100));
    EXPECT_EQ(end, glm::vec2(110, 120));

    // A stroke that never got far enough completes nothing.
    Stroke(1, {0, 0}, {40, 0}, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(deltas.size(), 2u);
}

TEST_F(GestureTest, PanFingerJoiningOrLeavingIsNoMovement) {
    auto pan = Add(std::make_shared<PanRecognizer>(0.5f));
    std::vector<glm::vec2> deltas;
    std::vector<glm::vec2> locations;
    pan->onRecognized.Add([&](PanRecognizer& r) {
        deltas.push_back(r.delta);
        locations.push_back(r.touchLocation());
    });
    Input::BeginTouch(1, {100, 100});
    Frame();
    Input::BeginTouch(2, {300, 100});  // the mean jumps 100 pixels: not a pan
    Frame();
    EXPECT_TRUE(deltas.empty());
    Input::MoveTouch(1, {160, 100});
    Input::MoveTouch(2, {360, 100});
    Frame();
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_EQ(deltas[0], glm::vec2(60, 0));
    EXPECT_EQ(locations[0], glm::vec2(260, 100));
    Input::EndTouch(2, {360, 100});
    Frame();
    Input::MoveTouch(1, {170, 100});
    Frame();
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[1], glm::vec2(10, 0));
}

TEST_F(GestureTest, PanTouchCountsAndRestingFingerReports) {
    auto twoFinger = Add(std::make_shared<PanRecognizer>(0.5f));
    twoFinger->minTouches = 2;
    int twoFingerReports = 0;
    twoFinger->onRecognized.Add([&](PanRecognizer&) { ++twoFingerReports; });

    auto resting = Add(std::make_shared<PanRecognizer>(0.1f));
    resting->restingCountsAsMoving = true;
    std::vector<glm::vec2> restingDeltas;
    resting->onRecognized.Add([&](PanRecognizer& r) { restingDeltas.push_back(r.delta); });

    Input::BeginTouch(1, {0, 0});
    Frame();
    Input::MoveTouch(1, {200, 0});
    Frame();
    Frames(2);  // holding still
    EXPECT_EQ(twoFingerReports, 0);
    EXPECT_EQ(restingDeltas, (std::vector<glm::vec2>{{200, 0}, {0, 0}, {0, 0}}));
}

TEST_F(GestureTest, LongPressFiresOnceAtItsDurationUnlessTheTouchMoves) {
    auto press = Add(std::make_shared<LongPressRecognizer>(0.5f, 1.0f));
    std::vector<int> firedAtFrame;
    int completes = 0;
    press->onRecognized.Add([&](LongPressRecognizer&) { firedAtFrame.push_back(Time::frameCount); });
    press->onComplete.Add([&](LongPressRecognizer&) { ++completes; });

    Input::BeginTouch(1, {50, 50});
    Frame();
    int began = Time::frameCount;
    Frames(3);  // 0.375 s
    EXPECT_TRUE(firedAtFrame.empty());
    Frame();  // 0.5 s
    EXPECT_EQ(firedAtFrame, std::vector<int>{began + 4});
    Frames(4);
    EXPECT_EQ(firedAtFrame.size(), 1u);
    Input::EndTouch(1, {50, 50});
    Frame();
    EXPECT_EQ(completes, 1);

    // Moving farther than the allowance before the time is up cancels the press.
    Input::BeginTouch(1, {50, 50});
    Frame();
    Input::MoveTouch(1, {50, 151});
    Frames(6);
    Input::EndTouch(1, {50, 151});
    Frame();
    EXPECT_EQ(firedAtFrame.size(), 1u);
    EXPECT_EQ(completes, 1);

    // Released early: nothing.
    Stroke(1, {50, 50}, {50, 50}, 3);
    Frames(4);
    EXPECT_EQ(firedAtFrame.size(), 1u);
}

TEST_F(GestureTest, TouchPadTakesTouchesBeginningInsideItsFrame) {
    auto pad = Add(std::make_shared<TouchPadRecognizer>(Rect(0, 0, 100, 100)));
    std::vector<glm::vec2> values;
    std::vector<glm::vec2> starts;
    int completes = 0;
    pad->onRecognized.Add([&](TouchPadRecognizer& r) {
        values.push_back(r.value);
        starts.push_back(r.startLocation());
    });
    pad->onComplete.Add([&](TouchPadRecognizer&) { ++completes; });

    Stroke(1, {150, 50}, {50, 50}, 2);  // began outside
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(completes, 0);

    Input::BeginTouch(1, {50, 50});
    Frame();
    Input::MoveTouch(1, {75, 25});
    Frame();
    Input::MoveTouch(1, {500, 50});  // leaving the frame keeps the touch, value clamped
    Frame();
    Input::EndTouch(1, {500, 50});
    Frame();
    EXPECT_EQ(values, (std::vector<glm::vec2>{{0, 0}, {0.5f, -0.5f}, {1, 0}}));
    EXPECT_EQ(starts.back(), glm::vec2(50, 50));
    EXPECT_EQ(completes, 1);
}

TEST_F(GestureTest, AnyTouchReportsTouchesEnteringAndLeavingItsFrame) {
    auto any = Add(std::make_shared<AnyTouchRecognizer>(Rect(100, 100, 100, 100)));
    std::vector<std::string> events;
    any->onRecognized.Add([&](AnyTouchRecognizer& r) {
        events.push_back("enter@" + std::to_string(static_cast<int>(r.touchLocation().x)));
    });
    any->onComplete.Add([&](AnyTouchRecognizer& r) {
        events.push_back("exit@" + std::to_string(static_cast<int>(r.touchLocation().x)));
    });

    Input::BeginTouch(1, {50, 150});
    Frame();
    Input::MoveTouch(1, {150, 150});
    Frame();
    Input::BeginTouch(2, {170, 150});  // a second touch inside: still entered
    Frame();
    Input::EndTouch(2, {170, 150});
    Frame();
    Input::MoveTouch(1, {250, 150});
    Frame();
    Input::MoveTouch(1, {120, 150});
    Frame();
    Input::EndTouch(1, {120, 150});
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"enter@150", "exit@150", "enter@120", "exit@120"}));
}

TEST_F(GestureTest, UIQueriesComeFromTheInstalledHitTestWithTheExclusionList) {
    auto* canvas = GameObject::Create("UICanvas");
    auto* panel = GameObject::Create("Panel");
    auto* button = GameObject::Create("Button");
    auto tap = Add(std::make_shared<TapRecognizer>());
    bool over = true;
    GameObject* under = canvas;
    tap->onRecognized.Add([&](TapRecognizer& r) {
        over = r.IsOverUI();
        under = r.UIObjectUnder();
    });

    // Without a UI layer nothing is over the UI.
    Stroke(1, {50, 20}, {50, 20}, 1);
    EXPECT_FALSE(over);
    EXPECT_EQ(under, nullptr);

    GestureKit::SetUIHitTest([&](glm::vec2 p) {
        UIHit h;
        if (p.x < 100) {
            h.hit = p.y < 50 ? button : panel;
            h.module = canvas;
            h.interactive = p.y < 50 ? button : nullptr;
        }
        return h;
    });
    struct Case {
        glm::vec2 at;
        bool over;
        GameObject* under;
    };
    for (const Case& c :
         {Case{{50, 20}, true, button}, Case{{50, 80}, true, nullptr}, Case{{500, 20}, false, nullptr}}) {
        Stroke(1, c.at, c.at, 1);
        EXPECT_EQ(over, c.over) << c.at.x << "," << c.at.y;
        EXPECT_EQ(under, c.under) << c.at.x << "," << c.at.y;
    }

    GestureKit::AddExcludedUIModule("UICanvas");
    GestureKit::AddExcludedUIModule("UICanvas");
    Stroke(1, {50, 20}, {50, 20}, 1);
    EXPECT_FALSE(over);
    EXPECT_EQ(under, nullptr);

    // The exclusion list lasts for the runtime session only.
    Runtime::Initialize();
    EXPECT_FALSE(GestureKit::IsExcludedUIModule("UICanvas"));
}

TEST_F(GestureTest, RecognisersAddedOnceRemovedOnesFallSilent) {
    auto tap = std::make_shared<TapRecognizer>();
    GestureKit::AddRecognizer(tap);
    GestureKit::AddRecognizer(tap);
    EXPECT_EQ(GestureKit::recognizerCount(), 1);
    int fired = 0;
    tap->onRecognized.Add([&](TapRecognizer&) { ++fired; });
    Stroke(1, {1, 1}, {1, 1}, 1);
    EXPECT_EQ(fired, 1);
    GestureKit::RemoveRecognizer(tap);
    EXPECT_FALSE(GestureKit::Contains(tap.get()));
    Stroke(1, {1, 1}, {1, 1}, 1);
    EXPECT_EQ(fired, 1);

    // A disabled recogniser forgets the touch it was tracking.
    GestureKit::AddRecognizer(tap);
    Input::BeginTouch(1, {1, 1});
    Frame();
    tap->enabled = false;
    Frame();
    EXPECT_EQ(tap->touchCount(), 0);
    tap->enabled = true;
    Input::EndTouch(1, {1, 1});
    Frame();
    EXPECT_EQ(fired, 1);
}

TEST_F(GestureTest, HandlersMayRemoveTheirRecogniserAndAddOthersDuringDispatch) {
    auto first = std::make_shared<TapRecognizer>();
    auto late = std::make_shared<TapRecognizer>();
    // The handler's owner drops the last outside reference while the kit dispatches to it.
    auto owner = std::make_shared<std::shared_ptr<TapRecognizer>>(first);
    std::vector<std::string> events;
    first->onRecognized.Add([&events, owner, late](TapRecognizer&) {
        events.push_back("first");
        GestureKit::RemoveRecognizer(*owner);
        GestureKit::AddRecognizer(late);
        owner->reset();
    });
    late->onRecognized.Add([&](TapRecognizer&) { events.push_back("late"); });
    GestureKit::AddRecognizer(first);
    std::weak_ptr<TapRecognizer> weakFirst = first;
    first.reset();
    Stroke(1, {1, 1}, {1, 1}, 1);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    EXPECT_FALSE(GestureKit::Contains(weakFirst.lock().get()));
    Stroke(1, {1, 1}, {1, 1}, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "late"}));
}

struct TapListener : Component {
    int taps = 0;
};

TEST_F(GestureTest, HandlerOfADestroyedOwnerIsSkippedAndDropped) {
    auto tap = Add(std::make_shared<TapRecognizer>());
    auto* holder = GameObject::Create("listener");
    auto* listener = holder->AddComponent<TapListener>();
    int plain = 0;
    tap->onRecognized.Add([listener](TapRecognizer&) { ++listener->taps; }, listener);
    tap->onRecognized.Add([&](TapRecognizer&) { ++plain; });
    EXPECT_EQ(tap->onRecognized.Add([](TapRecognizer&) {}, nullptr), 0);
    Stroke(1, {1, 1}, {1, 1}, 1);
    EXPECT_EQ(listener->taps, 1);
    Object::DestroyImmediate(holder);
    Stroke(1, {1, 1}, {1, 1}, 1);  // would write into the freed component if it ran
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(tap->onRecognized.Count(), 1);
}

TEST_F(GestureTest, RuntimeResetEmptiesTheKit) {
    GestureKit::AddRecognizer(std::make_shared<PanRecognizer>());
    Runtime::Initialize();
    EXPECT_EQ(GestureKit::recognizerCount(), 0);
}

}  // namespace
