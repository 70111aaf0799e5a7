/*
 * Keeps a value and a handle size in 0..1 and expresses both as the handle's anchors inside its
 * parent rectangle. Drags and held presses are converted into a new value that goes through Set,
 * which clamps it, redraws and notifies. A press arms paging in Update, and the start of a drag
 * disarms it, so the two never drive the handle together. Selectable supplies the interactable
 * check and the visual states.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Scrollbar::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

RectTransform* Scrollbar::containerRect() const {
    RectTransform* h = handleRect_.get();
    return h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
}

// Rounds on reading: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. value_ itself keeps the
// unrounded number.
float Scrollbar::value() const {
    float v = value_;
    if (numberOfSteps_ > 1) v = std::round(v * (numberOfSteps_ - 1)) / (numberOfSteps_ - 1);
    return v;
}

// Compares the rounded values, so a move within one step is stored but neither redraws nor
// notifies. Small changes can therefore add up until the next step is reached.
void Scrollbar::Set(float input, bool sendCallback) {
    float before = value();
    value_ = std::clamp(input, 0.0f, 1.0f);
    if (before == value()) return;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(value());
}

void Scrollbar::SetSize(float s) {
    float clamped = std::clamp(s, 0.0f, 1.0f);
    if (clamped == size_) return;
    size_ = clamped;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    if (n == numberOfSteps_) return;
    numberOfSteps_ = n;
    Set(value_, true);
    UpdateVisuals();
}

// Set returns early when the value is unchanged, so the visuals are refreshed explicitly.
void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect_.get();
    if (!h || !containerRect()) return;
    glm::vec2 mn(0.0f), mx(1.0f);
    int a = axis();
    // The handle travels only over the part of the track it does not cover. Value 0.25 with size
    // 0.2 gives a movement of 0.2 and anchors 0.2..0.4, or 0.6..0.8 when reversed.
    float movement = std::clamp(value(), 0.0f, 1.0f) * (1 - size_);
    if (reverseValue()) {
        mn[a] = 1 - movement - size_;
        mx[a] = 1 - movement;
    } else {
        mn[a] = movement;
        mx[a] = movement + size_;
    }
    h->SetAnchors(mn, mx);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    RectTransform* container = containerRect();
    RectTransform* h = handleRect_.get();
    if (!container || !h) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, e.position, e.pressEventCamera(), local))
        return;
    glm::vec2 handleCenter = local - offset_ - container->rect().position();
    // Goes from the handle's center to its lower corner, leaving out sizeDelta because only the
    // anchored part of the handle counts toward the track share. On a track of 100 with size 0.2
    // and no sizeDelta, a center at 50 gives corner 40, and 40 / 80 = 0.5.
    glm::vec2 handleCorner = handleCenter - (h->rect().size() - h->sizeDelta()) * 0.5f;
    int a = axis();
    float parentSize = a == 0 ? container->rect().width : container->rect().height;
    float remaining = parentSize * (1 - size_);
    // A handle that fills the track has nowhere to go, and the division below would fail.
    if (remaining <= 0) return;
    float v = std::clamp(handleCorner[a] / remaining, 0.0f, 1.0f);
    SetValue(reverseValue() ? 1 - v : v);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    pointerDownAndNotDragging_ = false;
    if (!MayDrag(e) || !containerRect()) return;
    // Remembers where the handle was grabbed so it does not jump under the pointer. A drag begun
    // outside the handle keeps a zero offset and centers the handle on the pointer.
    offset_ = glm::vec2(0.0f);
    RectTransform* h = handleRect_.get();
    glm::vec2 local;
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position, e.enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera(), local)) {
        offset_ = local - h->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

// The position and camera are stored because Update pages without an event at hand.
void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    pointerDownAndNotDragging_ = true;
    pressPosition_ = e.position;
    pressCamera_ = e.pressEventCamera();
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    pointerDownAndNotDragging_ = false;
}

void Scrollbar::Update() {
    // Holding the pointer on the track beside the handle pages toward it once per frame.
    RectTransform* h = handleRect_.get();
    if (!pointerDownAndNotDragging_ || !h) return;
    // Paging ends once the handle lies under the pressed point.
    if (RectTransformUtility::RectangleContainsScreenPoint(h, pressPosition_, pressCamera_)) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(h, pressPosition_, pressCamera_, local)) return;
    float coordinate = local[axis()];
    // The sign tells which side of the handle's pivot was pressed. Left to right with size 0.2, a
    // press on the right gives change -0.2 and raises the value by 0.2; a reversed bar lowers it.
    float change = coordinate < 0 ? size_ : -size_;
    SetValue(value_ + (reverseValue() ? change : -change));
}

void Scrollbar::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    Selectable::Serialize(out, w);
    out["handleRect"] = w.WriteRef(handleRect_.get());
    out["direction"] = static_cast<int>(direction);
    out["value"] = value_;
    out["size"] = size_;
    out["numberOfSteps"] = numberOfSteps_;
}

void Scrollbar::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    Selectable::Deserialize(in, r);
    if (in.contains("handleRect")) handleRect_ = r.ReadRef<RectTransform>(in, "handleRect");
    direction = static_cast<Direction>(r.Read(in, "direction", static_cast<int>(direction)));
    // Loaded numbers are clamped here because they bypass Set and SetSize; the handle is placed
    // later, in OnEnable.
    value_ = std::clamp(r.Read(in, "value", value_), 0.0f, 1.0f);
    size_ = std::clamp(r.Read(in, "size", size_), 0.0f, 1.0f);
    numberOfSteps_ = r.Read(in, "numberOfSteps", numberOfSteps_);
}

}  // namespace engine
