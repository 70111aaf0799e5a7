#include "render/UI_SwitchScreen_Update.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

struct Holder {
    engine::Ref<UI_SwitchScreen_Update> panel;
    void reset() { panel = engine::Ref<UI_SwitchScreen_Update>(); }
};

Holder& Slot() { return engine::SessionSlot<Holder>(); }

}  // namespace

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Instance() {
    if (UI_SwitchScreen_Update* panel = Current()) return panel;
    engine::GameObject* host = engine::GameObject::Create("UI_SwitchScreen_Update");
    auto* panel = host->AddComponent<UI_SwitchScreen_Update>();
    Slot().panel = engine::Ref<UI_SwitchScreen_Update>(panel);
    return panel;
}

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Current() { return Slot().panel.get(); }

void UI_SwitchScreen_Update::ReleaseAll() {
    UI_SwitchScreen_Update* panel = Current();
    if (!panel) return;
    engine::GameObject* host = panel->gameObject();
    Slot().reset();
    // At once, not at the end of the frame: the next login may open a new display in this frame.
    engine::Object::DestroyImmediate(host);
}

}  // namespace qv
