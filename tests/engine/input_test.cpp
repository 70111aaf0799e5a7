#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

class InputTest : public qvtest::EngineTest {};

std::vector<TouchPhase> PhasesOf(int fingerId, int frames, std::vector<int>* counts = nullptr) {
    std::vector<TouchPhase> out;
    for (int i = 0; i < frames; ++i) {
        engine::Runtime::Tick(0.125);
        if (counts) counts->push_back(Input::touchCount());
        for (auto& t : Input::touches())
            if (t.fingerId == fingerId) out.push_back(t.phase);
    }
    return out;
}

TEST_F(InputTest, TouchReadsBeganOnceThenStationaryMovedEndedAndIsGone) {
    Input::BeginTouch(3, {10, 20});
    Tick(0.125);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    Tick(0.125);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame merge: one Moved with the summed delta.
    Input::MoveTouch(3, {15, 20});
    Input::MoveTouch(3, {18, 24});
    Tick(0.125);
    auto t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, glm::vec2(18, 24));
    EXPECT_EQ(t.deltaPosition, glm::vec2(8, 4));
    EXPECT_EQ(t.rawPosition, glm::vec2(10, 20));
    Tick(0.125);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Input::EndTouch(3, {18, 24});
    Tick(0.125);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Tick(0.125);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range reads a default touch
}

TEST_F(InputTest, EventsInjectedTogetherPlayOutOverConsecutiveFrames) {
    Input::BeginTouch(1, {0, 0});
    Input::MoveTouch(1, {5, 0});
    Input::EndTouch(1, {5, 0});
    std::vector<int> counts;
    auto phases = PhasesOf(1, 4, &counts);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(InputTest, EventsForUnknownTouchesAreIgnoredAndCancelKeepsPosition) {
    Input::MoveTouch(9, {1, 1});
    Input::EndTouch(9, {1, 1});
    Tick();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::BeginTouch(2, {40, 50});
    Tick();
    Input::CancelTouch(2);
    Tick();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(40, 50));
}

TEST_F(InputTest, TouchTimesAreTheLatchingFramesUnscaledTimeUnlessGiven) {
    engine::Time::timeScale = 0;  // touch times do not stop with the game clock
    Tick(0.25);
    Input::BeginTouch(1, {0, 0});
    Tick(0.25);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.5);
    Input::MoveTouch(1, {1, 0});
    Tick(0.25);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.75);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 0.25f);
    Input::InjectTouch(1, TouchPhase::Ended, {1, 0}, 0.8);
    Tick(0.25);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.8);
}

TEST_F(InputTest, PressedKeyIsDownForOneFrameThenUp) {
    Input::PressKey(KeyCode::Escape);
    Tick();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    Tick();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Tick();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // A key held over frames reads down once.
    Input::SetKey(KeyCode::Space, true);
    Tick();
    Tick();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, MouseButtonsPositionScrollAndTypedTextLastOneFrame) {
    Input::SetMousePosition({100, 200});
    Input::SetMouseButton(0, true);
    Input::AddMouseScroll({0, 1});
    Input::AddMouseScroll({0, 2});
    Input::TypeText("ab");
    Tick();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_EQ(Input::inputString(), "ab");
    Tick();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, NamedAxesFollowKeysThenValueThenSource) {
    Input::SetKey(KeyCode::RightArrow, true);
    Input::SetKey(KeyCode::S, true);
    Tick();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);

    Input::SetAxis("Horizontal", 2.5f);  // clamped
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::SetAxis("Horizontal", -0.25f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f);

    float joystick = 0.5f;
    Input::SetAxisSource("Horizontal", [&] { return joystick; });
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    joystick = -3;
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    joystick = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    Input::ClearAxis("Horizontal");
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // back to the keys
}

TEST_F(InputTest, RuntimeResetDropsQueuedAndLatchedInput) {
    Input::BeginTouch(1, {0, 0});
    Input::SetKey(KeyCode::A, true);
    Tick();
    Input::PressKey(KeyCode::Escape);
    Input::SetAxisSource("Vertical", [] { return 1.0f; });
    engine::Runtime::Initialize();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    Tick();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, AccelerationIsTheInjectedReadingUntilTheRuntimeResets) {
    EXPECT_EQ(engine::Input::acceleration(), glm::vec3(0.0f));
    engine::Input::SetAcceleration({0.1f, -0.2f, -0.97f});
    Tick();
    EXPECT_EQ(engine::Input::acceleration(), glm::vec3(0.1f, -0.2f, -0.97f));
    engine::Runtime::Initialize();
    EXPECT_EQ(engine::Input::acceleration(), glm::vec3(0.0f));
}

}  // namespace
