/*
 * Keeps a toggle's on state, its check mark and its group in step. Clicks, submits and the on/off
 * setters end in Set, which stores the state, lets the group switch the other members off, fades
 * the check mark and then reports the value. The group holds raw pointers to its registered
 * toggles, so both destructors undo the link. Loading writes the fields directly; enabling then
 * applies them.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/ui/Graphic.h"

namespace engine {

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Rejoins the group kept in group_; if this toggle is on, the other members are switched off,
    // with their callbacks.
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // Leaves the member list but keeps group_, so the next OnEnable can rejoin.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::SetGroup(ToggleGroup* group) {
    SetToggleGroup(group, true);
    PlayEffect(true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMember) {
    // Leaving comes first, so rejoining the same group moves the toggle to the end of the list:
    // with A and B registered, disabling and enabling A gives B, A, and B becomes the one
    // EnsureValidState prefers.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMember) group_ = newGroup;
    if (newGroup && IsActive()) newGroup->RegisterToggle(this);
    if (newGroup && isOn_ && IsActive()) newGroup->NotifyToggleOn(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    // Stored before the group is asked, since AnyTogglesOn reads it: switching off the only toggle
    // that is on finds none on and puts it back, while one switched off by NotifyToggleOn finds
    // the new one on and stays off.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // In a group that must keep one on, the last toggle on cannot be switched off.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    Selectable::Serialize(out, w);
    out["isOn"] = isOn_;
    out["toggleTransition"] = static_cast<int>(toggleTransition);
    out["graphic"] = w.WriteRef(graphic.get());
    out["group"] = w.WriteRef(group_.get());
}

void Toggle::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    Selectable::Deserialize(in, r);
    // Written without Set, so loading fires no callback and leaves the group's other members
    // alone; a missing key keeps the current value.
    isOn_ = r.Read(in, "isOn", isOn_);
    toggleTransition =
        static_cast<ToggleTransition>(r.Read(in, "toggleTransition", static_cast<int>(toggleTransition)));
    if (in.contains("graphic")) graphic = r.ReadRef<Graphic>(in, "graphic");
    if (in.contains("group")) group_ = r.ReadRef<ToggleGroup>(in, "group");
}

ToggleGroup::~ToggleGroup() {
    // Clears the members' references, so a toggle that outlives its group no longer asks it
    // anything.
    for (Toggle* t : toggles_) t->group_.Reset();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) return;
    // Iterates a copy, because callbacks run by SetIsOn may register or unregister toggles.
    auto others = toggles_;
    for (Toggle* t : others) {
        if (t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_)
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Lifted for the loop, or Set would turn the last toggle on again.
    allowSwitchOff = true;
    auto list = toggles_;
    for (Toggle* t : list) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        NotifyToggleOn(toggles_.front());
    }
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = GetFirstActiveToggle();
        for (Toggle* t : on)
            if (t != first) t->SetIsOn(false);
    }
}

void ToggleGroup::Serialize(nlohmann::json& out, SerializeWriter&) const { out["allowSwitchOff"] = allowSwitchOff; }

void ToggleGroup::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    allowSwitchOff = r.Read(in, "allowSwitchOff", allowSwitchOff);
}

}  // namespace engine
