// UIImageText: a number shown as a row of digit images, or one sprite. Digit d shows sprite
// _zeroSpriteId + d of the widget's atlas; glyph images are child objects laid out left to right
// _spacing canvas units apart, made when a value is longer than every earlier one and only
// switched off when it is shorter. The atlas is a lookup from sprite id to sprite, set once for
// the process (none: the glyphs show no sprite). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace qv {

class UIImageText : public engine::Component {
public:
    using SpriteSource = std::function<std::shared_ptr<engine::Sprite>(int32_t id)>;

    std::string TypeName() const override { return "UIImageText"; }

    int32_t _zeroSpriteId = 0;
    float _spacing = 0;

    // The decimal text of the value, a leading minus sign (sprite _zeroSpriteId + 10) when
    // negative.
    void SetValue(int32_t value);
    // One glyph with sprite `id`, at the sprite's size.
    void SetSprite(int32_t id);

    const std::vector<engine::Ref<engine::Image>>& glyphImages() const { return glyphImages_; }
    // The sprite ids the active glyphs were given, left to right.
    const std::vector<int32_t>& shownIds() const { return shownIds_; }

    static void SetAtlas(SpriteSource source);

private:
    void Show(const std::vector<int32_t>& ids);
    engine::Image* GlyphAt(size_t index);

    std::vector<engine::Ref<engine::Image>> glyphImages_;
    std::vector<int32_t> shownIds_;
};

}  // namespace qv
