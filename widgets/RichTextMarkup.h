// The small markup that script-filled texts carry over the engine's rich text: emoji codes
// "[e01]", links "<a href=...>...</a>", inline images "<quad name=... size=... width=... />" and
// colour values "color=#rrggbb[aa]". Hand-written scanners over UTF-16 (positions in 16-bit
// units); the texts come from chat and servers, so every scan is linear in the text and accepts
// any input. Also the link machinery the rich-text widgets share: the display text without link
// tags, link boxes from a built mesh and the link under a point. Stateless: any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/VertexHelper.h"
#include "widgets/LinkRecord.h"

namespace qv {

struct MarkupMatch {
    size_t start = 0;
    size_t length = 0;
    size_t end() const { return start + length; }
};

// A link: the whole tag run, the href and the link text (both inside the text).
struct LinkMatch : MarkupMatch {
    MarkupMatch href;
    MarkupMatch text;
};

// An inline image tag: the whole tag, the sprite name and the size and width values as written.
struct QuadMatch : MarkupMatch {
    MarkupMatch name;
    MarkupMatch size;
    MarkupMatch width;
};

class RichTextMarkup {
public:
    // Every "[" letters-or-digits "]" in order, brackets included.
    static std::vector<MarkupMatch> FindEmojiCodes(std::u16string_view s);
    // Every "<a href=H>T</a>": H is one or more units that are neither ">" nor white space, T the
    // shortest run (line breaks included) up to the next "</a>".
    static std::vector<LinkMatch> FindLinks(std::u16string_view s);
    // Every "<quad name=N size=S width=W />": N the shortest name that lets the rest match, S and
    // W decimal numbers with an optional trailing "%".
    static std::vector<QuadMatch> FindQuads(std::u16string_view s);
    // Every "color=#" (any case) followed by six to eight hexadecimal digits (as many as there
    // are, up to eight).
    static std::vector<MarkupMatch> FindColorValues(std::u16string_view s);

    // White space as the link pattern reads it: the ASCII controls \t \n \v \f \r, U+0085 and the
    // Unicode separators.
    static bool IsWhiteSpace(char16_t c);

    // The text with every link replaced by its link text; `links` gets one record per link with
    // its vertex range in the display text (four vertices per unit).
    static std::u16string BuildDisplayText(std::u16string_view s, std::vector<LinkRecord>& links);
    // Fills each record's boxes from the emitted vertices: one rectangle per line the link text
    // occupies (a vertex left of the current box starts a new line).
    static void FillLinkBoxes(std::vector<LinkRecord>& links, std::span<const engine::UIVertex> vertices);
    // The first link, in order, with a box containing the point (minimum edges inclusive), and
    // that box in `hitBox` when given; null when none does.
    static const LinkRecord* HitTest(const std::vector<LinkRecord>& links, glm::vec2 point,
                                     engine::Rect* hitBox = nullptr);
};

}  // namespace qv
