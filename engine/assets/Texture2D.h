// Textures and sprites. Texture2D holds RGBA8 pixels decoded from PNG or JPEG bytes; a Sprite
// is a rectangle of a texture with a pivot. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/graphics/Rect.h"

namespace engine {

class Texture2D : public Asset {
public:
    Texture2D(std::string name, int width, int height);
    std::string AssetType() const override { return "Texture2D"; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // RGBA of a pixel, each 0..1; transparent black outside the texture.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& rgba);

    // Replaces size and pixels with a decoded PNG/JPEG; false (logged) when the bytes don't decode.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture2D> Decode(std::string name, const std::vector<uint8_t>& bytes);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

class Sprite : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot, float pixelsPerUnit);
    std::string AssetType() const override { return "Sprite"; }

    // `pivot` is normalised (0..1) within the rectangle.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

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
