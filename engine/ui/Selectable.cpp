/*
 * Tracks pointer, press and selection flags for a UI control and shows the resulting state as a
 * tint or a swapped sprite. Event handlers change one flag each and then call
 * EvaluateAndTransitionToSelectionState, which derives a single state from all flags and hands it
 * to DoStateTransition. Enabled instances are also kept in a list shared by the whole process,
 * which OnEnable and OnDisable maintain.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Allocated once and never freed, so a Selectable destroyed during static shutdown can still
// remove itself from a live list.
std::vector<Selectable*>& Registry() {
    static auto* list = new std::vector<Selectable*>();
    return *list;
}

nlohmann::json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

Selectable::Selectable() = default;
// Covers an object destroyed without a preceding OnDisable; erasing an absent pointer does
// nothing.
Selectable::~Selectable() { std::erase(Registry(), this); }

// Returns a copy, so a caller can enable or disable controls while iterating. The pointers are not
// owned and go stale once a control is destroyed.
std::vector<Selectable*> Selectable::allSelectables() { return Registry(); }

// An assigned graphic is kept; only an empty reference is filled from the same object.
void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// The search prevents a duplicate entry if the object is already listed. A press cannot survive a
// disabled period, so the flag is reset before the state is computed, and the state is applied
// without a fade.
void Selectable::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    isPointerDown_ = false;
    DoStateTransition(currentSelectionState(), true);
}

// No exit, release or deselect event can be relied on after this point, so all flags are cleared
// here. The reset to Normal takes effect only if the game object is still active in the hierarchy,
// since DoStateTransition returns early otherwise.
void Selectable::OnDisable() {
    std::erase(Registry(), this);
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A control that stops being interactable gives up the selection, but only if it holds it, so
    // another object's selection is left alone.
    if (!value) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransitionToSelectionState();
}

// Both the control's own flag and the canvas groups must allow it, so interactable_ alone does not
// tell whether input is accepted.
bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

// Null when the target graphic is missing or is some other kind of Graphic; sprite swapping is
// then skipped.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The order of the tests is the priority. A control that is hovered, selected and pressed reports
// Pressed, falls back to Selected on release, and shows Highlighted only once it is no longer
// selected. Disabled overrides everything while the flags stay recorded.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

// Picks the tint and sprite for the state first, then applies whichever one the transition mode
// uses.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    Color tint = colors.normalColor;
    std::shared_ptr<Sprite> sprite;
    switch (state) {
        // The sprite stays null here, so in SpriteSwap mode returning to Normal replaces the
        // override set by the previous state.
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            sprite = spriteState.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            sprite = spriteState.pressedSprite;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            sprite = spriteState.selectedSprite;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            sprite = spriteState.disabledSprite;
            break;
    }
    switch (transition) {
        case Transition::ColorTint:
            // An instant change uses a fade time of 0, so enabling or disabling a control does not
            // show a fade from an old state.
            if (Graphic* g = targetGraphic.get())
                g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->SetOverrideSprite(sprite);
            break;
        // Neither mode changes the graphic here.
        case Transition::None:
        case Transition::Animation:
            break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Does nothing while the event system is in the middle of a selection change, so a call made
    // from a selection handler does not start a nested one.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

// Selection is requested before the press is recorded, and Pressed outranks Selected, so the
// control ends up showing Pressed. On a control that is not interactable the press is still
// recorded, but the state stays Disabled. Navigation mode None turns off selection by pointer, not
// the press itself.
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    EventSystem* es = EventSystem::current();
    if (IsInteractable() && navigation.mode != Navigation::Mode::None && es)
        es->SetSelectedGameObject(gameObject(), &e);
    isPointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

// Filters the same button as OnPointerDown, so releasing another button does not end a left press.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

// The flag follows the event system's notifications; Select only requests the change and does not
// set it.
void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

// Enums are stored as integers, so renumbering them would change the meaning of saved data. Flags
// for pointer and selection are runtime state and are not written.
void Selectable::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["interactable"] = interactable_;
    out["transition"] = static_cast<int>(transition);
    out["navigation"] = static_cast<int>(navigation.mode);
    out["targetGraphic"] = w.WriteRef(targetGraphic.get());
    out["colors"] = {{"normalColor", ColorJson(colors.normalColor)},
                     {"highlightedColor", ColorJson(colors.highlightedColor)},
                     {"pressedColor", ColorJson(colors.pressedColor)},
                     {"selectedColor", ColorJson(colors.selectedColor)},
                     {"disabledColor", ColorJson(colors.disabledColor)},
                     {"colorMultiplier", colors.colorMultiplier},
                     {"fadeDuration", colors.fadeDuration}};
    // Unset sprites are left out, though the object itself is written even when empty.
    nlohmann::json sprites = nlohmann::json::object();
    if (spriteState.highlightedSprite) sprites["highlightedSprite"] = w.WriteAsset(spriteState.highlightedSprite);
    if (spriteState.pressedSprite) sprites["pressedSprite"] = w.WriteAsset(spriteState.pressedSprite);
    if (spriteState.selectedSprite) sprites["selectedSprite"] = w.WriteAsset(spriteState.selectedSprite);
    if (spriteState.disabledSprite) sprites["disabledSprite"] = w.WriteAsset(spriteState.disabledSprite);
    out["spriteState"] = std::move(sprites);
}

// Reads straight into the fields without a state transition; the look is brought up to date by the
// next one, such as in OnEnable.
void Selectable::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    interactable_ = r.Read(in, "interactable", interactable_);
    transition = static_cast<Transition>(r.Read(in, "transition", static_cast<int>(transition)));
    navigation.mode = static_cast<Navigation::Mode>(r.Read(in, "navigation", static_cast<int>(navigation.mode)));
    if (in.contains("targetGraphic")) targetGraphic = r.ReadRef<Graphic>(in, "targetGraphic");
    // Each color falls back to its current value, so a partial block changes only the entries it
    // names.
    if (auto c = in.find("colors"); c != in.end() && c->is_object()) {
        colors.normalColor = r.ReadVec4(*c, "normalColor", colors.normalColor);
        colors.highlightedColor = r.ReadVec4(*c, "highlightedColor", colors.highlightedColor);
        colors.pressedColor = r.ReadVec4(*c, "pressedColor", colors.pressedColor);
        colors.selectedColor = r.ReadVec4(*c, "selectedColor", colors.selectedColor);
        colors.disabledColor = r.ReadVec4(*c, "disabledColor", colors.disabledColor);
        colors.colorMultiplier = r.Read(*c, "colorMultiplier", colors.colorMultiplier);
        colors.fadeDuration = r.Read(*c, "fadeDuration", colors.fadeDuration);
    }
    // Unlike the colors, the sprites are read without a fallback to the current one, so a present
    // block replaces all four together.
    if (auto s = in.find("spriteState"); s != in.end() && s->is_object()) {
        spriteState.highlightedSprite = r.ReadAsset<Sprite>(*s, "highlightedSprite");
        spriteState.pressedSprite = r.ReadAsset<Sprite>(*s, "pressedSprite");
        spriteState.selectedSprite = r.ReadAsset<Sprite>(*s, "selectedSprite");
        spriteState.disabledSprite = r.ReadAsset<Sprite>(*s, "disabledSprite");
    }
}

}  // namespace engine
