// Textures and sprites. Texture2D holds RGBA8 pixels, rows from the bottom up (GetPixel(x, 0)
// is on the bottom row), decoded from PNG or JPEG bytes or filled by code. As on a device it
// keeps two copies: the pixels code reads and writes, and the applied copy drawing samples;
// SetPixel and ReadPixels change the first, Apply uploads it (LoadImage does both). A texture
// of format RGB24 keeps every alpha at 1. A Sprite is a rectangle of a texture with a pivot.
// Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/assets/RenderTextureFormat.h"
#include "engine/core/Asset.h"
#include "engine/core/Rect.h"

namespace engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class Texture2D : public Asset {
public:
    Texture2D(std::string name, int width, int height);
    Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name = "Texture2D");
    ~Texture2D() override;
    std::string AssetType() const override { return "Texture2D"; }

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipmapCount_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // What drawing samples: the pixels as of the last Apply or LoadImage.
    const std::vector<uint8_t>& appliedPixels() const { return applied_; }
    // The applied pixels with each colour multiplied by its alpha (rounded), which blending
    // reads with one multiply a pixel fewer; made on the first call after an Apply.
    const std::vector<uint8_t>& premultipliedPixels() const;
    // RGBA of a pixel, each 0..1; transparent black outside the texture.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& rgba);

    // Copies the rectangle (pixels from the bottom-left) of the active render texture, or of the
    // screen when none is active, to (destX, destY) of this texture. The parts of the rectangle
    // outside the source and outside this texture are skipped (logged when outside the source).
    // Defined with the render targets (graphics/RenderTexture.cpp).
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);
    // Uploads the pixels for drawing.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int applyCount() const { return applyCount_; }

    // The pixels as a PNG file (RGB for RGB24, else RGBA); empty (logged) when encoding fails.
    std::vector<uint8_t> EncodeToPNG() const;

    // Replaces size and pixels with a decoded PNG/JPEG and applies them; false (logged with
    // "[Texture2D]", the texture unchanged) when the bytes don't decode, are cut short or damaged,
    // declare a size beyond the decoder's caps or would pass the decoded-texture budget
    // (TextureBudget.h), which the texture is charged until it goes or loads another picture.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture2D> Decode(std::string name, const std::vector<uint8_t>& bytes);

    // How drawing samples the texture: bilinear unless set to Point.
    FilterMode filterMode = FilterMode::Bilinear;

    // Pixel data for code that fills a texture whole (the glyph atlas); call Apply afterwards.
    std::vector<uint8_t>& mutablePixels() { return pixels_; }

private:
    int width_;
    int height_;
    TextureFormat format_ = TextureFormat::RGBA32;
    int mipmapCount_ = 1;
    int applyCount_ = 0;
    uint64_t budgetCharge_ = 0;  // bytes of the decoded-texture budget held
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> applied_;
    mutable std::vector<uint8_t> premultiplied_;
    mutable bool premultipliedStale_ = true;
};

class Sprite : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot, float pixelsPerUnit);
    std::string AssetType() const override { return "Sprite"; }

    // `pivot` is normalised (0..1) within the rectangle.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }  // in pixels from the rectangle's corner
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
