/*
 * Funnels left-button clicks and submits through one check of active and interactable state before
 * onClick fires, and saves the event's persistent calls beside the Selectable data.
 */
#include "engine/ui/Button.h"

#include "engine/core/Serialization.h"

namespace engine {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Selectable::Serialize(out, w);
    out["onClick"] = PersistentCalls::Write(onClick.persistentCalls(), w);
}

void Button::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Selectable::Deserialize(in, r);
    // Without the key, the calls already set on the event stay.
    if (auto it = in.find("onClick"); it != in.end()) onClick.SetPersistentCalls(PersistentCalls::Read(*it, r));
}

}  // namespace engine
