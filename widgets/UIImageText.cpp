#include "widgets/UIImageText.h"

#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace qv {
namespace {

UIImageText::SpriteSource& DefaultAtlas() {
    static UIImageText::SpriteSource source;
    return source;
}

}  // namespace

void UIImageText::SetDefaultAtlas(SpriteSource source) { DefaultAtlas() = std::move(source); }

std::shared_ptr<engine::Sprite> UIImageText::Lookup(int32_t id) const {
    const SpriteSource& source = m_Atlas ? m_Atlas : DefaultAtlas();
    return source ? source(id) : nullptr;
}

engine::Image* UIImageText::ImageAt(size_t index) {
    while (m_Images.size() <= index) {
        engine::GameObject* child = engine::GameObject::Create("Digit_" + std::to_string(m_Images.size()));
        engine::RectTransform::Ensure(child);
        child->transform()->SetParent(transform(), false);
        m_Images.emplace_back(child->AddComponent<engine::Image>());
    }
    engine::Image* image = m_Images[index].get();
    if (!image) {
        // A destroyed digit is made again in its place.
        engine::GameObject* child = engine::GameObject::Create("Digit_" + std::to_string(index));
        engine::RectTransform::Ensure(child);
        child->transform()->SetParent(transform(), false);
        image = child->AddComponent<engine::Image>();
        m_Images[index] = image;
    }
    return image;
}

void UIImageText::Show(const std::vector<int32_t>& ids, bool nativeSize) {
    m_Ids = ids;
    float x = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        engine::Image* image = ImageAt(i);
        image->gameObject()->SetActive(true);
        image->SetSprite(Lookup(ids[i]));
        auto* rect = engine::RectTransform::Ensure(image->gameObject());
        if (nativeSize || image->sprite()) image->SetNativeSize();
        rect->SetAnchoredPosition({x, 0});
        x += rect->sizeDelta().x + m_Spacing;
    }
    for (size_t i = ids.size(); i < m_Images.size(); ++i) {
        if (engine::Image* image = m_Images[i].get()) image->gameObject()->SetActive(false);
    }
}

void UIImageText::SetValue(int64_t value) {
    std::vector<int32_t> ids;
    // Through unsigned arithmetic so the smallest value has a magnitude too.
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (negative && m_MinusSpriteId >= 0) ids.push_back(m_MinusSpriteId);
    const std::string digits = std::to_string(magnitude);
    for (char c : digits) ids.push_back(m_ZeroSpriteId + (c - '0'));
    Show(ids, false);
}

void UIImageText::SetSprite(int32_t id) { Show({id}, true); }

std::vector<int32_t> UIImageText::ShownIds() const { return m_Ids; }

}  // namespace qv
