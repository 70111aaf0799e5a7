/*
 * Types out a line from a repeating timer. PlayDrama splits the text into UTF-16 units, Tick hands
 * one unit per firing to AppendUnit, and the last unit or ShowAllText leads to Finish, which
 * schedules the script callback. Update advances the timer, and both ends clear it first so
 * nothing is appended afterwards.
 */
#include "cinematics/DramaWordPlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/Utf.h"
#include "widgets/TextPic.h"

namespace qv {
namespace {

constexpr float kFirstUnitDelay = 0.1f;

// Takes its arguments by value, because the coroutine outlives the call that started it.
engine::Task FinishAfter(engine::Ref<DramaWordPlay> self, float seconds, std::function<void()> done) {
    co_await engine::WaitForSeconds{seconds};
    if (self) done();
}

}  // namespace

TextPic* DramaWordPlay::Label() const { return gameObject()->GetComponent<TextPic>(); }

void DramaWordPlay::PlayDrama(const std::string& text, int newSpeed) {
    if (text.empty()) return;
    m_fullText = text;
    speed = static_cast<float>(newSpeed);
    m_units = engine::Utf8ToUtf16(text);
    m_pendingHigh = 0;
    // A timer left from an earlier line would step the same index twice as fast.
    m_timerMgr.Clear();
    m_curIndex = 0;
    // An interval of 1 / 0 would never come round; no timer is started, so nothing shows until
    // ShowAllText. A negative speed gives an interval the timer treats as every tick.
    if (speed == 0.0f) return;
    // Speed 20 gives one firing every 0.05 s after the first.
    m_timerMgr.Wait(kFirstUnitDelay, -1.0f, 1.0f / speed, [this] { Tick(); });
}

void DramaWordPlay::AppendUnit(char16_t unit) {
    TextPic* label = Label();
    std::u16string piece;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        m_pendingHigh = unit;
        return;
    }
    // U+1F600 comes as D83D, then DE00: the first step shows nothing, the second writes both.
    if (unit >= 0xDC00 && unit <= 0xDFFF && m_pendingHigh != 0) piece.push_back(m_pendingHigh);
    m_pendingHigh = 0;
    piece.push_back(unit);
    if (label) label->SetText(label->text() + engine::Utf16ToUtf8(piece));
}

void DramaWordPlay::Tick() {
    if (m_curIndex >= static_cast<int>(m_units.size())) return;
    AppendUnit(m_units[static_cast<size_t>(m_curIndex)]);
    ++m_curIndex;
    if (m_curIndex == static_cast<int>(m_units.size())) {
        m_curIndex = 0;
        // With the index back at 0, another firing would type the line again.
        m_timerMgr.Clear();
        Finish();
    }
}

void DramaWordPlay::ShowAllText() {
    if (m_isShowAll) return;
    if (TextPic* label = Label()) label->SetText(m_fullText);
    m_curIndex = 0;
    m_pendingHigh = 0;
    m_isShowAll = true;
    m_timerMgr.Clear();
    Finish();
}

void DramaWordPlay::Finish() {
    engine::Ref<DramaWordPlay> self(this);
    StartCoroutine(FinishAfter(self, CallFinishedTime, [self] {
        if (!self || !self->onPlayFinishedLua.IsAlive()) return;
        // The copy keeps a handle for the call even if OnDestroy resets the member meanwhile.
        engine::lua::LuaFunction callback = self->onPlayFinishedLua;
        callback.Call();
        // The script may have destroyed the component from inside its callback.
        if (self) self->m_isShowAll = false;
    }));
}

void DramaWordPlay::Update() { m_timerMgr.OnUpdate(engine::Time::deltaTime); }

void DramaWordPlay::OnDestroy() {
    m_timerMgr.Clear();
    if (onPlayFinishedLua.IsAlive()) onPlayFinishedLua.Dispose();
    onPlayFinishedLua = engine::lua::LuaFunction();
}

}  // namespace qv
