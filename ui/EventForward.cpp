#include "ui/EventForward.h"

#include "frame/DelayLuaFun.h"

namespace qv {

void EventForward::OnPointerClick(engine::PointerEventData& e) {
    if (!Target || DelayLuaFun::IsInCountDown()) return;
    const bool handled = engine::ExecuteEvents::Execute(Target.get(), e, &engine::IPointerClickHandler::OnPointerClick);
    if (handled && SuccessAction) {
        // Copied: the action usually disarms the forwarder.
        auto action = SuccessAction;
        action();
    }
}

}  // namespace qv
