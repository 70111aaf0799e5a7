// UIImageText: a number drawn as digit images, or one sprite, from the widget's atlas. Digit d
// shows the sprite of id m_ZeroSpriteId + d; images are child objects laid out left to right,
// m_Spacing canvas units apart, created as needed and hidden when unused. The atlas is a
// lookup from sprite id to sprite (SpriteSource, a process-wide default, or the widget's own).
// Main thread only.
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

    // The decimal digits of the value ('-' first for a negative one, as sprite m_MinusSpriteId
    // when that is not negative, else left out).
    void SetValue(int64_t value);
    // One sprite at its native size.
    void SetSprite(int32_t id);

    // The sprite ids the visible images show, left to right.
    std::vector<int32_t> ShownIds() const;
    size_t ImageCount() const { return m_Images.size(); }

    int32_t m_ZeroSpriteId = 0;
    int32_t m_MinusSpriteId = -1;
    float m_Spacing = 0;
    // The widget's atlas; empty: the default atlas.
    SpriteSource m_Atlas;
    static void SetDefaultAtlas(SpriteSource source);

private:
    void Show(const std::vector<int32_t>& ids, bool nativeSize);
    engine::Image* ImageAt(size_t index);
    std::shared_ptr<engine::Sprite> Lookup(int32_t id) const;

    std::vector<engine::Ref<engine::Image>> m_Images;
    std::vector<int32_t> m_Ids;
};

}  // namespace qv
