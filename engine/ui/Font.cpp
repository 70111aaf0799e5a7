#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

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
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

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
        m.ascent = sm.ascender / 64.0f;
        m.descent = -sm.descender / 64.0f;
        m.lineHeight = sm.height / 64.0f;
    }
    return sizes_.emplace(pixelSize, m).first->second;
}

bool FreeTypeFontMetrics::HasCharacter(char32_t c) const { return FT_Get_Char_Index(Face(face_), c) != 0; }

float FreeTypeFontMetrics::Advance(char32_t c, int pixelSize) const {
    auto key = std::make_pair(pixelSize, c);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    float adv = 0;
    if (Select(pixelSize) && FT_Load_Char(Face(face_), c, FT_LOAD_DEFAULT) == 0)
        adv = Face(face_)->glyph->advance.x / 64.0f;
    advances_.emplace(key, adv);
    return adv;
}

float FreeTypeFontMetrics::Ascent(int s) const { return MetricsFor(s).ascent; }
float FreeTypeFontMetrics::Descent(int s) const { return MetricsFor(s).descent; }
float FreeTypeFontMetrics::LineHeight(int s) const { return MetricsFor(s).lineHeight; }

Font::Font(std::string name, std::shared_ptr<FontMetrics> metrics)
    : Asset(std::move(name)), metrics_(std::move(metrics)) {}

std::shared_ptr<Font> Font::CreateDynamicFontFromFile(const std::string& path) {
    auto metrics = FreeTypeFontMetrics::Load(path);
    if (!metrics) return nullptr;
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return std::make_shared<Font>(name, metrics);
}

std::shared_ptr<Font> Font::GetDefault() {
    // Immutable once loaded, so one instance serves every runtime session.
    static std::shared_ptr<Font>* font = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto f = CreateDynamicFontFromFile(QV_FONT_FILE);
        if (f) font = new std::shared_ptr<Font>(std::move(f));
    }
    return font ? *font : nullptr;
}

std::shared_ptr<Font> Font::CreateFixed(std::string name, float advance, float ascent, float descent,
                                        float lineHeight) {
    return std::make_shared<Font>(std::move(name),
                                  std::make_shared<FixedFontMetrics>(advance, ascent, descent, lineHeight));
}

}  // namespace engine
