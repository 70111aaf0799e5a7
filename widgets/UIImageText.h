// UIImageText: shows a number or a short string as a row of images, one configured sprite per
// character (id = _zeroSpriteId + code − '0' in the _atlasType table), laid out from the left
// edge of its rectangle, whose width becomes the row's width. Glyph images are cloned from
// RawImg when a value is longer than every earlier one and only switched off, never destroyed,
// when it is shorter. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/UIConfigTypeEnum.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace qv {

class UIImageText : public engine::Component {
public:
    std::string TypeName() const override { return "UIImageText"; }

    engine::Ref<engine::Image> RawImg;  // first glyph and template of the others; a child
    int32_t _zeroSpriteId = 0;
    UIConfigTypeEnum _atlasType = UIConfigTypeEnum::UIOther;
    float _spacing = 0;

    // The decimal text of the value, a leading minus sign when negative.
    void SetValue(int32_t value);
    // One glyph per UTF-16 unit of the (UTF-8) text.
    void SetValue(const std::string& text);
    void SetValue(const std::u16string& text);
    // Requests sprite `id` for RawImg alone and sizes it to the sprite it shows now.
    void SetSprite(int32_t id);

    // The template step: a child "Num" whose image keeps its sprite's aspect, takes no pointer
    // hits and has its pivot at the left middle becomes RawImg. Nothing when RawImg is set.
    void CreateGlyphTemplate();

    const std::vector<engine::Ref<engine::Image>>& glyphImages() const { return glyphImages_; }

    void Awake() override;
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

private:
    void SetUp();
    engine::Image* GlyphAt(size_t i);

    std::vector<engine::Ref<engine::Image>> glyphImages_;
    engine::Ref<engine::RectTransform> ownRect_;
};

}  // namespace qv
