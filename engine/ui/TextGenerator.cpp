/*
 * Lays out a UTF-8 string as one quad and one cursor record per UTF-16 code unit, plus a trailing
 * one of each. Layout works in stages: characters and tags become units, units are broken into
 * lines, lines are measured and perhaps truncated, and the kept ones are placed around the pivot.
 * Populate runs it, once per candidate size under best fit, and caches the result by text,
 * settings and atlas version. The preferred-size methods run the same stages without touching that
 * cache or asking for glyph cells. Results are in pixels with y pointing up.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Font.h"

namespace engine {

bool TextGenerationSettings::operator==(const TextGenerationSettings& o) const {
    // Populate reuses its cached layout when this is true, so a new setting that affects layout
    // must be compared here too or changing it will have no visible effect.
    return font == o.font && color == o.color && fontSize == o.fontSize && lineSpacing == o.lineSpacing &&
           richText == o.richText && scaleFactor == o.scaleFactor && fontStyle == o.fontStyle &&
           textAnchor == o.textAnchor && alignByGeometry == o.alignByGeometry &&
           resizeTextForBestFit == o.resizeTextForBestFit && resizeTextMinSize == o.resizeTextMinSize &&
           resizeTextMaxSize == o.resizeTextMaxSize && verticalOverflow == o.verticalOverflow &&
           horizontalOverflow == o.horizontalOverflow && generationExtents == o.generationExtents && pivot == o.pivot &&
           generateOutOfBounds == o.generateOutOfBounds;
}

namespace {

// A Tag unit takes no room, a Box is the space reserved by a quad tag, and a Newline belongs to
// the line it ends.
enum class Kind { Glyph, Tag, Newline, Box };

// A unit's index is also its index in chars and, times four, in verts, so positions in the UTF-16
// text stay usable despite tags and surrogate pairs.
struct Unit {
    Kind kind = Kind::Glyph;
    char32_t cp = 0;
    float advance = 0;
    int size = 0;
    Color color{1.0f};
    float boxHeight = 0;
};

// length counts code units including both angle brackets, and 0 means plain text. width is a
// factor applied to the quad's height, not a pixel count.
struct Tag {
    enum class Type {
        None,
        Bold,
        EndBold,
        Italic,
        EndItalic,
        Color,
        EndColor,
        Size,
        EndSize,
        Material,
        EndMaterial,
        Quad
    };
    Type type = Type::None;
    size_t length = 0;
    Color color{1.0f};
    float size = 0;
    bool sizePercent = false;  // a quad's size=P% is P percent of the font size
    float width = 1;
};

bool StartsWith(const std::u16string& t, size_t i, const char* lit) {
    for (size_t k = 0; lit[k]; ++k) {
        if (i + k >= t.size() || t[i + k] != static_cast<char16_t>(lit[k])) return false;
    }
    return true;
}

std::string Ascii(const std::u16string& t, size_t from, size_t to) {
    std::string s;
    // Each code unit yields one character, and a non-ASCII one becomes '?' so that it cannot pass
    // for a letter of a tag name.
    for (size_t i = from; i < to; ++i) s.push_back(t[i] < 0x80 ? static_cast<char>(t[i]) : '?');
    return s;
}

std::string Unquote(std::string v) {
    // Two characters are needed, so a lone quote mark is kept as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

bool ParseColor(const std::string& raw, Color& out) {
    std::string v = Unquote(raw);
    static const std::pair<const char*, Color> named[] = {
        {"black", {0, 0, 0, 1}},         {"blue", {0, 0, 1, 1}},  {"green", {0, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"lime", {0, 1, 0, 1}},  {"orange", {1, 0.647f, 0, 1}},
        {"red", {1, 0, 0, 1}},           {"white", {1, 1, 1, 1}}, {"yellow", {1, 1, 0, 1}}};
    for (auto& [name, c] : named) {
        if (v == name) {
            out = c;
            return true;
        }
    }
    // Accepts #RRGGBB, which is opaque, and #RRGGBBAA: "#ff8000" gives red 1, green 128 / 255 =
    // 0.502, blue 0 and alpha 1.
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    // strtol stops silently at a bad digit, so the digits have to be checked beforehand.
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    auto byte = [&](size_t at) { return std::strtol(v.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
    out = Color(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f);
    return true;
}

bool ParseNumber(const std::string& raw, float& out) {
    std::string v = Unquote(raw);
    if (v.empty()) return false;
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    // The whole string must be a number: "12px" fails, and so do "inf" and "nan". out may have
    // been overwritten even when this returns false.
    return end && *end == 0 && std::isfinite(out);
}

// The rich-text tag starting at `i`, or length 0 when there is none.
Tag MatchTag(const std::u16string& t, size_t i) {
    Tag tag;
    if (t[i] != u'<') return tag;
    size_t close = t.find(u'>', i);
    if (close == std::u16string::npos) return tag;
    std::string body = Ascii(t, i + 1, close);
    // Provisional: if no type is recognised below, the length goes back to 0 and the '<' is laid
    // out as an ordinary character.
    tag.length = close - i + 1;
    if (body == "b")
        tag.type = Tag::Type::Bold;
    else if (body == "/b")
        tag.type = Tag::Type::EndBold;
    else if (body == "i")
        tag.type = Tag::Type::Italic;
    else if (body == "/i")
        tag.type = Tag::Type::EndItalic;
    else if (body == "/color")
        tag.type = Tag::Type::EndColor;
    else if (body == "/size")
        tag.type = Tag::Type::EndSize;
    else if (body == "/material")
        tag.type = Tag::Type::EndMaterial;
    else if (body.rfind("color=", 0) == 0) {
        // An unreadable colour leaves the type at None, so the tag shows up as literal text. The
        // same goes for a size that is unreadable or not above zero.
        if (ParseColor(body.substr(6), tag.color)) tag.type = Tag::Type::Color;
    } else if (body.rfind("size=", 0) == 0) {
        if (ParseNumber(body.substr(5), tag.size) && tag.size > 0) tag.type = Tag::Type::Size;
    } else if (body.rfind("material=", 0) == 0) {
        tag.type = Tag::Type::Material;
    } else if (StartsWith(t, i, "<quad")) {
        // Attributes separated by spaces: size=S width=W (others are kept by the renderer).
        std::string attrs = body.substr(4);
        // A closing slash left in place would stick to the last value and make its number
        // unreadable.
        if (!attrs.empty() && attrs.back() == '/') attrs.pop_back();
        size_t p = 0;
        tag.type = Tag::Type::Quad;
        // e stops at a space or at the end, so every pass moves on. "size=20 width=50%" gives size
        // 20 and width 0.5; unknown keys and unreadable numbers leave the defaults.
        while (p < attrs.size()) {
            while (p < attrs.size() && attrs[p] == ' ') ++p;
            size_t e = attrs.find(' ', p);
            if (e == std::string::npos) e = attrs.size();
            std::string kv = attrs.substr(p, e - p);
            size_t eq = kv.find('=');
            if (eq != std::string::npos) {
                std::string k = kv.substr(0, eq);
                std::string v = Unquote(kv.substr(eq + 1));
                // A trailing "%" makes the number a percentage: of the font size for the side,
                // a factor for the width (width=50% is 0.5).
                const bool percent = !v.empty() && v.back() == '%';
                if (percent) v.pop_back();
                float num = 0;
                if (k == "size" && ParseNumber(v, num)) {
                    tag.size = percent ? num / 100.0f : num;
                    tag.sizePercent = percent;
                }
                if (k == "width" && ParseNumber(v, num)) tag.width = percent ? num / 100.0f : num;
            }
            p = e;
        }
    }
    if (tag.type == Tag::Type::None) tag.length = 0;
    return tag;
}

bool IsSpace(const Unit& u) { return u.kind == Kind::Glyph && (u.cp == ' ' || u.cp == '\t'); }

struct LineSpan {
    size_t start = 0, end = 0;
    float width = 0;
};

}  // namespace

// Layout overwrites every field, so one Result can serve several passes in a row.
struct TextGenerator::Result {
    std::vector<UIVertex> verts;
    std::vector<UICharInfo> chars;
    std::vector<UILineInfo> lines;
    int visible = 0;
    Rect extents;
    float maxLineWidth = 0;
    float totalHeight = 0;
    bool fits = true;
};

// px is the base font size in pixels, already scaled. The font and its metrics must not be null,
// which the callers check. withUV is false for measuring passes, so trying out sizes requests no
// glyph cells from the atlas.
void TextGenerator::Layout(const std::u16string& text, const TextGenerationSettings& s, int px, Result& out,
                           bool withUV) const {
    const FontMetrics* fm = s.font->metrics();
    float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    glm::vec2 ext = s.generationExtents * scale;

    // Units: one per UTF-16 code unit.
    std::vector<Unit> units;
    units.reserve(text.size());
    // Nested size and colour tags form stacks. The base entry is never popped, so back() stays
    // valid even with surplus closing tags.
    std::vector<int> sizes{px};
    std::vector<Color> colors{s.color};
    for (size_t i = 0; i < text.size();) {
        if (s.richText && text[i] == u'<') {
            Tag tag = MatchTag(text, i);
            if (tag.length > 0) {
                // The tag's units carry the style in force before it; a size or colour change
                // starts with the character after the tag.
                for (size_t k = 0; k < tag.length; ++k) {
                    Unit u;
                    u.kind = Kind::Tag;
                    u.size = sizes.back();
                    u.color = colors.back();
                    units.push_back(u);
                }
                // Taken only after all pushes, since growing the vector could move its elements.
                // For a quad tag this first unit becomes the box and the rest stay without width.
                Unit& first = units[units.size() - tag.length];
                switch (tag.type) {
                    case Tag::Type::Color:
                        colors.push_back(tag.color);
                        break;
                    case Tag::Type::EndColor:
                        if (colors.size() > 1) colors.pop_back();
                        break;
                    case Tag::Type::Size:
                        // A tagged size follows the canvas scale but not px, so best fit does not
                        // shrink text inside a size tag.
                        sizes.push_back(static_cast<int>(std::round(tag.size * scale)));
                        break;
                    case Tag::Type::EndSize:
                        if (sizes.size() > 1) sizes.pop_back();
                        break;
                    case Tag::Type::Quad: {
                        // With a current size of 28 pixels, size=50% and width=2 give a height of
                        // 0.5 * 28 = 14 and an advance of 28. Without a size the box is as tall as
                        // the font size.
                        const float fontPixels = static_cast<float>(sizes.back());
                        float h = tag.size > 0 ? (tag.sizePercent ? tag.size * fontPixels : tag.size * scale)
                                               : fontPixels;
                        first.kind = Kind::Box;
                        first.boxHeight = h;
                        first.advance = h * tag.width;
                        break;
                    }
                    default:
                        break;
                }
                i += tag.length;
                continue;
            }
        }
        Unit u;
        u.size = sizes.back();
        u.color = colors.back();
        char16_t c = text[i];
        if (c == u'\n') {
            u.kind = Kind::Newline;
            units.push_back(u);
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u.cp = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            u.advance = fm->Advance(u.cp, u.size);
            units.push_back(u);
            Unit low = u;
            low.advance = 0;  // the pair's second half shares the glyph's place
            units.push_back(low);
            i += 2;
            continue;
        }
        // A surrogate without its partner is shown as U+FFFD, the replacement character.
        u.cp = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
        u.advance = fm->Advance(u.cp, u.size);
        units.push_back(u);
        ++i;
    }

    // Lines.
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && ext.x > 0;
    std::vector<LineSpan> spans;
    size_t start = 0;
    float pen = 0;
    long lastSpace = -1;
    // The pen position in front of the last space, so that the space at a break does not count
    // toward the line's width and shift centred or right-aligned text.
    float widthBeforeSpace = 0;
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        if (u.kind == Kind::Newline) {
            spans.push_back({start, k + 1, pen});
            start = k + 1;
            pen = 0;
            lastSpace = -1;
            continue;
        }
        // Spaces and units without advance never start a new line, so they may hang past the edge.
        // k > start keeps at least one unit on each line, however narrow the extents are.
        if (wrap && u.advance > 0 && !IsSpace(u) && k > start && pen + u.advance > ext.x + 0.001f) {
            if (lastSpace >= static_cast<long>(start)) {
                // With 10-pixel advances and a width of 50, "aaa bbbb" overflows at the second b
                // (50 + 10). The first line becomes units 0 to 3 with width 30, and the pen
                // restarts at 10 for the b already passed.
                size_t breakAt = static_cast<size_t>(lastSpace) + 1;
                spans.push_back({start, breakAt, widthBeforeSpace});
                start = breakAt;
                pen = 0;
                for (size_t j = start; j < k; ++j) pen += units[j].advance;
            } else {
                // A word longer than the line has no space to break at, so it is split in front of
                // the current unit.
                spans.push_back({start, k, pen});
                start = k;
                pen = 0;
            }
            lastSpace = -1;
        }
        if (IsSpace(u)) {
            lastSpace = static_cast<long>(k);
            widthBeforeSpace = pen;
        }
        pen += u.advance;
    }
    // Added unconditionally, so empty text still has one line and a final newline is followed by
    // an empty one.
    spans.push_back({start, units.size(), pen});

    // Line metrics, top to bottom from 0.
    struct LineMetrics {
        float ascent, descent, height, top;
    };
    std::vector<LineMetrics> metrics;
    float top = 0;
    out.maxLineWidth = 0;
    for (size_t li = 0; li < spans.size(); ++li) {
        const LineSpan& sp = spans[li];
        float asc = 0, desc = 0, lh = 0;
        bool any = false;
        for (size_t k = sp.start; k < sp.end; ++k) {
            const Unit& u = units[k];
            // Tags and newlines count as well, each with the size it carries, so a line holding
            // only a newline keeps its height.
            asc = std::max(asc, fm->Ascent(u.size));
            desc = std::max(desc, fm->Descent(u.size));
            lh = std::max(lh, fm->LineHeight(u.size));
            if (u.kind == Kind::Box) {
                asc = std::max(asc, u.boxHeight);
                // A box stands on the baseline, so a tall one pushes the baseline down and the
                // line still needs room for the descent below.
                lh = std::max(lh, u.boxHeight + fm->Descent(u.size));
            }
            any = true;
        }
        // Only a line without units gets here, and it takes the base size.
        if (!any) {
            asc = fm->Ascent(px);
            desc = fm->Descent(px);
            lh = fm->LineHeight(px);
        }
        metrics.push_back({asc, desc, lh, top});
        top -= lh * s.lineSpacing;
        out.maxLineWidth = std::max(out.maxLineWidth, sp.width);
    }
    // Line spacing stretches the steps between lines but not the last line: two 20-pixel lines at
    // spacing 1.5 give 30 + 20 = 50.
    out.totalHeight = metrics.empty() ? 0 : -metrics.back().top + metrics.back().height;

    // Vertical truncation keeps the lines whose bottom lies inside the extents.
    size_t kept = spans.size();
    // With an extent of 45 and three 20-pixel lines at spacing 1, the bottoms are at 20, 40 and
    // 60, so two lines are kept.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && ext.y > 0) {
        kept = 0;
        while (kept < spans.size() && -metrics[kept].top + metrics[kept].height <= ext.y + 0.001f) ++kept;
    }
    float keptHeight = kept == 0 ? 0 : -metrics[kept - 1].top + metrics[kept - 1].height;
    // Read by the best-fit search. The extents count here even when the overflow modes let text
    // run past them.
    out.fits = kept == spans.size() && (ext.x <= 0 || out.maxLineWidth <= ext.x + 0.001f) &&
               (ext.y <= 0 || out.totalHeight <= ext.y + 0.001f);

    // h is the column and v the row of the anchor, each from 0 to 2; times 0.5 they give the share
    // of spare room placed left of or above the text.
    int h = static_cast<int>(s.textAnchor) % 3, v = static_cast<int>(s.textAnchor) / 3;
    float rectLeft = -s.pivot.x * ext.x;
    float rectTop = (1 - s.pivot.y) * ext.y;
    // For a height of 100, a centred pivot and 40 pixels of kept lines, the middle row starts at
    // 50 - 60 * 0.5 = 20 and ends at -20.
    float blockTop = rectTop - (ext.y - keptHeight) * v * 0.5f;

    // The extra quad and character mark the end of the text, so even an empty string has a cursor
    // position.
    out.verts.assign(units.size() * 4 + 4, UIVertex());
    out.chars.assign(units.size() + 1, UICharInfo());
    out.lines.clear();
    out.visible = 0;
    // Starts inverted so that the first real quad sets both corners; if none does, the extents end
    // up as an empty Rect.
    glm::vec2 mn(1e30f), mx(-1e30f);
    auto setQuad = [&](size_t k, glm::vec2 tl, glm::vec2 br, const Color& c) {
        UIVertex* q = &out.verts[k * 4];
        q[0].position = {tl.x, tl.y, 0};
        q[1].position = {br.x, tl.y, 0};
        q[2].position = {br.x, br.y, 0};
        q[3].position = {tl.x, br.y, 0};
        for (int i = 0; i < 4; ++i) q[i].color = c;
        if (br.x > tl.x || tl.y > br.y) {
            mn = glm::min(mn, glm::vec2(tl.x, br.y));
            mx = glm::max(mx, glm::vec2(br.x, tl.y));
        }
    };
    glm::vec2 endPen(rectLeft, blockTop);
    float endBaseline = blockTop;
    for (size_t li = 0; li < kept; ++li) {
        const LineSpan& sp = spans[li];
        const LineMetrics& lm = metrics[li];
        float lineTop = blockTop + lm.top;
        float baseline = lineTop - lm.ascent;
        float x = rectLeft + (ext.x - sp.width) * h * 0.5f;
        // The last value is the gap that line spacing adds below the line, 10 pixels for a height
        // of 20 at spacing 1.5.
        out.lines.push_back({static_cast<int>(sp.start), lm.height, lineTop, lm.height * (s.lineSpacing - 1)});
        for (size_t k = sp.start; k < sp.end; ++k) {
            const Unit& u = units[k];
            out.chars[k] = {{x, lineTop}, u.advance};
            switch (u.kind) {
                case Kind::Glyph:
                case Kind::Newline:
                    // Quads span the font's full ascent and descent at the unit's size, not the
                    // glyph's outline, so mixed sizes share one baseline.
                    setQuad(k, {x, baseline + fm->Ascent(u.size)}, {x + u.advance, baseline - fm->Descent(u.size)},
                            u.color);
                    // The advance test skips the second half of a surrogate pair, which would
                    // otherwise draw the same glyph again.
                    if (withUV && u.kind == Kind::Glyph && u.advance > 0) {
                        Rect cell;
                        if (s.font->GlyphCell(u.cp, u.size, cell)) {
                            UIVertex* q = &out.verts[k * 4];
                            // The cell's yMax goes to the upper corners, following the corner
                            // order of setQuad.
                            q[0].uv0 = {cell.xMin(), cell.yMax(), 0, 0};
                            q[1].uv0 = {cell.xMax(), cell.yMax(), 0, 0};
                            q[2].uv0 = {cell.xMax(), cell.yMin(), 0, 0};
                            q[3].uv0 = {cell.xMin(), cell.yMin(), 0, 0};
                        }
                    }
                    break;
                case Kind::Box:
                    setQuad(k, {x, baseline + u.boxHeight}, {x + u.advance, baseline}, u.color);
                    break;
                case Kind::Tag:
                    setQuad(k, {x, baseline}, {x, baseline}, u.color);
                    break;
            }
            x += u.advance;
        }
        // Counts units, so tags and newlines on kept lines are included.
        out.visible += static_cast<int>(sp.end - sp.start);
        endPen = {x, lineTop};
        endBaseline = baseline;
    }
    // Truncated units collapse to a point at the end of the last kept line: nothing is drawn for
    // them, yet indices still match the text.
    for (size_t li = kept; li < spans.size(); ++li) {
        for (size_t k = spans[li].start; k < spans[li].end; ++k) {
            out.chars[k] = {endPen, 0};
            setQuad(k, {endPen.x, endBaseline}, {endPen.x, endBaseline}, units[k].color);
        }
    }
    out.chars.back() = {endPen, 0};
    for (int i = 0; i < 4; ++i) {
        out.verts[units.size() * 4 + i].position = {endPen.x, endBaseline, 0};
        out.verts[units.size() * 4 + i].color = s.color;
    }
    out.extents = mn.x <= mx.x ? Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y) : Rect();
}

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
    // The atlas version is part of the key because the cached UVs are only good for the atlas they
    // were read from.
    if (valid_ && text == lastText_ && s == lastSettings_ && s.font && atlasVersion_ == s.font->atlasVersion())
        return true;
    if (!s.font || !s.font->metrics()) {
        valid_ = false;
        verts_.clear();
        chars_.clear();
        lines_.clear();
        visibleCount_ = 0;
        return false;
    }
    std::u16string u = Utf8ToUtf16(text);
    float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    // A negative font size is treated as 0.
    int px = std::max(0, static_cast<int>(std::round(s.fontSize * scale)));
    Result r;
    if (s.resizeTextForBestFit) {
        int hi = static_cast<int>(std::round(s.resizeTextMaxSize * scale));
        int lo = static_cast<int>(std::round(s.resizeTextMinSize * scale));
        if (hi >= lo) {
            // Counting down makes the first fit the largest one. At scale 2, limits of 10 and 40
            // try 80 down to 20, up to 61 layouts. If the limits are reversed, the plain font size
            // is used.
            for (px = hi; px >= lo; --px) {
                Layout(u, s, px, r, false);
                if (r.fits) break;
            }
            // The loop ends at lo - 1 when nothing fits, so px is set back before the final pass.
            if (px < lo) px = lo;  // nothing fits: the layout at the minimum stays
        }
    }
    // Taken before the final pass, because fetching glyph cells there can itself change the atlas.
    int version = s.font->atlasVersion();
    Layout(u, s, px, r, true);
    // Cells drawn before the atlas filled up and was emptied are gone: lay out once more.
    if (s.font->atlasVersion() != version) Layout(u, s, px, r, true);
    verts_ = std::move(r.verts);
    chars_ = std::move(r.chars);
    lines_ = std::move(r.lines);
    visibleCount_ = r.visible;
    extents_ = r.extents;
    fontSizeUsed_ = px;
    lastText_ = text;
    lastSettings_ = s;
    // The version after the last pass is stored, so a later atlas change makes the next call lay
    // the text out again.
    atlasVersion_ = s.font->atlasVersion();
    valid_ = true;
    return true;
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || !settings.font->metrics()) return 0;
    TextGenerationSettings s = settings;
    // Overflow and zero extents leave newlines as the only line breaks. Best fit is switched off,
    // so the plain font size is measured.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.generationExtents = glm::vec2(0.0f);
    s.resizeTextForBestFit = false;
    float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    Result r;
    Layout(Utf8ToUtf16(text), s, std::max(0, static_cast<int>(std::round(s.fontSize * scale))), r, false);
    return r.maxLineWidth;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
    if (!settings.font || !settings.font->metrics()) return 0;
    TextGenerationSettings s = settings;
    // The horizontal mode and the width are kept, so text wraps as it will when drawn, while no
    // line is cut off from the height.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    Result r;
    Layout(Utf8ToUtf16(text), s, std::max(0, static_cast<int>(std::round(s.fontSize * scale))), r, false);
    return r.totalHeight;
}

}  // namespace engine
