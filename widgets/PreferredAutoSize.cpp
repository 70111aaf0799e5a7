/*
 * Gather caches the box and the images and texts below it, and UpdateSize measures that cache and
 * writes the box's size. Awake gathers once before the first OnEnable measures, so children added
 * afterwards count only after ForceUpdate. Switching on measures at once and, with DelayUpdate,
 * again on a later pass.
 */
#include "widgets/PreferredAutoSize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace qv {

void PreferredAutoSize::Awake() { Gather(); }

void PreferredAutoSize::Gather() {
    ownRect_ = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform()));
    childImages_.clear();
    childTexts_.clear();
    // Inactive ones are gathered too and skipped while inactive: a template switches its root on
    // before the objects below it count as active, so a strict gathering would find nothing.
    if (FindImage)
        for (engine::Image* image : GetComponentsInChildren<engine::Image>(true)) childImages_.emplace_back(image);
    if (FindText)
        for (engine::Text* text : GetComponentsInChildren<engine::Text>(true)) childTexts_.emplace_back(text);
}

void PreferredAutoSize::OnEnable() { SwitchedOn(); }

void PreferredAutoSize::SwitchedOn() {
    UpdateSize();
    if (!DelayUpdate) return;
    // The delayed call may come after this component is destroyed, so it holds a checked
    // reference.
    engine::Ref<PreferredAutoSize> self(this);
    // A later pass lets children that size themselves this frame be measured at their size.
    Invoke("UpdateSize", 0, [self] {
        if (self) self->UpdateSize();
    });
}

void PreferredAutoSize::ForceUpdate() {
    Gather();
    SwitchedOn();
}

void PreferredAutoSize::Update() {
    if (NeedUpdate) UpdateSize();
}

void PreferredAutoSize::UpdateSize() {
    // Null when the object has no RectTransform or nothing was gathered yet; the size then stays
    // untouched.
    if (!ownRect_) return;
    float w = 0, h = 0;
    engine::GameObject* box = gameObject();
    for (const auto& image : childImages_) {
        // Activity is judged at each measuring, so hiding a child shrinks the box on the next
        // pass. The box's own image or text is left out, or its size would feed back into the sum
        // and grow with each update.
        if (!image || !image->isActiveAndEnabled() || image->gameObject() == box) continue;
        glm::vec2 size = image->rectTransform()->sizeDelta();
        w += size.x;
        h += size.y;
    }
    for (const auto& text : childTexts_) {
        if (!text || !text->isActiveAndEnabled() || text->gameObject() == box) continue;
        w += text->preferredWidth();
        h += text->preferredHeight();
    }
    // Used only when both searches are off. With a search on that finds nothing, the sums stay 0.
    if (!FindImage && !FindText && ownRect_->childCount() > 0) {
        if (auto* first = dynamic_cast<engine::RectTransform*>(ownRect_->GetChild(0))) {
            glm::vec2 size = first->sizeDelta();
            w = size.x;
            h = size.y;
        }
    }
    // Both axes are summed, whichever way the children are laid out, and Offset is added even to a
    // default. Images of 40 by 20 and 60 by 30 sum to 100 by 50; with only ApplyWidth on,
    // DefaultSize (0, 80) and Offset (10, 0), the box becomes 110 by 80.
    ownRect_->SetSizeDelta(glm::vec2(ApplyWidth ? w : DefaultSize.x, ApplyHeight ? h : DefaultSize.y) + Offset);
}

void PreferredAutoSize::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["FindImage"] = FindImage;
    out["FindText"] = FindText;
    out["DefaultSize"] = engine::SerializeWriter::Vec(DefaultSize);
    out["Offset"] = engine::SerializeWriter::Vec(Offset);
    out["ApplyWidth"] = ApplyWidth;
    out["ApplyHeight"] = ApplyHeight;
    out["NeedUpdate"] = NeedUpdate;
    out["DelayUpdate"] = DelayUpdate;
}

void PreferredAutoSize::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    // The current value is passed as the fallback for each setting, so the member defaults stand
    // in for absent keys.
    FindImage = r.Read<bool>(in, "FindImage", FindImage);
    FindText = r.Read<bool>(in, "FindText", FindText);
    DefaultSize = r.ReadVec2(in, "DefaultSize", DefaultSize);
    Offset = r.ReadVec2(in, "Offset", Offset);
    ApplyWidth = r.Read<bool>(in, "ApplyWidth", ApplyWidth);
    ApplyHeight = r.Read<bool>(in, "ApplyHeight", ApplyHeight);
    NeedUpdate = r.Read<bool>(in, "NeedUpdate", NeedUpdate);
    DelayUpdate = r.Read<bool>(in, "DelayUpdate", DelayUpdate);
}

}  // namespace qv
