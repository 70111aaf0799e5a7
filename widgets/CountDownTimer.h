// CountDownTimer: counts whole seconds down against the server clock and writes the remaining
// time into the text on its object in one of twelve layouts (":" separators, or localised unit
// words). It reads the clock once per frame, rewrites the label only when the server second
// changes, reports the elapsed fraction at most every 0.1 s and calls the finish callback before
// the final progress of 1. Callbacks get (self, argument) when a self table is set, else
// (argument). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class Text;
}

namespace qv {

enum class TimerFormat : int32_t {
    Second = 0,
    SecondMinute = 1,
    SecondHour = 2,
    SecondDay = 3,
    Minute = 4,
    MinuteHour = 5,
    MinuteDay = 6,
    Hour = 7,
    HourDay = 8,
    Day = 9,
    SecondDayChinese = 10,
    SecondDayShort = 11,
};

enum class TimeType : int32_t { Second = 0, Minute = 1, Hour = 2, Day = 3, DayChinese = 4 };

class CountDownTimer : public engine::Component {
public:
    std::string TypeName() const override { return "CountDownTimer"; }

    // Template settings.
    bool isChinese = false;
    TimerFormat timeFormat = TimerFormat::SecondHour;

    engine::lua::LuaFunction OnTimerFinished;
    engine::lua::LuaFunction OnTimerProgressUpdated;

    void StartTimer(int32_t time, int32_t value = 0);
    void SetTime(int32_t time);
    void PauseTimer() { running_ = false; }
    int32_t GetSavedTime() const { return remainingSeconds_; }
    void SetSelf(engine::lua::LuaTable self) { selfTable_ = std::move(self); }

    bool running() const { return running_; }
    float progress() const { return progress_; }

    // The text of t seconds in the current layout.
    const std::string& TextOf(int32_t t);

    void Update() override;

private:
    void AppendNumber(int64_t n, bool twoDigits);
    void AppendUnit(TimeType kind, bool last);
    void Show(int32_t t);
    void Call(const engine::lua::LuaFunction& f, const engine::lua::LuaValue& arg) const;

    int32_t finishValue_ = 0;
    int32_t totalSeconds_ = 3600;
    uint64_t endTime_ = 0;
    int32_t remainingSeconds_ = 0;
    uint64_t remainingMilliseconds_ = 0;
    bool running_ = false;
    engine::Text* cachedText_ = nullptr;
    engine::lua::LuaTable selfTable_;
    float progress_ = 0;
    uint64_t shownSecond_ = 0;
    uint64_t lastProgressTick_ = 0;
    std::string textBuilder_;
    std::string pairBuilder_;
};

}  // namespace qv
