#include "widgets/RichTextMarkup.h"

#include "engine/core/Utf.h"

namespace qv {
namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool StartsAt(std::u16string_view s, size_t at, std::u16string_view lit) {
    return at <= s.size() && s.size() - at >= lit.size() && s.compare(at, lit.size(), lit) == 0;
}
bool StartsAtNoCase(std::u16string_view s, size_t at, std::u16string_view lit) {
    if (at > s.size() || s.size() - at < lit.size()) return false;
    for (size_t k = 0; k < lit.size(); ++k)
        if (AsciiLower(s[at + k]) != lit[k]) return false;
    return true;
}

// A decimal number with an optional "%": digits, at most one "." and at least one digit after
// it (or at least one digit when there is none). Returns the length, 0 when nothing matches.
// The text after a number in the image tag starts with a space, so the longest form is the only
// one the tag can use.
size_t NumberAt(std::u16string_view s, size_t at) {
    size_t i = at;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == u'.') {
        size_t afterDot = i + 1, j = afterDot;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j == afterDot) {
            // "12." : the dot cannot belong to the number, and a number must be followed by a space.
            if (i == at) return 0;
        } else {
            i = j;
        }
    } else if (i == at) {
        return 0;
    }
    if (i < s.size() && s[i] == u'%') ++i;
    return i - at;
}

constexpr std::u16string_view kLinkOpen = u"<a href=";
constexpr std::u16string_view kLinkClose = u"</a>";
constexpr std::u16string_view kQuadOpen = u"<quad name=";
constexpr std::u16string_view kQuadSize = u" size=";
constexpr std::u16string_view kQuadWidth = u" width=";
constexpr std::u16string_view kQuadEnd = u" />";
constexpr std::u16string_view kColor = u"color=#";

// The part of an image tag after the name, when it matches at `at`.
bool QuadTailAt(std::u16string_view s, size_t at, QuadMatch& m) {
    if (!StartsAt(s, at, kQuadSize)) return false;
    size_t p = at + kQuadSize.size();
    size_t n = NumberAt(s, p);
    if (n == 0) return false;
    m.size = {p, n};
    p += n;
    if (!StartsAt(s, p, kQuadWidth)) return false;
    p += kQuadWidth.size();
    n = NumberAt(s, p);
    if (n == 0) return false;
    m.width = {p, n};
    p += n;
    if (!StartsAt(s, p, kQuadEnd)) return false;
    m.length = p + kQuadEnd.size();  // end position; the caller turns it into a length
    return true;
}

}  // namespace

bool RichTextMarkup::IsWhiteSpace(char16_t c) {
    if (c >= u'\t' && c <= u'\r') return true;
    switch (c) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::vector<MarkupMatch> RichTextMarkup::FindEmojiCodes(std::u16string_view s) {
    std::vector<MarkupMatch> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != u'[') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && IsAsciiAlnum(s[j])) ++j;
        if (j > i + 1 && j < s.size() && s[j] == u']') {
            out.push_back({i, j + 1 - i});
            i = j + 1;
        } else {
            // No code starts at i; one may start at the run's end ("[[e01]") or later.
            i = j > i + 1 ? j : i + 1;
        }
    }
    return out;
}

std::vector<LinkMatch> RichTextMarkup::FindLinks(std::u16string_view s) {
    std::vector<LinkMatch> out;
    // The next "</a>" at or after a position only moves forward as the scan does, so it is
    // searched once per advance instead of once per candidate.
    size_t closeFrom = 0, close = s.find(kLinkClose);
    size_t i = 0;
    while (i < s.size()) {
        size_t at = s.find(kLinkOpen, i);
        if (at == std::u16string_view::npos) break;
        size_t h = at + kLinkOpen.size(), e = h;
        while (e < s.size() && s[e] != u'>' && !IsWhiteSpace(s[e])) ++e;
        if (e == h || e >= s.size() || s[e] != u'>') {
            i = at + 1;
            continue;
        }
        size_t textStart = e + 1;
        if (close != std::u16string_view::npos && close < textStart) {
            closeFrom = textStart;
            close = s.find(kLinkClose, closeFrom);
        }
        if (close == std::u16string_view::npos) break;  // no later link can close either
        LinkMatch m;
        m.start = at;
        m.length = close + kLinkClose.size() - at;
        m.href = {h, e - h};
        m.text = {textStart, close - textStart};
        out.push_back(m);
        i = m.end();
    }
    return out;
}

std::vector<QuadMatch> RichTextMarkup::FindQuads(std::u16string_view s) {
    std::vector<QuadMatch> out;
    // Where the tag's tail matches does not depend on where the tag began, so the earliest tail
    // at or after a position is found once and reused while the scan stays behind it.
    size_t tailFrom = 0, tail = std::u16string_view::npos;
    QuadMatch tailMatch;
    bool tailKnown = false;
    size_t i = 0;
    while (i < s.size()) {
        size_t at = s.find(kQuadOpen, i);
        if (at == std::u16string_view::npos) break;
        size_t nameStart = at + kQuadOpen.size();
        size_t need = nameStart + 1;  // the name has at least one unit
        if (!tailKnown || (tail != std::u16string_view::npos && tail < need) ||
            (tail == std::u16string_view::npos && tailFrom > need)) {
            tailFrom = need;
            tail = std::u16string_view::npos;
            for (size_t k = s.find(kQuadSize, need); k != std::u16string_view::npos; k = s.find(kQuadSize, k + 1)) {
                QuadMatch probe;
                if (QuadTailAt(s, k, probe)) {
                    tail = k;
                    tailMatch = probe;
                    break;
                }
            }
            tailKnown = true;
        }
        if (tail == std::u16string_view::npos) break;
        QuadMatch m = tailMatch;
        m.start = at;
        m.length = tailMatch.length - at;
        m.name = {nameStart, tail - nameStart};
        out.push_back(m);
        i = m.end();
    }
    return out;
}

std::vector<MarkupMatch> RichTextMarkup::FindColorValues(std::u16string_view s) {
    std::vector<MarkupMatch> out;
    size_t i = 0;
    while (i + kColor.size() <= s.size()) {
        if (!StartsAtNoCase(s, i, kColor)) {
            ++i;
            continue;
        }
        size_t d = i + kColor.size(), j = d;
        while (j < s.size() && j - d < 8 && IsHexDigit(s[j])) ++j;
        if (j - d >= 6) {
            out.push_back({i, j - i});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::u16string RichTextMarkup::BuildDisplayText(std::u16string_view s, std::vector<LinkRecord>& links) {
    links.clear();
    std::u16string out;
    out.reserve(s.size());
    size_t last = 0;
    for (const LinkMatch& m : FindLinks(s)) {
        out.append(s.substr(last, m.start - last));
        LinkRecord r;
        r.startIndex = static_cast<int32_t>(out.size() * 4);
        r.endIndex = static_cast<int32_t>((out.size() + m.text.length) * 4) - 1;
        r.name = engine::Utf16ToUtf8(s.substr(m.href.start, m.href.length));
        links.push_back(std::move(r));
        out.append(s.substr(m.text.start, m.text.length));
        last = m.end();
    }
    out.append(s.substr(last));
    return out;
}

void RichTextMarkup::FillLinkBoxes(std::vector<LinkRecord>& links, std::span<const engine::UIVertex> vertices) {
    const int64_t n = static_cast<int64_t>(vertices.size());
    for (LinkRecord& link : links) {
        link.boxes.clear();
        if (link.startIndex < 0 || link.startIndex >= n) continue;
        glm::vec2 first(vertices[link.startIndex].position);
        glm::vec2 lo = first, hi = first;
        for (int64_t v = link.startIndex; v < link.endIndex && v < n; ++v) {
            glm::vec2 p(vertices[v].position);
            if (p.x < lo.x) {
                link.boxes.push_back(engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
                lo = hi = p;
            } else {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        link.boxes.push_back(engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
    }
}

const LinkRecord* RichTextMarkup::HitTest(const std::vector<LinkRecord>& links, glm::vec2 point, engine::Rect* hitBox) {
    for (const LinkRecord& link : links)
        for (const engine::Rect& box : link.boxes)
            if (box.Contains(point)) {
                if (hitBox) *hitBox = box;
                return &link;
            }
    return nullptr;
}

}  // namespace qv
