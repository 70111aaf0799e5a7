// Fonts for measuring text. FontMetrics gives advances, ascent, descent and line height at a
// pixel size; FreeTypeFontMetrics reads them from a font file with FreeType (hinted advances,
// no shaping), FixedFontMetrics is a deterministic font for tests whose every character
// advances by a fixed fraction of the size; FallbackFontMetrics takes a character the first font
// lacks from a second one. Font is the asset a Text uses; Font::GetDefault is the packaged font
// (QV_FONT_FILE) with the packaged CJK font (QV_FALLBACK_FONT_FILE) for the characters it
// lacks. Font also keeps the glyph atlas drawing samples: one cell
// per character and pixel size, as wide as the advance and as tall as ascent plus descent, with
// the glyph's coverage in alpha on white. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Rect.h"

namespace engine {

class Texture2D;

// A glyph's coverage: rows from the top, `left` and `top` the offset of its first column and
// row from the pen on the baseline (top upwards).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> coverage;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual bool HasCharacter(char32_t c) const = 0;
    // Pixels the pen moves after the character at the pixel size.
    virtual float Advance(char32_t c, int pixelSize) const = 0;
    // Above the baseline, below it (positive), and from one baseline to the next.
    virtual float Ascent(int pixelSize) const = 0;
    virtual float Descent(int pixelSize) const = 0;
    virtual float LineHeight(int pixelSize) const = 0;
    // The glyph's coverage at the pixel size; false when it has none to draw.
    virtual bool RenderGlyph(char32_t c, int pixelSize, GlyphBitmap& out) const = 0;
};

class FixedFontMetrics : public FontMetrics {
public:
    // Each value is a fraction of the pixel size.
    explicit FixedFontMetrics(float advance = 0.5f, float ascent = 0.8f, float descent = 0.2f, float lineHeight = 1.0f)
        : advance_(advance), ascent_(ascent), descent_(descent), lineHeight_(lineHeight) {}
    bool HasCharacter(char32_t c) const override { return c != 0; }
    float Advance(char32_t, int size) const override { return advance_ * size; }
    float Ascent(int size) const override { return ascent_ * size; }
    float Descent(int size) const override { return descent_ * size; }
    float LineHeight(int size) const override { return lineHeight_ * size; }
    // A solid box a fifth of the advance in from each side, from the baseline to 70% of the
    // ascent; nothing for spaces.
    bool RenderGlyph(char32_t c, int pixelSize, GlyphBitmap& out) const override;

private:
    float advance_, ascent_, descent_, lineHeight_;
};

class FreeTypeFontMetrics : public FontMetrics {
public:
    // Null (logged with [Font]) when the file cannot be opened as a font.
    static std::shared_ptr<FreeTypeFontMetrics> Load(const std::string& path);
    ~FreeTypeFontMetrics() override;

    bool HasCharacter(char32_t c) const override;
    float Advance(char32_t c, int pixelSize) const override;
    float Ascent(int pixelSize) const override;
    float Descent(int pixelSize) const override;
    float LineHeight(int pixelSize) const override;
    bool RenderGlyph(char32_t c, int pixelSize, GlyphBitmap& out) const override;

private:
    struct SizeMetrics {
        float ascent = 0, descent = 0, lineHeight = 0;
    };
    FreeTypeFontMetrics() = default;
    bool Select(int pixelSize) const;
    const SizeMetrics& MetricsFor(int pixelSize) const;

    void* library_ = nullptr;
    void* face_ = nullptr;
    mutable int currentSize_ = -1;
    mutable std::map<int, SizeMetrics> sizes_;
    mutable std::map<std::pair<int, char32_t>, float> advances_;
};

// Characters the primary font has come from it, the others from the fallback; the line metrics
// are the primary's, so a fallback glyph is drawn on the same baseline (and cut to the line).
class FallbackFontMetrics : public FontMetrics {
public:
    FallbackFontMetrics(std::shared_ptr<FontMetrics> primary, std::shared_ptr<FontMetrics> fallback)
        : primary_(std::move(primary)), fallback_(std::move(fallback)) {}
    bool HasCharacter(char32_t c) const override { return For(c).HasCharacter(c); }
    float Advance(char32_t c, int pixelSize) const override { return For(c).Advance(c, pixelSize); }
    float Ascent(int pixelSize) const override { return primary_->Ascent(pixelSize); }
    float Descent(int pixelSize) const override { return primary_->Descent(pixelSize); }
    float LineHeight(int pixelSize) const override { return primary_->LineHeight(pixelSize); }
    bool RenderGlyph(char32_t c, int pixelSize, GlyphBitmap& out) const override {
        return For(c).RenderGlyph(c, pixelSize, out);
    }

private:
    // The primary also for a character neither has, so its missing-glyph box is drawn.
    const FontMetrics& For(char32_t c) const {
        return primary_->HasCharacter(c) || !fallback_->HasCharacter(c) ? *primary_ : *fallback_;
    }
    std::shared_ptr<FontMetrics> primary_;
    std::shared_ptr<FontMetrics> fallback_;
};

class Font : public Asset {
public:
    Font(std::string name, std::shared_ptr<FontMetrics> metrics);
    std::string AssetType() const override { return "Font"; }

    // Dynamic fonts are measured at the size asked for.
    bool dynamic = true;
    int fontSize = 16;

    const FontMetrics* metrics() const { return metrics_.get(); }
    bool HasCharacter(char32_t c) const { return metrics_ && metrics_->HasCharacter(c); }

    // A font read with FreeType; null (logged) when the file cannot be read.
    static std::shared_ptr<Font> CreateDynamicFontFromFile(const std::string& path);
    // The packaged font with its fallback, loaded once; null (logged) when the font is missing.
    // Without the fallback (logged) the packaged font serves alone.
    static std::shared_ptr<Font> GetDefault();
    // A font read with FreeType whose missing characters come from a second font file; null
    // (logged) when the first cannot be read, the first alone (logged) when the second cannot.
    static std::shared_ptr<Font> CreateDynamicFontWithFallback(const std::string& path, const std::string& fallback);
    static std::shared_ptr<Font> CreateFixed(std::string name = "Fixed", float advance = 0.5f, float ascent = 0.8f,
                                             float descent = 0.2f, float lineHeight = 1.0f);

    // The atlas cell of the character at the pixel size in texture coordinates (0..1), drawn
    // on first use; false when the character has no cell (no metrics, zero size). When the atlas
    // is full it is emptied and atlasVersion grows: meshes built before then are stale.
    bool GlyphCell(char32_t c, int pixelSize, Rect& uv);
    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    int atlasVersion() const { return atlasVersion_; }
    static constexpr int kAtlasSize = 1024;

private:
    struct Cell {
        Rect uv;
        bool drawn = false;
    };
    bool Allocate(int w, int h, int& x, int& y);

    std::shared_ptr<FontMetrics> metrics_;
    std::shared_ptr<Texture2D> atlas_;
    std::map<std::pair<int, char32_t>, Cell> cells_;
    int atlasVersion_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool atlasDirty_ = false;

public:
    // Uploads the atlas when cells were drawn since the last upload (the rasteriser calls it
    // before sampling).
    void UploadAtlas();
};

}  // namespace engine
