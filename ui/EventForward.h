// Catches clicks on its element on behalf of another object (the tutorial guide's overlay):
// a click goes on to the click handlers of `Target`'s own object unless the shared click
// throttle of script buttons runs, and `SuccessAction` runs when a handler took it. Unarmed
// while `Target` is null. Main thread only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace qv {

class EventForward : public engine::Component, public engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "EventForward"; }

    engine::Ref<engine::GameObject> Target;
    std::function<void()> SuccessAction;

    void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace qv
