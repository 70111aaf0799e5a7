// EmojiText: a text that draws the emoji codes of the emoji table as square pictures from the
// emoji atlas (the picture's cell in the second texture coordinate) in place of their characters,
// closing the gap each code leaves on its line; with IsHandleHref it shows links as their link
// text and reports clicks on them to HrefClickAction. Pictures are drawn only when the pixel
// adjustment leaves the text where it is; otherwise codes show as characters. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/lua/LuaFunction.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"
#include "widgets/LinkRecord.h"

namespace qv {

class EmojiText : public engine::Text, public engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "EmojiText"; }

    // Called with the href of a clicked link (no self argument).
    engine::lua::LuaFunction HrefClickAction;

    bool IsHandleHref() const { return handleHref_; }
    void SetIsHandleHref(bool v);

    const std::u16string& displayText() const { return displayText_; }
    const std::vector<LinkRecord>& links() const { return links_; }

    void SetVerticesDirty() override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Takes pointer hits only while links are handled.
    bool Raycast(glm::vec2 screenPoint, engine::Camera* eventCamera) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    // The link under a point of the text's rectangle (local space), or null.
    const LinkRecord* LinkAt(glm::vec2 localPoint) const;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void EmitWithEmoji(engine::VertexHelper& vh, const std::vector<engine::UIVertex>& verts, int n, float unitScale);
    void FillLinkBoxes(const engine::VertexHelper& vh);

    bool handleHref_ = false;
    std::u16string displayText_;
    std::vector<LinkRecord> links_;
    engine::UIVertex quadCorners_[4];
    // The sink vertex where each character of the display text began (an emoji code's characters
    // all share its picture's), so link ranges follow the characters past drawn codes.
    std::vector<int> charFirstVertex_;
};

}  // namespace qv
