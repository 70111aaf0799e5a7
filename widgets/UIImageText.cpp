/*
 * Every SetValue overload ends in the UTF-16 one, which walks the characters and the glyph list
 * together. Each character takes the glyph at its own position, cloning one if the list is too
 * short, and is placed where the previous one ended. Glyphs beyond the text are switched off, and
 * the running width finally sizes the component's own rectangle.
 */
#include "widgets/UIImageText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/Utf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/UITools.h"

namespace qv {

void UIImageText::Awake() { SetUp(); }

// Can be called repeatedly: each part is filled only while empty. SetValue calls it again, so a
// template assigned after Awake is still picked up.
void UIImageText::SetUp() {
    // A component made in code gets RawImg (and its rectangle) after it was created, so the
    // first glyph is taken as soon as it is there.
    if (glyphImages_.empty() && RawImg) glyphImages_.push_back(RawImg);
    if (!ownRect_) ownRect_ = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform()));
}

// Must be asked for positions in rising order: a clone is appended at the end, which is position
// `i` only when `i` equals the list's size.
engine::Image* UIImageText::GlyphAt(size_t i) {
    if (i < glyphImages_.size()) return glyphImages_[i].get();
    if (!RawImg) return nullptr;
    // Clones keep the template's local layout under this object.
    engine::GameObject* clone = engine::Object::Instantiate(RawImg->gameObject(), transform(), false);
    auto* image = clone ? clone->GetComponent<engine::Image>() : nullptr;
    // Stored even when null, so the slot keeps its position and later values skip it.
    glyphImages_.emplace_back(image);
    return image;
}

void UIImageText::SetValue(int32_t value) { SetValue(std::to_string(value)); }

void UIImageText::SetValue(const std::string& text) { SetValue(engine::Utf8ToUtf16(text)); }

void UIImageText::SetValue(const std::u16string& s) {
    SetUp();
    const size_t n = s.size();
    // Covers both the characters and the leftover glyphs; `i >= n` can occur only when the glyph
    // list was the longer one.
    const size_t count = std::max(n, glyphImages_.size());
    float x = 0;
    bool placed = false;
    for (size_t i = 0; i < count; ++i) {
        if (i >= n) {
            if (glyphImages_[i]) glyphImages_[i]->gameObject()->SetActive(false);
            continue;
        }
        engine::Image* image = GlyphAt(i);
        // A glyph destroyed from outside (or no template at all) is skipped, not recreated.
        if (!image) continue;
        if (!image->gameObject()->activeSelf()) image->gameObject()->SetActive(true);
        // With `_zeroSpriteId` 100, '7' (code 55) asks for 107 and '-' (code 45) for 97, so the
        // minus sprite sits three ids below zero.
        UITools::SetImageSprite(image, static_cast<int>(_atlasType), _zeroSpriteId + (static_cast<int>(s[i]) - 48));
        const float w = image->preferredWidth();
        image->rectTransform()->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, x, w);
        // Spacing is added after each glyph and taken off once at the end: three glyphs of 20 with
        // spacing 2 reach 66, giving a row of 64.
        x += w + _spacing;
        placed = true;
    }
    // A row where no glyph could be placed (no template) is 0 wide, not minus one spacing.
    if (ownRect_)
        ownRect_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, placed ? x - _spacing : 0);
}

// Leaves the other glyphs and the width of the row as they were.
void UIImageText::SetSprite(int32_t id) {
    UITools::SetImageSprite(RawImg.get(), static_cast<int>(_atlasType), id);
    if (RawImg) RawImg->SetNativeSize();
}

void UIImageText::CreateGlyphTemplate() {
    if (RawImg) return;
    engine::GameObject* num = engine::GameObject::Create("Num");
    auto* rect = engine::RectTransform::Ensure(num);
    rect->SetParent(transform(), false);
    rect->SetPivot({0, 0.5f});
    auto* image = num->AddComponent<engine::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    // The glyph list is not touched here; the next SetValue takes the new template in through
    // SetUp.
    RawImg = engine::Ref<engine::Image>(image);
}

void UIImageText::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["RawImg"] = w.WriteRef(RawImg.get());
    out["_zeroSpriteId"] = _zeroSpriteId;
    out["_atlasType"] = static_cast<int32_t>(_atlasType);
    out["_spacing"] = _spacing;
}

void UIImageText::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    RawImg = engine::Ref<engine::Image>(r.ReadRef<engine::Image>(in, "RawImg"));
    _zeroSpriteId = r.Read<int32_t>(in, "_zeroSpriteId", _zeroSpriteId);
    _atlasType = static_cast<UIConfigTypeEnum>(r.Read<int32_t>(in, "_atlasType", static_cast<int32_t>(_atlasType)));
    _spacing = r.Read<float>(in, "_spacing", _spacing);
}

}  // namespace qv
