/*
 * Holds a text component's settings and turns them into mesh quads and preferred sizes through two
 * generators. The setters store a value and mark what is stale; the glyph work happens later in
 * OnPopulateMesh, which lays the string out in pixels and scales the quads back to canvas units.
 * Preferred sizes go through a second generator, so measuring leaves the mesh's cached layout
 * alone. Glyph cells can move when the font's atlas changes, so the atlas version used by the mesh
 * is remembered and compared again before drawing.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Text::Text() : font_(Font::GetDefault()) { color_ = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

void Text::SetText(const std::string& value) {
    if (text_ == value) return;
    text_ = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

// Assigning the current value costs no rebuild. A new one marks both mesh and layout, since a
// change of size or wrapping alters the quads and the preferred size alike.
#define QV_TEXT_SETTER(Name, field, Type) \
    void Text::Name(Type v) {             \
        if (field == v) return;           \
        field = v;                        \
        SetVerticesDirty();               \
        SetLayoutDirty();                 \
    }
QV_TEXT_SETTER(SetFontSize, fontSize_, int)
QV_TEXT_SETTER(SetFontStyle, fontStyle_, FontStyle)
QV_TEXT_SETTER(SetLineSpacing, lineSpacing_, float)
QV_TEXT_SETTER(SetSupportRichText, richText_, bool)
QV_TEXT_SETTER(SetAlignment, alignment_, TextAnchor)
QV_TEXT_SETTER(SetAlignByGeometry, alignByGeometry_, bool)
QV_TEXT_SETTER(SetResizeTextForBestFit, bestFit_, bool)
QV_TEXT_SETTER(SetResizeTextMinSize, minSize_, int)
QV_TEXT_SETTER(SetResizeTextMaxSize, maxSize_, int)
QV_TEXT_SETTER(SetHorizontalOverflow, horizontalOverflow_, HorizontalWrapMode)
QV_TEXT_SETTER(SetVerticalOverflow, verticalOverflow_, VerticalWrapMode)
#undef QV_TEXT_SETTER

void Text::SetFont(std::shared_ptr<Font> f) {
    if (font_ == f) return;
    font_ = std::move(f);
    SetAllDirty();
}

void Text::FontTextureChanged() {
    // Without this, Populate could hand back its cached quads. Layout is not marked, because
    // measuring uses the font's metrics and not its atlas.
    generator_.Invalidate();
    SetVerticesDirty();
}

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    // The result is above zero in every case, which the divisions by it below rely on.
    if (!c || c->scaleFactor <= 0) return 1;
    return c->scaleFactor;
}

glm::vec2 Text::GetTextAnchorPivot(TextAnchor anchor) {
    int a = static_cast<int>(anchor);
    // Anchors count row by row from the upper left: index 5 gives x = (5 % 3) * 0.5 = 1 and y = 1
    // - (5 / 3) * 0.5 = 0.5, the middle of the right edge.
    return {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
}

TextGenerationSettings Text::GetGenerationSettings(glm::vec2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.color = color_;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.alignByGeometry = alignByGeometry_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = minSize_;
    s.resizeTextMaxSize = maxSize_;
    s.verticalOverflow = verticalOverflow_;
    s.horizontalOverflow = horizontalOverflow_;
    s.generationExtents = extents;
    RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    return s;
}

float Text::preferredWidth() const {
    auto s = GetGenerationSettings(glm::vec2(0.0f));
    return layoutGenerator_.GetPreferredWidth(text_, s) / pixelsPerUnit();
}

float Text::preferredHeight() const {
    // The wrapped height depends on the current width, so the width must be settled before this is
    // read.
    auto s = GetGenerationSettings(glm::vec2(GetPixelAdjustedRect().width, 0.0f));
    return layoutGenerator_.GetPreferredHeight(text_, s) / pixelsPerUnit();
}

std::shared_ptr<Asset> Text::mainTexture() const { return font_ ? font_->atlas() : nullptr; }

void Text::PrepareForDraw() {
    if (!font_) return;
    // A different version means the mesh's UVs may point at replaced cells. Rebuilding can draw
    // new glyphs into the atlas, so the upload has to follow it.
    if (meshAtlasVersion_ != font_->atlasVersion() && gameObject()) Rebuild();
    font_->UploadAtlas();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!font_) return;
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    auto settings = GetGenerationSettings(r.size());
    generator_.Populate(text_, settings);
    // Read after Populate, which can change the version itself; an earlier reading would force
    // another rebuild in PrepareForDraw.
    meshAtlasVersion_ = font_->atlasVersion();
    glm::vec2 pivot = GetTextAnchorPivot(alignment_);
    glm::vec2 refPoint(r.xMin() + (r.xMax() - r.xMin()) * pivot.x, r.yMin() + (r.yMax() - r.yMin()) * pivot.y);
    // Only the rect's anchor point is snapped, and the whole text moves by that one offset, so the
    // spacing between glyphs is kept.
    glm::vec2 offset = PixelAdjustPoint(refPoint) - refPoint;
    float unitsPerPixel = 1.0f / pixelsPerUnit();
    const auto& verts = generator_.verts();
    // When Populate fails the list is empty and count is -4, so the mesh stays empty.
    int count = static_cast<int>(verts.size()) - 4;
    if (count > 0) vh.ReserveQuads(static_cast<size_t>(count / 4));
    UIVertex quad[4];
    for (int i = 0; i < count; ++i) {
        UIVertex v = verts[i];
        v.position *= unitsPerPixel;
        if (offset != glm::vec2(0.0f)) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        quad[i & 3] = v;
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
    }
}

void Text::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    MaskableGraphic::Serialize(out, w);
    out["text"] = text_;
    // The default font is left out; loading without the key keeps the font the constructor set.
    if (font_ && font_ != Font::GetDefault()) out["font"] = w.WriteAsset(font_);
    out["fontSize"] = fontSize_;
    out["fontStyle"] = static_cast<int>(fontStyle_);
    out["lineSpacing"] = lineSpacing_;
    out["richText"] = richText_;
    out["alignment"] = static_cast<int>(alignment_);
    out["alignByGeometry"] = alignByGeometry_;
    out["bestFit"] = bestFit_;
    out["minSize"] = minSize_;
    out["maxSize"] = maxSize_;
    out["horizontalOverflow"] = static_cast<int>(horizontalOverflow_);
    out["verticalOverflow"] = static_cast<int>(verticalOverflow_);
}

void Text::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    MaskableGraphic::Deserialize(in, r);
    // Fields are written directly, not through the setters, so everything is marked dirty just
    // once at the end.
    text_ = r.Read(in, "text", text_);
    if (in.contains("font")) {
        if (auto f = r.ReadAsset<Font>(in, "font")) font_ = f;
    }
    fontSize_ = r.Read(in, "fontSize", fontSize_);
    fontStyle_ = static_cast<FontStyle>(r.Read(in, "fontStyle", static_cast<int>(fontStyle_)));
    lineSpacing_ = r.Read(in, "lineSpacing", lineSpacing_);
    richText_ = r.Read(in, "richText", richText_);
    alignment_ = static_cast<TextAnchor>(r.Read(in, "alignment", static_cast<int>(alignment_)));
    alignByGeometry_ = r.Read(in, "alignByGeometry", alignByGeometry_);
    bestFit_ = r.Read(in, "bestFit", bestFit_);
    minSize_ = r.Read(in, "minSize", minSize_);
    maxSize_ = r.Read(in, "maxSize", maxSize_);
    horizontalOverflow_ =
        static_cast<HorizontalWrapMode>(r.Read(in, "horizontalOverflow", static_cast<int>(horizontalOverflow_)));
    verticalOverflow_ =
        static_cast<VerticalWrapMode>(r.Read(in, "verticalOverflow", static_cast<int>(verticalOverflow_)));
    SetAllDirty();
}

}  // namespace engine
