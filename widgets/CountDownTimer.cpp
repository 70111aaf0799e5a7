/*
 * StartTimer turns a duration into an end second on the LuaHelper clock, and Update works out what
 * is left from that end on each running frame, so uneven frames add no drift. Show passes the
 * seconds through TextOf, which assembles the label in a reused buffer, and writes it to the Text
 * component. Progress and finish reach scripts through Call. Pausing stops the updates but does
 * not move the end second.
 */
#include "widgets/CountDownTimer.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "frame/LuaHelper.h"

namespace qv {
namespace {

// These are text ids for the INTERFACE table. Day and DayChinese share the default, 19.
int32_t UnitWordId(TimeType kind) {
    switch (kind) {
        case TimeType::Second:
            return 16;
        case TimeType::Minute:
            return 17;
        case TimeType::Hour:
            return 18;
        default:
            return 19;
    }
}

}  // namespace

// With twoDigits, 7 becomes "07" and 12 stays "12"; without it, 7 stays "7".
void CountDownTimer::AppendNumber(int64_t n, bool twoDigits) {
    pairBuilder_.clear();
    if (twoDigits && n <= 9) pairBuilder_ += '0';
    pairBuilder_ += std::to_string(n);
    textBuilder_ += pairBuilder_;
}

// A unit word follows the last number too, but a colon stands only between numbers. DayChinese
// gives a word even when isChinese is false, so a layout can mix a day word with colons.
void CountDownTimer::AppendUnit(TimeType kind, bool last) {
    if (isChinese || kind == TimeType::DayChinese) {
        textBuilder_ += LanguageService::Instance().GetFromFile(TextType::INTERFACE, UnitWordId(kind));
    } else if (!last) {
        textBuilder_ += ':';
    }
}

// The returned reference points at textBuilder_, so the next call on this timer overwrites the
// text.
const std::string& CountDownTimer::TextOf(int32_t t) {
    textBuilder_.clear();
    // The t suffix marks a total, the h and d suffixes what is left within the hour or day. For t
    // = 93784: D 1, Hd 2, Ht 26, Mh 3, Mt 1563, S 4. With colons, SecondDay gives "1:02:03:04",
    // SecondHour "26:03:04" and SecondMinute "1563:04".
    const int64_t D = t / 86400, Hd = (t % 86400) / 3600, Ht = t / 3600, Mh = (t % 3600) / 60, Mt = t / 60, S = t % 60;
    using T = TimeType;
    auto num = [&](int64_t n, bool two) { AppendNumber(n, two); };
    auto inner = [&](T k) { AppendUnit(k, false); };
    auto last = [&](T k) { AppendUnit(k, true); };
    switch (timeFormat) {
        case TimerFormat::Second:
            num(t, false), last(T::Second);
            break;
        case TimerFormat::SecondMinute:
            num(Mt, false), inner(T::Minute), num(S, true), last(T::Second);
            break;
        case TimerFormat::SecondHour:
            num(Ht, false), inner(T::Hour), num(Mh, true), inner(T::Minute), num(S, true), last(T::Second);
            break;
        case TimerFormat::SecondDay:
            num(D, false), inner(T::Day), num(Hd, true), inner(T::Hour), num(Mh, true), inner(T::Minute);
            num(S, true), last(T::Second);
            break;
        case TimerFormat::Minute:
            num(Mt, false), last(T::Minute);
            break;
        case TimerFormat::MinuteHour:
            num(Ht, false), inner(T::Hour), num(Mh, true), last(T::Minute);
            break;
        case TimerFormat::MinuteDay:
            num(D, false), inner(T::Day), num(Hd, true), inner(T::Hour), num(Mh, true), last(T::Minute);
            break;
        case TimerFormat::Hour:
            num(Ht, false), last(T::Hour);
            break;
        case TimerFormat::HourDay:
            num(D, false), inner(T::Day), num(Hd, true), last(T::Hour);
            break;
        case TimerFormat::Day:
            num(D, false), last(T::Day);
            break;
        case TimerFormat::SecondDayChinese:
            num(D, false), inner(T::DayChinese), num(Hd, true), inner(T::Hour), num(Mh, true), inner(T::Minute);
            num(S, true), last(T::Second);
            break;
        case TimerFormat::SecondDayShort:
            // The two largest useful units are chosen by size. With colons, 3599 gives "59:59" as
            // minutes and seconds, and 3600 gives "1:00" as hours and minutes. From 86400 on it is
            // days and hours.
            if (t >= 86400)
                num(D, false), inner(T::DayChinese), num(Hd, true), last(T::Hour);
            else if (t < 3600)
                num(Mt, false), inner(T::Minute), num(S, true), last(T::Second);
            else
                num(Ht, false), inner(T::Hour), num(Mh, true), last(T::Minute);
            break;
    }
    return textBuilder_;
}

void CountDownTimer::Show(int32_t t) {
    // The lookup is repeated on each call until a Text is found.
    if (!cachedText_) cachedText_ = GetComponent<engine::Text>();
    const std::string& s = TextOf(t);
    if (cachedText_) cachedText_->SetText(s);
}

void CountDownTimer::Call(const engine::lua::LuaFunction& f, const engine::lua::LuaValue& arg) const {
    if (!f.IsAlive()) return;
    if (selfTable_.IsAlive())
        f.Call({engine::lua::LuaValue(static_cast<const engine::lua::LuaRef&>(selfTable_)), arg});
    else
        f.Call({arg});
}

// The end lies on a whole clock second, so the first step may be short: 30 seconds started at tick
// 5400 end at second 35, and the label changes at tick 6000. A time of zero or less finishes in
// the next Update, not here.
void CountDownTimer::StartTimer(int32_t time, int32_t value) {
    remainingSeconds_ = time;
    finishValue_ = value;
    totalSeconds_ = time;
    Show(time);
    const uint64_t tick = LuaHelper::GetTickCount();
    shownSecond_ = tick / 1000;
    lastProgressTick_ = tick;
    running_ = true;
    endTime_ = shownSecond_ + static_cast<uint64_t>(static_cast<int64_t>(time));
}

// Shows a fixed time and stops the countdown without calling either callback.
void CountDownTimer::SetTime(int32_t time) {
    remainingSeconds_ = time;
    Show(time);
    running_ = false;
}

void CountDownTimer::Update() {
    if (!running_) return;
    // One clock read per frame: the second and the millisecond views agree.
    const uint64_t tick = LuaHelper::GetTickCount();
    const uint64_t now = tick / 1000;
    remainingSeconds_ = static_cast<int32_t>(static_cast<int64_t>(endTime_) - static_cast<int64_t>(now));

    // The signed cast makes a clock that stepped back give a negative interval, which holds the
    // report back instead of passing as a huge one.
    const double sinceReport = static_cast<double>(static_cast<int64_t>(tick - lastProgressTick_)) / 1000.0;
    if (sinceReport > 0.1) {
        lastProgressTick_ = tick;
        // Signed: a countdown already past its end has no milliseconds left, not 2^64 of them.
        int64_t leftMs = static_cast<int64_t>(endTime_) * 1000 - static_cast<int64_t>(tick);
        remainingMilliseconds_ = static_cast<uint64_t>(std::max<int64_t>(leftMs, 0));
        // With a total of 10 s and 2500 ms left, progress is 0.75. A total of zero or less counts
        // as complete and avoids the division.
        progress_ = totalSeconds_ <= 0 ? 1.0f
                                       : 1.0f - (static_cast<float>(remainingMilliseconds_) / 1000.0f) /
                                                    static_cast<float>(totalSeconds_);
        Call(OnTimerProgressUpdated, engine::lua::LuaValue(progress_));
    }
    if (now != shownSecond_) {
        shownSecond_ = now;
        Show(remainingSeconds_);
    }
    // A late frame can find the remainder below zero, so it is set to 0 for both the label and
    // GetSavedTime.
    if (remainingSeconds_ <= 0) {
        remainingSeconds_ = 0;
        Show(0);
        // Cleared before the callback, so a StartTimer called from OnTimerFinished keeps running
        // afterwards.
        running_ = false;
        Call(OnTimerFinished, engine::lua::LuaValue(finishValue_));
        progress_ = 1.0f;
        Call(OnTimerProgressUpdated, engine::lua::LuaValue(1.0f));
    }
}

}  // namespace qv
