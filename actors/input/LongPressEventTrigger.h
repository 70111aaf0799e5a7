// Turns the pointer events of an interface element into four events: down, press (a short
// tap), long press (once per hold, or repeated while held) and up. The hold is timed on scaled
// game time, so it stands still while the game's time scale is 0. Templates may set the three
// settings and template listeners; code adds its own listeners. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace qv {

class LongPressEventTrigger : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IPointerExitHandler {
public:
    std::string TypeName() const override { return "LongPressEventTrigger"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void OnPointerDown(engine::PointerEventData& e) override;
    // Reports a press only for a hold that was not dragged and saw no long press.
    void OnPointerUp(engine::PointerEventData& e) override;
    // Leaving the element ends the hold without any event.
    void OnPointerExit(engine::PointerEventData& e) override;

    // With IsRepeat, long presses follow each other when more than this many seconds passed.
    float TimeInterval = 0.1f;
    // Seconds of holding before the first long press.
    float TimeDelay = 1.0f;
    // Long presses repeat while held; a press is then never reported.
    bool IsRepeat = false;
    engine::UIEvent<> OnLongPress;
    engine::UIEvent<> OnPress;
    engine::UIEvent<> OnUp;
    engine::UIEvent<> OnDown;

    bool m_IsPointerDown = false;
    // Game time of this hold's last long press; 0 while none was reported.
    float m_LastLongPressTime = 0;
    float m_DelayLeft = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    void ResetHold();
};

}  // namespace qv
