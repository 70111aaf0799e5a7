// Countdown texts: the twelve layouts, the unit words, and the per-frame countdown on a stepped
// server clock (the manual clock moves with every frame); the frame-time minute timer.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "foundation/ServerTime.h"
#include "tests/support/EngineTest.h"
#include "widgets/CountDownTimer.h"
#include "widgets/UITimer.h"

namespace {

using qv::CountDownTimer;
using qv::TimerFormat;

// Runs the countdown on a server clock that moves with each tick, so elapsed time is exactly what
// a test asks for. The timer writes into the Text beside it and reports to two Lua functions,
// which log their calls as strings. Calls() returns that log and empties it, so checks see events
// together with their order. Tests that depend on second boundaries align the clock before
// starting the timer.
class CountDownTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::LanguageService::links().loadStringFile =
            [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
            if (path != "string/StringConfig_Interface") return std::nullopt;
            // The unit words for ids 16 to 19, which appear in layouts such as "1d02h03m04s".
            std::string s = R"({"id": [16, 17, 18, 19], "string": ["s", "m", "h", "d"]})";
            return std::vector<uint8_t>(s.begin(), s.end());
        };
        qv::LanguageService::Clear();
        auto* go = engine::GameObject::Create("timer");
        text = go->AddComponent<engine::Text>();
        timer = go->AddComponent<CountDownTimer>();
        // onFinished joins all its arguments, so a surplus one would show in the log. Progress is
        // rounded to two decimals.
        ASSERT_TRUE(lua.DoString(R"(
            calls = {}
            function onFinished(...) calls[#calls + 1] = "finished " .. table.concat({...}, ",") end
            function onProgress(p) calls[#calls + 1] = string.format("progress %.2f", p) end
            function log() return table.concat(calls, "; ") end
            function clear() calls = {} end
        )"));
        timer->OnTimerFinished = lua.GetFunction("onFinished");
        timer->OnTimerProgressUpdated = lua.GetFunction("onProgress");
    }
    void TearDown() override {
        qv::LanguageService::Clear();
        qv::ServerTime::Reset();
        EngineTest::TearDown();
    }
    // Empties the log as well, so a check sees what happened since the previous call. Calling it
    // and ignoring the result discards earlier reports.
    std::string Calls() {
        auto r = lua.CallPath("log", std::span<const engine::lua::LuaValue>());
        lua.CallPath("clear", std::span<const engine::lua::LuaValue>());
        return r && !r->empty() ? (*r)[0].ToString() : "";
    }
    // Puts the server clock at the start of a second, so frame steps land where a test says.
    void AlignToSecond() {
        uint64_t ms = qv::ServerTime::GetCurTime();
        // At 250 ms into a second this adds 750. Exactly on a boundary it adds a full 1000, which
        // is a boundary again.
        qv::ServerTime::UtcOffsetMs += static_cast<int64_t>(1000 - ms % 1000);
    }

    // A member, so it still exists while TearDown() runs. The timer holds functions that belong to
    // this state.
    engine::lua::LuaState lua;
    engine::Text* text = nullptr;
    CountDownTimer* timer = nullptr;
};

// 93784 s is 1 day, 2 hours, 3 minutes and 4 seconds. The largest unit of a layout takes up
// everything above it and is not padded, so 26 hours or 1563 minutes appear where days are
// missing. The short layout shows two units chosen by size: days and hours from 86400, hours and
// minutes from 3600, minutes and seconds below. A format past the last one gives an empty text.
TEST_F(CountDownTest, Layouts) {
    struct Case {
        TimerFormat format;
        int t;
        bool chinese;
        const char* expected;
    } cases[] = {
        {TimerFormat::Second, 93784, false, "93784"},
        {TimerFormat::SecondMinute, 93784, false, "1563:04"},
        {TimerFormat::SecondHour, 93784, false, "26:03:04"},
        {TimerFormat::SecondDay, 93784, false, "1:02:03:04"},
        {TimerFormat::Minute, 93784, false, "1563"},
        {TimerFormat::MinuteHour, 93784, false, "26:03"},
        {TimerFormat::MinuteDay, 93784, false, "1:02:03"},
        {TimerFormat::Hour, 93784, false, "26"},
        {TimerFormat::HourDay, 93784, false, "1:02"},
        {TimerFormat::Day, 93784, false, "1"},
        {TimerFormat::SecondDayChinese, 93784, false, "1d02:03:04"},
        {TimerFormat::SecondDayShort, 93784, false, "1d02"},
        {TimerFormat::SecondDayShort, 3725, false, "1:02"},
        {TimerFormat::SecondDayShort, 125, false, "2:05"},
        {TimerFormat::SecondDayShort, 86400, false, "1d00"},
        {TimerFormat::SecondDayShort, 3599, false, "59:59"},
        {TimerFormat::SecondHour, 3725, true, "1h02m05s"},
        {TimerFormat::SecondDay, 93784, true, "1d02h03m04s"},
        {TimerFormat::SecondMinute, 90, false, "1:30"},
        {static_cast<TimerFormat>(12), 90, false, ""},
    };
    for (const Case& c : cases) {
        timer->timeFormat = c.format;
        timer->isChinese = c.chinese;
        EXPECT_EQ(timer->TextOf(c.t), c.expected) << static_cast<int>(c.format) << " " << c.t;
    }
}

// SetTime only displays: the countdown does not run, and frames afterwards send no reports.
TEST_F(CountDownTest, SetTimeShowsAndStops) {
    timer->timeFormat = TimerFormat::SecondMinute;
    timer->SetTime(90);
    EXPECT_EQ(text->text(), "1:30");
    EXPECT_FALSE(timer->running());
    TickFrames(5);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(timer->GetSavedTime(), 90);
}

// A length of 0 or less shows 0, not a negative number, and progress is a plain 1.00 although
// there is no length to divide by. The second argument comes back as the finish value.
TEST_F(CountDownTest, ZeroOrNegativeLengthFinishesAtTheFirstFrame) {
    for (int length : {0, -5}) {
        timer->timeFormat = TimerFormat::Second;
        timer->StartTimer(length, 7);
        Tick();
        EXPECT_EQ(text->text(), "0");
        EXPECT_FALSE(timer->running());
        EXPECT_EQ(Calls(), "finished 7; progress 1.00") << length;
    }
    timer->StartTimer(0);  // one argument: the finish value is 0
    Tick();
    EXPECT_EQ(Calls(), "finished 0; progress 1.00");
}

TEST_F(CountDownTest, TextPerSecondProgressThrottledFinishBeforeTheLastProgress) {
    AlignToSecond();
    timer->timeFormat = TimerFormat::Second;
    timer->StartTimer(2, 3);
    EXPECT_EQ(text->text(), "2");
    Tick(0.05);  // too soon for a report, same second
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(text->text(), "2");
    Tick(0.06);  // 0.11 s since the start
    // 0.11 of 2 s is 0.055, logged as 0.06. The report skipped at 0.05 s is not made up for
    // separately.
    EXPECT_EQ(Calls(), "progress 0.06");
    Tick(0.9);  // into the next second
    // 0.99 s are left and the text says 1: a second that has begun counts as whole.
    EXPECT_EQ(text->text(), "1");
    EXPECT_EQ(Calls(), "progress 0.50");
    Tick(1.0);  // the end passes
    EXPECT_EQ(text->text(), "0");
    // The last frame reports progress like an ordinary one, then finishes, then reports 1.00
    // again. A listener therefore sees full progress twice, once on either side of the finish.
    EXPECT_EQ(Calls(), "progress 1.00; finished 3; progress 1.00");
    EXPECT_FALSE(timer->running());
    Tick(1.0);
    EXPECT_EQ(Calls(), "");
}

TEST_F(CountDownTest, ClockJumpShortensTheCountdown) {
    AlignToSecond();
    timer->timeFormat = TimerFormat::SecondMinute;
    timer->StartTimer(600);
    Tick(0.5);
    // Drops the report from the first half second.
    Calls();
    qv::ServerTime::UtcOffsetMs += 120'000;
    // A frame this short would be too soon for a report by frame time. One arrives because the
    // spacing follows the server clock, which has jumped by 120 s.
    Tick(0.01);
    // 120.51 s of 600 have passed, so 479.49 s remain, shown as 480 s or 8:00. Progress is 0.20.
    EXPECT_EQ(text->text(), "8:00");
    EXPECT_EQ(timer->GetSavedTime(), 480);
    EXPECT_EQ(Calls(), "progress 0.20");
    // 1000 s more, far beyond the 480 left. The remaining time must stop at 0 and not run below
    // it.
    qv::ServerTime::UtcOffsetMs += 1'000'000;  // far past the end
    Tick(0.2);
    EXPECT_EQ(text->text(), "0:00");
    EXPECT_EQ(Calls(), "progress 1.00; finished 0; progress 1.00") << "no wrapped milliseconds";
}

class UITimerTest : public qvtest::EngineTest {};

// This timer counts down by frame time and does not use the server clock.
TEST_F(UITimerTest, MinutesAndSecondsDownToZero) {
    auto* go = engine::GameObject::Create("timer");
    auto* text = go->AddComponent<engine::Text>();
    auto* t = go->AddComponent<qv::UITimer>();
    t->LeftTime = 61.5f;
    // Set before the first tick, because Start runs on that tick.
    t->AutoStart = true;
    Tick(0.25);  // Start runs, then the first update
    // 61.5 - 0.25 = 61.25 s, shown with the fraction cut off.
    EXPECT_EQ(text->text(), "01 : 01");
    // 75 s of frames against 61.25 s left, so the timer passes its end and must hold at zero.
    TickFrames(300, 0.25);
    EXPECT_EQ(text->text(), "00 : 00");
    TickFrames(2, 0.25);
    EXPECT_EQ(text->text(), "00 : 00");

    auto* idle = engine::GameObject::Create("idle")->AddComponent<qv::UITimer>();
    idle->LeftTime = 5;
    Tick(0.25);
    EXPECT_EQ(idle->LeftTime, 5) << "without AutoStart nothing runs";
}

}  // namespace
