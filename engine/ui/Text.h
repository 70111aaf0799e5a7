// Text: a maskable graphic that draws a string with a font: size, style, line spacing, rich
// text, alignment, best fit, wrap and truncation. Its mesh is the generator's quads (all but the
// trailing one) scaled from pixels to canvas units; its preferred width is the widest line
// unwrapped and its preferred height the height wrapped within its own width, both measured
// with the font's metrics (FreeType for real fonts). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Font;

class Text : public MaskableGraphic, public ILayoutElement {
public:
    Text();
    std::string TypeName() const override { return "Text"; }

    const std::string& text() const { return text_; }
    virtual void SetText(const std::string& value);
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool v);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool v);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return minSize_; }
    void SetResizeTextMinSize(int v);
    int resizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMaxSize(int v);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);

    // Generator pixels per canvas unit: the canvas's scale factor (1 without a canvas).
    float pixelsPerUnit() const;
    TextGenerationSettings GetGenerationSettings(glm::vec2 extents) const;
    TextGenerator& cachedTextGenerator() { return generator_; }
    TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }
    static glm::vec2 GetTextAnchorPivot(TextAnchor anchor);
    // Called when the font's texture was rebuilt; marks the text for a new mesh.
    void FontTextureChanged();
    // The font's glyph atlas.
    std::shared_ptr<Asset> mainTexture() const override;
    void PrepareForDraw() override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

    std::string text_;

private:
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool alignByGeometry_ = false;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    TextGenerator generator_;
    int meshAtlasVersion_ = -1;
    mutable TextGenerator layoutGenerator_;
};

}  // namespace engine
