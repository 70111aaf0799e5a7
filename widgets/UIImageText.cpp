#include "widgets/UIImageText.h"

#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace qv {
namespace {

UIImageText::SpriteSource& Atlas() {
    static UIImageText::SpriteSource source;
    return source;
}

}  // namespace

void UIImageText::SetAtlas(SpriteSource source) { Atlas() = std::move(source); }

engine::Image* UIImageText::GlyphAt(size_t index) {
    if (glyphImages_.size() <= index) glyphImages_.resize(index + 1);
    if (engine::Image* image = glyphImages_[index].get()) return image;
    // Made on first need, and again in its place should it have been destroyed.
    engine::GameObject* child = engine::GameObject::Create("Num_" + std::to_string(index));
    engine::RectTransform::Ensure(child);
    child->transform()->SetParent(transform(), false);
    engine::Image* image = child->AddComponent<engine::Image>();
    glyphImages_[index] = image;
    return image;
}

void UIImageText::Show(const std::vector<int32_t>& ids) {
    shownIds_ = ids;
    float x = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        engine::Image* image = GlyphAt(i);
        image->gameObject()->SetActive(true);
        image->SetSprite(Atlas() ? Atlas()(ids[i]) : nullptr);
        if (image->sprite()) image->SetNativeSize();
        auto* rect = engine::RectTransform::Ensure(image->gameObject());
        rect->SetAnchoredPosition({x, 0});
        x += rect->sizeDelta().x + _spacing;
    }
    for (size_t i = ids.size(); i < glyphImages_.size(); ++i) {
        if (engine::Image* image = glyphImages_[i].get()) image->gameObject()->SetActive(false);
    }
}

void UIImageText::SetValue(int32_t value) {
    std::vector<int32_t> ids;
    const std::string text = std::to_string(value);
    for (char c : text) ids.push_back(c == '-' ? _zeroSpriteId + 10 : _zeroSpriteId + (c - '0'));
    Show(ids);
}

void UIImageText::SetSprite(int32_t id) { Show({id}); }

}  // namespace qv
