#include "ui/UI_FadeInOut_Manager.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

std::unique_ptr<UI_FadeInOut_Manager>& Slot() {
    return engine::SessionSlot<std::unique_ptr<UI_FadeInOut_Manager>>();
}

}  // namespace

UI_FadeInOut_Manager& UI_FadeInOut_Manager::GetInst() {
    if (!Slot()) Slot() = std::make_unique<UI_FadeInOut_Manager>();
    return *Slot();
}

bool UI_FadeInOut_Manager::IsExist() { return Slot() != nullptr; }

void UI_FadeInOut_Manager::CloseUI() { Slot().reset(); }

}  // namespace qv
