/*
 * Supplies text with glyph measurements and a texture holding the glyph images. FontMetrics
 * implementations measure and rasterise; Font asks them for each character and size on first use,
 * packs the result into an atlas in rows called shelves, and remembers the cell. GlyphCell only
 * changes the atlas pixels and marks them dirty, so UploadAtlas has to follow before new glyphs
 * can be seen. When the atlas fills up it is emptied and atlasVersion_ goes up, which makes
 * texture coordinates handed out earlier stale.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

std::shared_ptr<FreeTypeFontMetrics> FreeTypeFontMetrics::Load(const std::string& path) {
    std::shared_ptr<FreeTypeFontMetrics> m(new FreeTypeFontMetrics());
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Debug::LogError("[Font] FreeType could not start");
        return nullptr;
    }
    // Stored before the face is opened, so the early return below still releases the library
    // through the destructor.
    m->library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        Debug::LogError("[Font] can't read font file '" + path + "'");
        return nullptr;
    }
    m->face_ = face;
    return m;
}

FreeTypeFontMetrics::~FreeTypeFontMetrics() {
    // The face goes first: closing the library also destroys its faces, and freeing one afterwards
    // would free it twice.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The pixel size is state of the shared face, so it must be selected before loading a glyph or
// reading size metrics. currentSize_ skips the call when the size is already set, and changes only
// on success.
bool FreeTypeFontMetrics::Select(int pixelSize) const {
    if (pixelSize <= 0) return false;
    if (currentSize_ == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

const FreeTypeFontMetrics::SizeMetrics& FreeTypeFontMetrics::MetricsFor(int pixelSize) const {
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return it->second;
    SizeMetrics m;
    if (Select(pixelSize)) {
        const FT_Size_Metrics& sm = Face(face_)->size->metrics;
        // FreeType gives these in 1/64 pixel, so an ascender of 896 is 14 pixels. Its descender is
        // negative below the baseline; the sign is flipped so that -256 becomes a descent of 4.
        m.ascent = sm.ascender / 64.0f;
        m.descent = -sm.descender / 64.0f;
        m.lineHeight = sm.height / 64.0f;
    }
    return sizes_.emplace(pixelSize, m).first->second;
}

// Glyph index 0 is FreeType's mark for a character the font lacks.
bool FreeTypeFontMetrics::HasCharacter(char32_t c) const { return FT_Get_Char_Index(Face(face_), c) != 0; }

float FreeTypeFontMetrics::Advance(char32_t c, int pixelSize) const {
    auto key = std::make_pair(pixelSize, c);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    float adv = 0;
    if (Select(pixelSize) && FT_Load_Char(Face(face_), c, FT_LOAD_DEFAULT) == 0)
        adv = Face(face_)->glyph->advance.x / 64.0f;
    // Failures are cached as well, with advance 0, so a character that can't be loaded is tried
    // once per size.
    advances_.emplace(key, adv);
    return adv;
}

bool FreeTypeFontMetrics::RenderGlyph(char32_t c, int pixelSize, GlyphBitmap& out) const {
    if (!Select(pixelSize) || FT_Load_Char(Face(face_), c, FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = Face(face_)->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Only 8-bit grey bitmaps match the one byte per pixel of coverage. A blank glyph such as a
    // space has no bitmap and also returns false.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    // Rows are copied one by one because the source pitch may be wider than the glyph, while
    // coverage is tightly packed.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.coverage[static_cast<size_t>(y) * out.width], bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch,
                    static_cast<size_t>(out.width));
    return true;
}

float FreeTypeFontMetrics::Ascent(int s) const { return MetricsFor(s).ascent; }
float FreeTypeFontMetrics::Descent(int s) const { return MetricsFor(s).descent; }
float FreeTypeFontMetrics::LineHeight(int s) const { return MetricsFor(s).lineHeight; }

bool FixedFontMetrics::RenderGlyph(char32_t c, int size, GlyphBitmap& out) const {
    if (c == ' ' || c == '\t' || c == 0 || size <= 0) return false;
    // Draws a solid box in place of a glyph. With advance 0.5, ascent 0.8 and size 20, adv is 10,
    // so the box starts at 2, is 6 wide and 11 high (11.2 rounded). Setting top to the height
    // stands it on the baseline.
    float adv = advance_ * size;
    out.left = static_cast<int>(std::lround(adv * 0.2f));
    out.width = std::max(1, static_cast<int>(std::lround(adv * 0.6f)));
    out.height = std::max(1, static_cast<int>(std::lround(ascent_ * size * 0.7f)));
    out.top = out.height;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 255);
    return true;
}

Font::Font(std::string name, std::shared_ptr<FontMetrics> metrics)
    : Asset(std::move(name)), metrics_(std::move(metrics)) {}

std::shared_ptr<Font> Font::CreateDynamicFontFromFile(const std::string& path) {
    auto metrics = FreeTypeFontMetrics::Load(path);
    if (!metrics) return nullptr;
    // "fonts/Sans.ttf" gives "Sans". Without a slash, find_last_of returns npos, and adding 1
    // wraps to 0, which keeps the whole string.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return std::make_shared<Font>(name, metrics);
}

std::shared_ptr<Font> Font::CreateDynamicFontWithFallback(const std::string& path, const std::string& fallback) {
    auto metrics = FreeTypeFontMetrics::Load(path);
    if (!metrics) return nullptr;
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    auto second = FreeTypeFontMetrics::Load(fallback);
    // A missing fallback is only a warning and the main font works alone; a missing main font
    // returned null above.
    if (!second) {
        Debug::LogWarning("[Font] no fallback font '" + fallback + "': characters '" + name + "' lacks draw as boxes");
        return std::make_shared<Font>(name, metrics);
    }
    return std::make_shared<Font>(name, std::make_shared<FallbackFontMetrics>(std::move(metrics), std::move(second)));
}

std::shared_ptr<Font> Font::GetDefault() {
    // Immutable once loaded, so one instance serves every runtime session.
    static std::shared_ptr<Font>* font = nullptr;
    // Remembers the attempt, not the success, so a failed load isn't repeated on later calls,
    // which return null.
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto f = CreateDynamicFontWithFallback(QV_FONT_FILE, QV_FALLBACK_FONT_FILE);
        if (f) font = new std::shared_ptr<Font>(std::move(f));
    }
    return font ? *font : nullptr;
}

// Cells fill a shelf from left to right, and a shelf is as tall as its tallest cell: heights 20
// and 24 make the next shelf start 24 rows further on. False means that the cell doesn't fit in
// the remaining space.
bool Font::Allocate(int w, int h, int& x, int& y) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

bool Font::GlyphCell(char32_t c, int pixelSize, Rect& uv) {
    if (!metrics_ || pixelSize <= 0) return false;
    auto key = std::make_pair(pixelSize, c);
    if (auto it = cells_.find(key); it != cells_.end()) {
        uv = it->second.uv;
        return it->second.drawn;
    }
    float advance = metrics_->Advance(c, pixelSize);
    float ascent = metrics_->Ascent(pixelSize), descent = metrics_->Descent(pixelSize);
    // The cell is rounded up to whole texels, but the uv keeps the exact size. Advance 7.4, ascent
    // 14 and descent 4 give an 8 by 18 cell, reserved as 9 by 19, with a uv 7.4 texels wide.
    int w = static_cast<int>(std::ceil(advance)), h = static_cast<int>(std::ceil(ascent + descent));
    if (w <= 0 || h <= 0) return false;
    if (!atlas_) {
        atlas_ = std::make_shared<Texture2D>(name() + " Atlas", kAtlasSize, kAtlasSize);
        // Glyphs are rasterised at the size they are drawn: read texel for pixel.
        atlas_->filterMode = FilterMode::Point;
    }
    int x = 0, y = 0;
    // One empty column and row between cells keeps neighbours out of each other's edges.
    if (!Allocate(w + 1, h + 1, x, y)) {
        // The atlas is full, so every cell is forgotten and packing starts again from the corner.
        // The pixels are cleared too, or old glyphs would show through in new cells.
        cells_.clear();
        shelfX_ = shelfY_ = shelfHeight_ = 0;
        std::fill(atlas_->mutablePixels().begin(), atlas_->mutablePixels().end(), 0);
        atlasDirty_ = true;
        ++atlasVersion_;
        if (!Allocate(w + 1, h + 1, x, y)) return false;
    }
    Cell cell;
    cell.uv = Rect(static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize, advance / kAtlasSize,
                   (ascent + descent) / kAtlasSize);
    GlyphBitmap g;
    if (metrics_->RenderGlyph(c, pixelSize, g)) {
        // The cell's rows count from its bottom, where the descent ends; the bitmap's from its top.
        auto& px = atlas_->mutablePixels();
        float baseline = descent;
        for (int row = 0; row < g.height; ++row) {
            // With descent 4 and an 11-row bitmap whose top is 11, row 0 lands on cell row 14 and
            // row 10 on cell row 4, just above the descent.
            int cy = static_cast<int>(std::lround(baseline + g.top - 1 - row));
            if (cy < 0 || cy >= h) continue;
            for (int col = 0; col < g.width; ++col) {
                int cx = g.left + col;
                // Parts of a glyph that overhang its cell are cut off, so they can't write into a
                // neighbour.
                if (cx < 0 || cx >= w) continue;
                uint8_t* p = &px[(static_cast<size_t>(y + cy) * kAtlasSize + x + cx) * 4];
                // Texels are white with the coverage in alpha, so the colour multiplied in when
                // drawing sets the text colour.
                p[0] = p[1] = p[2] = 255;
                p[3] = g.coverage[static_cast<size_t>(row) * g.width + col];
            }
        }
        atlasDirty_ = true;
    }
    // Set even when there was no bitmap: a space keeps an empty cell and is found in the cache
    // next time.
    cell.drawn = true;
    cells_.emplace(key, cell);
    uv = cell.uv;
    return true;
}

void Font::UploadAtlas() {
    // The dirty flag lets many new glyphs share one Apply and makes repeated calls cheap.
    if (!atlas_ || !atlasDirty_) return;
    atlas_->Apply();
    atlasDirty_ = false;
}

// The advance and ascent are fractions of the pixel size, as RenderGlyph multiplies them by it.
std::shared_ptr<Font> Font::CreateFixed(std::string name, float advance, float ascent, float descent,
                                        float lineHeight) {
    return std::make_shared<Font>(std::move(name),
                                  std::make_shared<FixedFontMetrics>(advance, ascent, descent, lineHeight));
}

}  // namespace engine
