#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}
void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool w) {
    wholeNumbers_ = w;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float c = std::clamp(v, lo, hi);
    if (wholeNumbers_) c = std::round(c);
    return c;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::Set(float input, bool sendCallback) {
    float v = ClampValue(input);
    if (value_ == v) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* f = fillRect_.get()) {
        glm::vec2 mn = f->anchorMin(), mx = f->anchorMax();
        mn[a] = 0;
        mx[a] = 1;
        if (reverseValue())
            mn[a] = 1 - n;
        else
            mx[a] = n;
        f->SetAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect_.get()) {
        glm::vec2 mn = h->anchorMin(), mx = h->anchorMax();
        mn[a] = mx[a] = reverseValue() ? 1 - n : n;
        h->SetAnchors(mn, mx);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e, Camera* cam) {
    RectTransform* h = handleRect_.get();
    RectTransform* f = fillRect_.get();
    RectTransform* clickRect = h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
    if (!clickRect && f) clickRect = dynamic_cast<RectTransform*>(f->parent());
    if (!clickRect) return;
    int a = axis();
    float size = clickRect->rect().size()[a];
    if (size <= 0) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, cam, local)) return;
    local -= clickRect->rect().position();
    float v = std::clamp((local - offset_)[a] / size, 0.0f, 1.0f);
    SetNormalizedValue(reverseValue() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    offset_ = glm::vec2(0.0f);
    RectTransform* h = handleRect_.get();
    glm::vec2 local;
    // Grabbing the handle keeps the grab point under the pointer instead of jumping to it.
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position, e.enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera(), local)) {
        offset_ = local;
    } else {
        UpdateDrag(e, e.pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e, e.pressEventCamera());
}

void Slider::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    Selectable::Serialize(out, w);
    out["fillRect"] = w.WriteRef(fillRect_.get());
    out["handleRect"] = w.WriteRef(handleRect_.get());
    out["direction"] = static_cast<int>(direction_);
    out["minValue"] = minValue_;
    out["maxValue"] = maxValue_;
    out["wholeNumbers"] = wholeNumbers_;
    out["value"] = value_;
}

void Slider::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    Selectable::Deserialize(in, r);
    if (in.contains("fillRect")) fillRect_ = r.ReadRef<RectTransform>(in, "fillRect");
    if (in.contains("handleRect")) handleRect_ = r.ReadRef<RectTransform>(in, "handleRect");
    direction_ = static_cast<Direction>(r.Read(in, "direction", static_cast<int>(direction_)));
    minValue_ = r.Read(in, "minValue", minValue_);
    maxValue_ = r.Read(in, "maxValue", maxValue_);
    wholeNumbers_ = r.Read(in, "wholeNumbers", wholeNumbers_);
    value_ = ClampValue(r.Read(in, "value", value_));
}

}  // namespace engine
