/*
 * Script calls reach the drop-down through Drop, which caches the component it finds, and changes
 * travel back through the listener that Start adds and OnDestroy removes.
 */
#include "widgets/DropDownHelper.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace qv {

engine::Dropdown* DropDownHelper::Drop() {
    if (!dropdown_) {
        dropdown_ = gameObject()->GetComponent<engine::Dropdown>();
        if (!dropdown_) engine::Debug::LogError("[DropDownHelper] no Dropdown on " + gameObject()->name());
    }
    return dropdown_.get();
}

// Adding "A" with apply off and then "B" with apply on sends both together. clearFirst empties the
// pending list but leaves options already in the drop-down.
void DropDownHelper::AddOption(const std::string& text, bool clearFirst, bool apply) {
    if (clearFirst && !pending_.empty()) pending_.clear();
    pending_.push_back({text, nullptr});
    if (!apply) return;
    if (engine::Dropdown* d = Drop()) d->AddOptions(pending_);
}

void DropDownHelper::SetValue(int32_t value) {
    if (engine::Dropdown* d = Drop()) d->SetValue(value);
}

int32_t DropDownHelper::GetDropDownValue() {
    engine::Dropdown* d = Drop();
    return d ? d->value() : 0;
}

void DropDownHelper::Start() {
    engine::Dropdown* d = Drop();
    if (!d) return;
    listener_ = d->onValueChanged.AddListener([this](int index) {
        if (OnOptionsChanged.IsAlive()) OnOptionsChanged.Call({engine::lua::LuaValue(index)});
    });
}

void DropDownHelper::OnDestroy() {
    // Uses the cached reference rather than Drop, so teardown neither searches nor logs an error.
    // A listener_ of -1 means nothing was registered.
    if (engine::Dropdown* d = dropdown_.get(); d && listener_ >= 0) d->onValueChanged.RemoveListener(listener_);
    listener_ = -1;
}

}  // namespace qv
