#include "ui/UI_Waiting_Panel_Manager.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {

UI_Waiting_Panel_Manager& UI_Waiting_Panel_Manager::GetInstance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<UI_Waiting_Panel_Manager>>();
    if (!slot) slot = std::make_unique<UI_Waiting_Panel_Manager>();
    return *slot;
}

void UI_Waiting_Panel_Manager::SetForceSilentMode(bool on) {
    if (forceSilent_ == on) return;
    forceSilent_ = on;
}

void UI_Waiting_Panel_Manager::SetSilentMode(bool on) {
    if (silent_ == on) return;
    silent_ = on;
}

}  // namespace qv
