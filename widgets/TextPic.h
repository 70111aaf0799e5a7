// TextPic: a rich text with inline images and clickable links. Every "<quad .../>" tag of its
// text gets an image, a child of the text, sized from the tag and placed over the box the layout
// reserves for the tag, whose own quad is collapsed; links show as their link text, and a click
// on one raises onHrefClick with the href and then calls luaFunction. Surplus images are disabled
// and kept for later tags. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "widgets/LinkRecord.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace qv {

class TextPic : public engine::Text, public engine::IPointerClickHandler {
public:
    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;
    // Asks for the sprite of a UI asset name; the callback may run at once, later or never.
    using SpriteRequest = std::function<void(const std::string& name, SpriteCallback done)>;

    std::string TypeName() const override { return "TextPic"; }

    // Raised with the href of a clicked link.
    engine::UIEvent<std::string> onHrefClick;
    // Called after onHrefClick with the href, the hit box's centre, the pointer's world point on
    // the text's plane and the centre of the text's rectangle (no self argument).
    std::function<void(std::string, glm::vec2, glm::vec3, glm::vec2)> luaFunction;

    const std::u16string& displayText() const { return displayText_; }
    const std::vector<LinkRecord>& links() const { return links_; }
    const std::vector<engine::Ref<engine::Image>>& quadImages() const { return quadImages_; }

    void SetVerticesDirty() override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    void OnPointerClick(engine::PointerEventData& e) override;

    // Where sprites come from: by default the UI asset table by name and the bundle sprite loader
    // (icon table). Tests replace it; an empty request restores the default.
    static void SetSpriteRequest(SpriteRequest request);

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void UpdateQuadImages();
    engine::Image* CreateQuadImage();

    std::vector<engine::Ref<engine::Image>> quadImages_;
    std::vector<int32_t> quadVertexIndices_;
    std::u16string displayText_;
    std::vector<LinkRecord> links_;
    bool updating_ = false;
};

}  // namespace qv
