/*
 * Times how long a pointer is held on an interface element and raises events from it.
 * OnPointerDown starts a hold, Update counts its delay down and reports long presses, and
 * OnPointerUp or OnPointerExit ends it through ResetHold. The methods share the down flag, the
 * remaining delay and the time of the last long press.
 */
#include "actors/input/LongPressEventTrigger.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/EventData.h"

namespace qv {
namespace {

// An absent key leaves the event's present calls alone.
void ReadCalls(const nlohmann::json& in, const char* key, engine::UIEvent<>& event, engine::SerializeReader& r) {
    if (auto it = in.find(key); it != in.end()) event.SetPersistentCalls(engine::PersistentCalls::Read(*it, r));
}

}  // namespace

void LongPressEventTrigger::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["TimeInterval"] = TimeInterval;
    out["TimeDelay"] = TimeDelay;
    out["IsRepeat"] = IsRepeat;
    out["OnLongPress"] = engine::PersistentCalls::Write(OnLongPress.persistentCalls(), w);
    out["OnPress"] = engine::PersistentCalls::Write(OnPress.persistentCalls(), w);
    out["OnUp"] = engine::PersistentCalls::Write(OnUp.persistentCalls(), w);
    out["OnDown"] = engine::PersistentCalls::Write(OnDown.persistentCalls(), w);
}

void LongPressEventTrigger::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    TimeInterval = r.Read(in, "TimeInterval", TimeInterval);
    TimeDelay = r.Read(in, "TimeDelay", TimeDelay);
    IsRepeat = r.Read(in, "IsRepeat", IsRepeat);
    ReadCalls(in, "OnLongPress", OnLongPress, r);
    ReadCalls(in, "OnPress", OnPress, r);
    ReadCalls(in, "OnUp", OnUp, r);
    ReadCalls(in, "OnDown", OnDown, r);
    // Taken after TimeDelay is read, so the countdown starts from the loaded setting.
    m_DelayLeft = TimeDelay;
}

void LongPressEventTrigger::Start() { m_DelayLeft = TimeDelay; }

void LongPressEventTrigger::Update() {
    if (!m_IsPointerDown) return;
    m_DelayLeft -= engine::Time::deltaTime;
    // Once the delay has run out it stays at or below 0 for the rest of the hold, so later frames
    // go straight to the checks below.
    if (m_DelayLeft > 0) return;
    const float now = engine::Time::time;
    if (!IsRepeat) {
        // The 0 set at pointer down marks a hold without a long press; storing the time blocks a
        // second report.
        if (m_LastLongPressTime == 0) {
            OnLongPress.Invoke();
            m_LastLongPressTime = now;
        }
    } else if (now - m_LastLongPressTime > TimeInterval) {
        // With an interval of 0.1 and a report at time 5.0, the next comes in the first frame
        // later than 5.1.
        OnLongPress.Invoke();
        m_LastLongPressTime = now;
    }
}

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData& /*e*/) {
    m_IsPointerDown = true;
    m_LastLongPressTime = 0;
    m_DelayLeft = TimeDelay;
    OnDown.Invoke();
}

void LongPressEventTrigger::OnPointerUp(engine::PointerEventData& e) {
    // Must run before ResetHold, which clears the values tested here. After a pointer exit the
    // down flag is already false, so a later release raises OnUp but no press.
    if (m_IsPointerDown && !IsRepeat && m_LastLongPressTime == 0 && !e.dragging) OnPress.Invoke();
    OnUp.Invoke();
    ResetHold();
}

void LongPressEventTrigger::OnPointerExit(engine::PointerEventData& /*e*/) { ResetHold(); }

void LongPressEventTrigger::ResetHold() {
    m_IsPointerDown = false;
    m_LastLongPressTime = 0;
    m_DelayLeft = TimeDelay;
}

}  // namespace qv
