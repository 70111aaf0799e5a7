#include "widgets/ShrinkText.h"

#include "engine/core/Utf.h"
#include "engine/ui/RectTransform.h"

namespace qv {

void ShrinkText::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    lastLayoutCount_ = 0;
    if (!font()) return;
    engine::Rect r = rectTransform() ? rectTransform()->rect() : engine::Rect();
    engine::TextGenerationSettings settings = GetGenerationSettings(r.size());
    engine::TextGenerator& gen = cachedTextGenerator();

    if (resizeTextForBestFit()) {
        const int n = static_cast<int>(engine::Utf8ToUtf16(text_).size());
        settings.resizeTextForBestFit = false;
        // A maximum below the minimum makes no layout: the generator keeps the previous one.
        for (int size = resizeTextMaxSize(); size >= resizeTextMinSize(); --size) {
            settings.fontSize = size;
            gen.Populate(text_, settings);
            ++lastLayoutCount_;
            if (gen.characterCountVisible() == n) break;
        }
    } else {
        gen.Populate(text_, settings);
        ++lastLayoutCount_;
    }

    glm::vec2 pivot = GetTextAnchorPivot(alignment());
    glm::vec2 refPoint(r.xMin() + (r.xMax() - r.xMin()) * pivot.x, r.yMin() + (r.yMax() - r.yMin()) * pivot.y);
    glm::vec2 offset = PixelAdjustPoint(refPoint) - refPoint;
    const float unitScale = 1.0f / pixelsPerUnit();
    const auto& verts = gen.verts();
    const int count = static_cast<int>(verts.size()) - 4;
    for (int i = 0; i < count; ++i) {
        engine::UIVertex v = verts[i];
        v.position *= unitScale;
        if (offset != glm::vec2(0.0f)) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        quad_[i & 3] = v;
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad_);
    }
    visibleLines_ = gen.lineCount();
}

}  // namespace qv
