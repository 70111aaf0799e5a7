/*
 * Each record becomes flat quads, text quads or both, drawn by a Rasterizer straight into the
 * screen's pixels. ToPixels flips the rectangle from y down to rows counted from the bottom, and
 * everything after it works in those target pixels. Text is laid out afresh for each record by a
 * TextGenerator relative to the rectangle's corner, then shifted into place and clipped to the
 * rectangle.
 */
#include "engine/ui/GUIPainter.h"

#include <cmath>

#include "engine/assets/Texture2D.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

const Color GUIPainter::kFrame(0.62f, 0.62f, 0.66f, 1.0f);
const Color GUIPainter::kButtonFill(0.24f, 0.25f, 0.29f, 1.0f);
const Color GUIPainter::kBoxFill(0.16f, 0.16f, 0.19f, 0.85f);

namespace {

// The record's rectangle in the target's pixels: [x0, x1) x [y0, y1), rows from the bottom.
struct PixelRect {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Rounds the edges rather than the size, so rectangles that share an edge meet without a gap or
// overlap. On a target 600 high, y = 10 with height 20 gives rows 570 to 590. An x of 0.4 with
// width 10.2 gives columns 0 to 11.
PixelRect ToPixels(const Rect& r, int targetHeight) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(targetHeight - r.y - r.height)),
            static_cast<int>(std::lround(r.x + r.width)), static_cast<int>(std::lround(targetHeight - r.y))};
}

void Fill(Rasterizer& raster, const PixelRect& r, const Color& color) {
    if (r.empty()) return;
    RasterState state;
    const glm::vec2 lo(r.x0, r.y0), hi(r.x1, r.y1);
    const RasterVertex quad[4] = {
        {lo, {0, 0}, color}, {{hi.x, lo.y}, {0, 0}, color}, {hi, {0, 0}, color}, {{lo.x, hi.y}, {0, 0}, color}};
    raster.DrawQuad(state, quad);
}

// The frame as four strips, so a fill that is not opaque shows what lies under the box.
void FramedBox(Rasterizer& raster, const PixelRect& r, const Color& fill) {
    // The side strips leave out the bottom and top rows, so no corner is drawn twice. For 10 x 6
    // pixels at the origin the strips are rows 0 and 5 and, in rows 1 to 4, columns 0 and 9; the
    // fill covers columns 1 to 8 of rows 1 to 4. At two pixels high or less the fill is empty and
    // Fill skips it.
    Fill(raster, {r.x0, r.y0, r.x1, r.y0 + 1}, GUIPainter::kFrame);
    Fill(raster, {r.x0, r.y1 - 1, r.x1, r.y1}, GUIPainter::kFrame);
    Fill(raster, {r.x0, r.y0 + 1, r.x0 + 1, r.y1 - 1}, GUIPainter::kFrame);
    Fill(raster, {r.x1 - 1, r.y0 + 1, r.x1, r.y1 - 1}, GUIPainter::kFrame);
    Fill(raster, {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, fill);
}

void DrawText(Rasterizer& raster, const GUIRecord& record, const PixelRect& r, TextAnchor anchor) {
    if (record.text.empty() || r.empty()) return;
    const std::shared_ptr<Font> font = Font::GetDefault();
    // Without a font the text is left out, but the box drawn before it stays.
    if (!font) return;
    TextGenerationSettings settings;
    settings.font = font;
    settings.color = record.style.normal.textColor;
    settings.fontSize = record.style.fontSize > 0 ? record.style.fontSize : GUIPainter::kDefaultFontSize;
    settings.richText = false;
    settings.textAnchor = anchor;
    // Lines below the rectangle are still generated; the raster bounds set further down cut them
    // at the pixel edge instead of dropping whole lines.
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = glm::vec2(r.x1 - r.x0, r.y1 - r.y0);
    // With a zero pivot the vertices are relative to the lower left corner, so adding (x0, y0) is
    // enough to place them.
    settings.pivot = glm::vec2(0.0f);
    TextGenerator generator;
    if (!generator.Populate(record.text, settings)) return;
    // Cells are drawn into the atlas on first use, so the upload has to come after the text is
    // generated and before the atlas is sampled.
    font->UploadAtlas();
    RasterState state;
    state.texture = TextureView::Of(font->atlas().get());
    state.x0 = r.x0;
    state.y0 = r.y0;
    state.x1 = r.x1;
    state.y1 = r.y1;
    const std::vector<UIVertex>& verts = generator.verts();
    const glm::vec2 origin(r.x0, r.y0);
    // The generator's last quad marks the end of the text and is not drawn.
    for (size_t i = 0; i + 8 <= verts.size(); i += 4) {
        // With 16 vertices the loop takes the quads at 0, 4 and 8 and leaves the one at 12. With
        // fewer than 8 it draws nothing.
        RasterVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            const UIVertex& v = verts[i + k];
            quad[k] = {origin + glm::vec2(v.position), glm::vec2(v.uv0), v.color};
        }
        // Opposite corners that coincide mean a quad without area, which has nothing to draw.
        if (quad[0].position == quad[2].position) continue;
        raster.DrawQuad(state, quad);
    }
}

}  // namespace

void GUIPainter::Paint(const std::vector<GUIRecord>& records, PixelBuffer& screen) {
    if (screen.empty()) return;
    Rasterizer raster(screen);
    for (const GUIRecord& record : records) {
        const PixelRect r = ToPixels(record.position, screen.height());
        switch (record.kind) {
            case GUIRecord::Kind::Button:
                FramedBox(raster, r, GUIPainter::kButtonFill);
                DrawText(raster, record, r, TextAnchor::MiddleCenter);
                break;
            case GUIRecord::Kind::Box:
                FramedBox(raster, r, GUIPainter::kBoxFill);
                DrawText(raster, record, r, TextAnchor::UpperCenter);
                break;
            case GUIRecord::Kind::Label:
                DrawText(raster, record, r, TextAnchor::UpperLeft);
                break;
        }
    }
}

}  // namespace engine
