// TextGenerator: lays a string out with a font, as Text draws and measures it. Output, in
// pixels relative to the pivot of the extents rectangle, y up:
//   verts       exactly 4 per UTF-16 code unit of the string in string order (corners top-left,
//               top-right, bottom-right, bottom-left), plus one trailing zero-size quad; nothing is
//               dropped or merged. Rich-text tags (b, i, color, size, material, quad) emit zero-size
//               quads at the pen; a <quad size=S width=W/> tag's first unit is a W·S by S box on
//               the baseline (size=P% is P percent of the font size, width=P% the factor P/100). Characters cut by vertical truncation are zero-size at the end.
//               Glyph quads map onto their cells of the font's atlas (uv0).
//   lines       start character, top y, height per line; lines break at '\n' and, when wrapping
//               within a width, at the last space (inside a word when it alone is too wide).
//   characters  cursor position (pen x, line top) and advance per unit, plus one at the end.
//   characterCountVisible   units on the lines kept by vertical truncation (tags count).
// Best fit tries sizes from the maximum down to the minimum, one at a time, and keeps the first
// that fits the extents (else the minimum). Populate caches its last input. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Utf.h"
#include "engine/graphics/Color.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    Color color{1, 1, 1, 1};
    int fontSize = 14;
    float lineSpacing = 1;
    bool richText = true;
    float scaleFactor = 1;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool updateBounds = true;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // The rectangle to lay out in, in canvas units (scaled by scaleFactor to pixels); 0 = unbounded.
    glm::vec2 generationExtents{0.0f};
    glm::vec2 pivot{0.5f};
    bool generateOutOfBounds = false;

    bool operator==(const TextGenerationSettings& o) const;
};

struct UICharInfo {
    glm::vec2 cursorPos{0.0f};
    float charWidth = 0;
};

struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
    float leading = 0;
};

class TextGenerator {
public:
    // Lays the text out unless the same text and settings were laid out last; false without a font.
    bool Populate(const std::string& text, const TextGenerationSettings& settings);
    void Invalidate() { valid_ = false; }

    // Widest line with no wrapping, in pixels.
    float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
    // Height of all lines wrapped within the settings' width, in pixels.
    float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

    const std::vector<UIVertex>& verts() const { return verts_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int vertexCount() const { return static_cast<int>(verts_.size()); }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    int characterCountVisible() const { return visibleCount_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    Rect rectExtents() const { return extents_; }
    int fontSizeUsedForBestFit() const { return fontSizeUsed_; }

private:
    struct Result;
    // With `withUV`, glyph quads take their atlas cells (drawing them on first use).
    void Layout(const std::u16string& text, const TextGenerationSettings& s, int pixelSize, Result& out,
                bool withUV) const;

    std::string lastText_;
    TextGenerationSettings lastSettings_;
    bool valid_ = false;
    std::vector<UIVertex> verts_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
    int visibleCount_ = 0;
    Rect extents_;
    int fontSizeUsed_ = 0;
    int atlasVersion_ = 0;
};

}  // namespace engine
