/*
 * SetVerticesDirty turns text_ into displayText_ and the link records, and OnPopulateMesh turns
 * displayText_ into quads. EmitWithEmoji replaces each known emoji code with one square quad and
 * closes the gap left by its characters. Because quads then no longer match characters one to one,
 * charFirstVertex_ records where each character went, and FillLinkBoxes uses it to place the boxes
 * that OnPointerClick tests.
 */
#include "widgets/EmojiText.h"

#include <unordered_map>

#include "engine/core/Utf.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "widgets/EmojiConfigUtils.h"
#include "widgets/RichTextMarkup.h"
#include "widgets/RichTextMeasure.h"

namespace qv {

void EmojiText::SetIsHandleHref(bool v) {
    if (handleHref_ == v) return;
    handleHref_ = v;
    SetVerticesDirty();
}

// displayText_ is refreshed here, so measuring and mesh building both see the current text. With
// link handling off, links_ keeps its old records, so OnPointerClick has to check handleHref_
// before using them.
void EmojiText::SetVerticesDirty() {
    Text::SetVerticesDirty();
    if (handleHref_)
        displayText_ = RichTextMarkup::BuildDisplayText(engine::Utf8ToUtf16(text_), links_);
    else
        displayText_ = engine::Utf8ToUtf16(text_);
}

float EmojiText::preferredWidth() const {
    return RichTextMeasure::PreferredWidth(*this, engine::Utf16ToUtf8(displayText_));
}

float EmojiText::preferredHeight() const {
    return RichTextMeasure::PreferredHeight(*this, engine::Utf16ToUtf8(displayText_));
}

bool EmojiText::Raycast(glm::vec2 screenPoint, engine::Camera* eventCamera) {
    // Without link handling the text reports no hit, so it does not take pointer events.
    return handleHref_ && Text::Raycast(screenPoint, eventCamera);
}

const LinkRecord* EmojiText::LinkAt(glm::vec2 localPoint) const { return RichTextMarkup::HitTest(links_, localPoint); }

void EmojiText::OnPointerClick(engine::PointerEventData& e) {
    if (!handleHref_) return;
    glm::vec2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), e.position,
                                                                          e.pressEventCamera(), local))
        return;
    const LinkRecord* link = LinkAt(local);
    if (link && HrefClickAction.IsAlive()) HrefClickAction.Call({engine::lua::LuaValue(link->name)});
}

void EmojiText::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    if (!font()) return;
    engine::Rect r = rectTransform() ? rectTransform()->rect() : engine::Rect();
    auto settings = GetGenerationSettings(r.size());
    auto& gen = cachedTextGenerator();
    gen.Populate(engine::Utf16ToUtf8(displayText_), settings);

    glm::vec2 pivot = GetTextAnchorPivot(alignment());
    glm::vec2 refPoint(r.xMin() + (r.xMax() - r.xMin()) * pivot.x, r.yMin() + (r.yMax() - r.yMin()) * pivot.y);
    glm::vec2 offset = PixelAdjustPoint(refPoint) - refPoint;
    float unitScale = 1.0f / pixelsPerUnit();
    const std::vector<engine::UIVertex>& verts = gen.verts();
    // The last four generated vertices are not drawn: 20 vertices give n = 16, or four quads.
    int n = static_cast<int>(verts.size()) - 4;
    // Left empty, this list tells FillLinkBoxes that characters and quads still match one to one,
    // as they do in the offset branch below.
    charFirstVertex_.clear();
    if (n > 0) vh.ReserveQuads(static_cast<size_t>(n / 4));

    if (offset != glm::vec2(0.0f)) {
        for (int i = 0; i < n; ++i) {
            engine::UIVertex v = verts[i];
            v.position *= unitScale;
            v.position.x += offset.x;
            v.position.y += offset.y;
            quadCorners_[i & 3] = v;
            if ((i & 3) == 3) vh.AddUIVertexQuad(quadCorners_);
        }
    } else if (n >= 1) {
        EmitWithEmoji(vh, verts, n, unitScale);
    }
    if (handleHref_) FillLinkBoxes(vh);
}

// Walks the vertices four per character, top-left first and then clockwise. lineShift is how far
// the rest of the current line moves left, and pendingShift is the same for the next line. For
// "a[01]b" with a known code, charFirstVertex_ becomes 0, 4, 4, 4, 4, 8.
void EmojiText::EmitWithEmoji(engine::VertexHelper& vh, const std::vector<engine::UIVertex>& verts, int n,
                              float unitScale) {
    const int total = static_cast<int>(verts.size());
    // Keyed by the code's first character, which is also its quad index in the generated vertices.
    std::unordered_map<size_t, EmojiInfo> occurrences;
    if (supportRichText()) {
        const EmojiConfigUtils::Table& table = EmojiConfigUtils::EmojiIndex();
        for (const MarkupMatch& m : RichTextMarkup::FindEmojiCodes(displayText_)) {
            auto it = table.find(displayText_.substr(m.start, m.length));
            // A code missing from the table is drawn as ordinary characters.
            if (it == table.end()) continue;
            EmojiInfo e = it->second;
            e.len = static_cast<int32_t>(m.length);
            occurrences[m.start] = e;
        }
    }
    charFirstVertex_.assign(static_cast<size_t>(n / 4), 0);

    float lineBottom = verts[3].position.y;
    float lineShift = 0, pendingShift = 0;
    int i = 0;
    while (i < n) {
        const size_t c = static_cast<size_t>(i / 4);
        auto found = (i % 4 == 0) ? occurrences.find(c) : occurrences.end();
        if (found == occurrences.end()) {
            int k = i % 4;
            if (k == 0) {
                charFirstVertex_[c] = vh.currentVertCount();
                // A character whose top lies below the current line's bottom has started a new
                // line, so the pending shift takes over and is used up.
                if (verts[i].position.y < lineBottom) {
                    lineBottom = verts[i + 3].position.y;
                    lineShift = pendingShift;
                    pendingShift = 0;
                }
            }
            quadCorners_[k] = verts[i];
            // The shift is in generator units, so it has to be applied before scaling.
            quadCorners_[k].position.x -= lineShift;
            quadCorners_[k].position *= unitScale;
            if (k == 3) vh.AddUIVertexQuad(quadCorners_);
            ++i;
            continue;
        }

        const EmojiInfo& e = found->second;
        const int len = e.len;
        engine::UIVertex* q = quadCorners_;
        // The corner order is reversed here: q runs bottom-left, bottom-right, top-right,
        // top-left, and the atlas coordinates below rely on that.
        q[3] = verts[i];
        q[2] = verts[i + 1];
        q[1] = verts[i + 2];
        q[0] = verts[i + 3];
        // Widen the "[" box to the code's extent, then make it square with the box's height.
        float w = verts[i + 1].position.x - verts[i].position.x;
        q[2].position.x += 3 * w;
        q[1].position.x += 3 * w;
        // f is the excess of width over height. A box 40 wide and 24 high has its right edge
        // pulled in by 16.
        float f = (q[2].position.x - q[3].position.x) - (q[2].position.y - q[1].position.y);
        q[2].position.x -= f;
        q[1].position.x -= f;

        float emojiShift, nextPending;
        // The code itself may be the first thing on a new line, in which case it takes the pending
        // shift just as a plain character would.
        if (verts[i].position.y < lineBottom) {
            lineBottom = verts[i + 3].position.y;
            emojiShift = pendingShift;
            nextPending = 0;
        } else {
            emojiShift = lineShift;
            nextPending = pendingShift;
        }
        // Where the code's characters on this line end decides how far the rest of the line
        // closes up; characters that wrapped close up the next line instead.
        int firstWrapped = -1;
        bool lineEndFound = false;
        for (int j = len - 1; j >= 1; --j) {
            int v = i + 4 * j;
            // The generator may have produced fewer characters than the code has, so positions
            // past its output are passed over.
            if (v >= total) continue;
            // Scanning from the code's end, the first character still on the line of "[" marks the
            // old right edge. If that is 148 and the square ends at 124, the rest of the line
            // moves 24 further left.
            if (verts[v].position.y >= verts[i + 3].position.y) {
                lineShift = emojiShift + (verts[v + 1].position.x - q[2].position.x);
                lineEndFound = true;
                break;
            }
            firstWrapped = v;
        }
        if (!lineEndFound) lineShift = emojiShift;
        // The scan runs backwards, so firstWrapped ends as the earliest wrapped character. The
        // distance from it to the character after the code is the room the wrapped part takes up
        // on the next line.
        if (firstWrapped >= 0 && i + 4 * len < total)
            nextPending = verts[i + 4 * len].position.x - verts[firstWrapped].position.x;

        for (int k = 0; k < 4; ++k) {
            q[k].position.x -= emojiShift;
            q[k].position *= unitScale;
        }
        // Inset by a sixty-fourth of the cell so the atlas neighbours never bleed in.
        float d = e.size * 0.03125f * 0.5f;
        q[0].uv1 = glm::vec4(e.x + d, e.y + d, 0, 0);
        q[1].uv1 = glm::vec4(e.x + e.size - d, e.y + d, 0, 0);
        q[2].uv1 = glm::vec4(e.x + e.size - d, e.y + e.size - d, 0, 0);
        q[3].uv1 = glm::vec4(e.x + d, e.y + e.size - d, 0, 0);
        int first = vh.currentVertCount();
        // All characters of the code point at the same quad, so a link covering any of them
        // includes the emoji.
        for (int k = 0; k < len && c + k < charFirstVertex_.size(); ++k) charFirstVertex_[c + k] = first;
        vh.AddUIVertexQuad(quadCorners_);
        // Stored last, because the shift for this emoji may have come from the old value.
        pendingShift = nextPending;
        i += 4 * len;
    }
}

void EmojiText::FillLinkBoxes(const engine::VertexHelper& vh) {
    const std::vector<engine::UIVertex>& sink = vh.vertices();
    if (charFirstVertex_.empty()) {
        RichTextMarkup::FillLinkBoxes(links_, sink);
        return;
    }
    // Map each link's vertex range from display-text positions to where its characters went.
    auto map = [&](int32_t v) -> int32_t {
        // v is four times the character index plus a corner: 22 is corner 2 of character 5. A
        // character without an entry maps past the end of the sink, never onto another character's
        // quad.
        size_t c = static_cast<size_t>(v / 4);
        return c < charFirstVertex_.size() ? charFirstVertex_[c] + v % 4 : static_cast<int32_t>(sink.size()) + v;
    };
    // The mapping is done on a copy, so links_ keeps its display-text indices and the next mesh
    // build can map them afresh. Just the finished boxes are moved back.
    std::vector<LinkRecord> mapped = links_;
    for (LinkRecord& l : mapped) {
        // Records with a negative start or a reversed range are passed on unmapped.
        if (l.startIndex < 0 || l.endIndex < l.startIndex) continue;
        l.startIndex = map(l.startIndex);
        l.endIndex = map(l.endIndex);
    }
    RichTextMarkup::FillLinkBoxes(mapped, sink);
    for (size_t k = 0; k < links_.size(); ++k) links_[k].boxes = std::move(mapped[k].boxes);
}

}  // namespace qv
