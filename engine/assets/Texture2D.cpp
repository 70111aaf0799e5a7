#include "engine/assets/Texture2D.h"

#include <algorithm>

#include "engine/assets/ImageDecoder.h"
#include "engine/core/Debug.h"

namespace engine {

Texture2D::Texture2D(std::string name, int width, int height)
    : Asset(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        Debug::LogError("[Texture2D] no image data for '" + name() + "'");
        return false;
    }
    std::string error;
    auto image = ImageDecoder::Decode(bytes, error);
    if (!image) {
        Debug::LogError("[Texture2D] can't decode '" + name() + "': " + error);
        return false;
    }
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->rgba);
    return true;
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string name, const std::vector<uint8_t>& bytes) {
    auto tex = std::make_shared<Texture2D>(std::move(name), 0, 0);
    if (!tex->LoadImage(bytes)) return nullptr;
    return tex;
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot, float ppu)
    : Asset(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(ppu) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Debug::LogError("[Sprite] can't create a sprite without a texture");
        return nullptr;
    }
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Debug::LogError("[Sprite] rectangle outside texture '" + texture->name() + "'");
        return nullptr;
    }
    return std::make_shared<Sprite>(texture->name(), texture, rect,
                                    glm::vec2(pivot.x * rect.width, pivot.y * rect.height), pixelsPerUnit);
}

}  // namespace engine
