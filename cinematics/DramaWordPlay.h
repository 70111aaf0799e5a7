// DramaWordPlay: reveals a line in the rich text on the same object one UTF-16 unit at a time,
// appended to whatever the text already shows, from a repeating timer (first unit after 0.1 s,
// then one per 1 / speed seconds of frame time). A finished or cut-short line calls the
// script's onPlayFinishedLua CallFinishedTime seconds later. Speed 0 reveals nothing until
// ShowAllText. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunction.h"
#include "foundation/TimerMgr.h"

namespace qv {

class TextPic;

class DramaWordPlay : public engine::Component {
public:
    std::string TypeName() const override { return "DramaWordPlay"; }

    // Empty text does nothing; otherwise the reveal restarts with this line.
    void PlayDrama(const std::string& text, int speed);
    // Shows the whole line at once and starts the finish wait; once until the callback ran.
    void ShowAllText();

    float speed = 1.0f;
    float CallFinishedTime = 0.5f;
    engine::lua::LuaFunction onPlayFinishedLua;

    int CurIndex() const { return m_curIndex; }
    bool IsShowAll() const { return m_isShowAll; }
    size_t UnitCount() const { return m_units.size(); }
    size_t PendingTimerCount() const { return m_timerMgr.TimerList.size(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Tick();
    void Finish();
    TextPic* Label() const;
    void AppendUnit(char16_t unit);

    TimerMgr m_timerMgr;
    int m_curIndex = 0;
    std::string m_fullText;
    std::u16string m_units;
    // The first half of a surrogate pair shown in the previous step: text holds no half
    // characters, so it is written when its second half arrives.
    char16_t m_pendingHigh = 0;
    bool m_isShowAll = false;
};

}  // namespace qv
