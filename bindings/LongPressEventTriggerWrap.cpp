// LongPressEventTrigger for scripts: its three settings, its four events and its three pointer
// handlers. An event is reached through a handle that names the trigger weakly, so a script
// keeping it after the element is gone reads a dead handle instead of freed memory; assigning
// a handle to an event field copies that event's listeners.
#include "actors/input/LongPressEventTrigger.h"
#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/EventData.h"

namespace qv {
namespace {

using Trigger = LongPressEventTrigger;
using Event = engine::UIEvent<>;

// One event of one trigger.
struct LongPressEvent {
    engine::Ref<Trigger> trigger;
    Event Trigger::*field = nullptr;
    Event* Get() const { return trigger ? &(trigger.get()->*field) : nullptr; }
};

template <Event Trigger::*Field>
void EventField(engine::lua::Class<Trigger>& c, const char* name) {
    c.Property(
        name, [](Trigger& t) { return LongPressEvent{engine::Ref<Trigger>(&t), Field}; },
        [](Trigger& t, const LongPressEvent& from) {
            if (Event* source = from.Get()) t.*Field = *source;
        });
}

}  // namespace

void BindLongPressEventTrigger(lua_State* L) {
    using engine::PointerEventData;
    engine::lua::Class<PointerEventData>(L, "PointerEventData")
        .Constructor<>()
        .Field("dragging", &PointerEventData::dragging)
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position);

    engine::lua::Class<LongPressEvent>(L, "LongPressEvent")
        .Method("AddListener",
                [](LongPressEvent& e, engine::lua::LuaFunction f) {
                    Event* event = e.Get();
                    if (!event) throw engine::lua::ScriptError("the event's element is gone");
                    // A raising listener is logged by the protected call and the others still run.
                    event->AddListener([f] { f.Call(); });
                })
        .Method("RemoveAllListeners",
                [](LongPressEvent& e) {
                    if (Event* event = e.Get()) event->RemoveAllListeners();
                })
        .Method("Invoke",
                [](LongPressEvent& e) {
                    if (Event* event = e.Get()) event->Invoke();
                })
        .Method("GetListenerCount", [](LongPressEvent& e) {
            Event* event = e.Get();
            return event ? event->GetListenerCount() : 0;
        });

    engine::lua::Class<Trigger> c(L, "LongPressEventTrigger");
    c.Base<engine::Component>()
        .Field("TimeInterval", &Trigger::TimeInterval)
        .Field("TimeDelay", &Trigger::TimeDelay)
        .Field("IsRepeat", &Trigger::IsRepeat)
        .Method("OnPointerDown", [](Trigger& t, PointerEventData e) { t.OnPointerDown(e); })
        .Method("OnPointerUp", [](Trigger& t, PointerEventData e) { t.OnPointerUp(e); })
        .Method("OnPointerExit", [](Trigger& t, PointerEventData e) { t.OnPointerExit(e); });
    EventField<&Trigger::OnLongPress>(c, "OnLongPress");
    EventField<&Trigger::OnPress>(c, "OnPress");
    EventField<&Trigger::OnUp>(c, "OnUp");
    EventField<&Trigger::OnDown>(c, "OnDown");
}

}  // namespace qv
