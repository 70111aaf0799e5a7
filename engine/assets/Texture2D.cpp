/*
 * Holds a picture in up to three byte copies and moves it one way: edits go to `pixels_`, Apply()
 * copies them to `applied_`, and premultipliedPixels() derives the drawing copy from that on
 * demand. LoadImage() fills the first two from PNG or JPEG bytes, and EncodeToPNG() writes
 * `pixels_` out, applied or not. Rows run from the bottom here and from the top in image files, so
 * both turn them over. Sprites are checked rectangles that share ownership of a texture.
 */
#include "engine/assets/Texture2D.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/ImageDecoder.h"
#include "engine/assets/TextureBudget.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// Levels down to 1 x 1, led by the longer side: 256 x 64 halves eight times and gives 9; a side of
// 5 goes 5, 2, 1 and gives 3. An empty texture counts 1.
int MipCount(int w, int h) {
    int side = std::max(w, h), count = 1;
    while (side > 1) {
        side /= 2;
        ++count;
    }
    return count;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

// Negative sizes become 0. Members initialise in declaration order, so the sizes must be declared
// before `pixels_`, and `pixels_` before `applied_`. The cast comes first so the product is
// computed in size_t, not int.
Texture2D::Texture2D(std::string name, int width, int height)
    : Asset(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0),
      applied_(pixels_) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : Texture2D(std::move(name), width, height) {
    format_ = format;
    mipmapCount_ = mipChain ? MipCount(width_, height_) : 1;
    if (format_ == TextureFormat::RGB24) {
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
        // The delegated constructor has already copied transparent pixels to `applied_`, so the
        // opaque alpha must be copied again.
        applied_ = pixels_;
        premultipliedStale_ = true;
    }
}

Texture2D::~Texture2D() { TextureBudget::Release(budgetCharge_); }

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Clamped, then rounded to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    if (format_ == TextureFormat::RGB24) p[3] = 255;
}

void Texture2D::Apply(bool, bool) {
    applied_ = pixels_;
    premultipliedStale_ = true;
    ++applyCount_;
}

const std::vector<uint8_t>& Texture2D::premultipliedPixels() const {
    // Recomputed only when the flag is set; code that changes `applied_` must set it, or drawing
    // gets old pixels.
    if (!premultipliedStale_) return premultiplied_;
    premultiplied_.resize(applied_.size());
    for (size_t i = 0; i + 3 < applied_.size(); i += 4) {
        const int a = applied_[i + 3];
        for (int k = 0; k < 3; ++k) {
            // c * a / 255, rounded, exact for every pair of bytes.
            int v = applied_[i + k] * a + 128;
            // One shift alone would fall short: 255 * 255 + 128 = 65153, and 65153 >> 8 is 254;
            // adding that back gives 65407, and 65407 >> 8 is 255.
            premultiplied_[i + k] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
        }
        premultiplied_[i + 3] = static_cast<uint8_t>(a);
    }
    premultipliedStale_ = false;
    return premultiplied_;
}

namespace {

// Writes the rows, top first; libpng's errors arrive as a longjmp into the caller.
void WritePng(png_structp png, png_infop info, const std::vector<uint8_t>& pixels, int width, int height, bool rgb) {
    const int channels = rgb ? 3 : 4;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    // PNG rows run from the top, ours from the bottom.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* src = &pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) row[static_cast<size_t>(x) * channels + c] = src[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (width_ <= 0 || height_ <= 0) {
        Debug::LogError("[Texture2D] EncodeToPNG: '" + name() + "' has no pixels");
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures: with no `png`, `info` is null too, and the destroy call accepts a null
    // structure.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        Debug::LogError("[Texture2D] EncodeToPNG: libpng could not start");
        return out;
    }
    // libpng reports failures by longjmp; only the two structures live across this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        Debug::LogError("[Texture2D] EncodeToPNG: libpng failed for '" + name() + "'");
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    WritePng(png, info, pixels_, width_, height_, format_ == TextureFormat::RGB24);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        Debug::LogError("[Texture2D] no image data for '" + name() + "'");
        return false;
    }
    std::string error;
    // The texture keeps the picture three times (its pixels, the applied copy and the
    // premultiplied copy drawing makes of it): all three are charged before the decoder takes
    // any pixel memory, so no draw ever needs more of the budget.
    uint64_t charge = 0;
    // `charge` is set only after Reserve() succeeds, so it holds exactly what must be given back:
    // 1024 x 1024 reserves 4 MiB three times, 12 MiB.
    auto admit = [&charge](uint32_t w, uint32_t h, std::string& why) {
        const uint64_t need = static_cast<uint64_t>(w) * h * 4 * 3;
        if (!TextureBudget::Reserve(need, why)) return false;
        charge = need;
        return true;
    };
    auto image = ImageDecoder::Decode(bytes, error, admit);
    if (!image) {
        // Decoding can fail after admission, so the reservation is undone here; without admission
        // `charge` is still 0. The previous picture and its charge stay as they were.
        TextureBudget::Release(charge);
        Debug::LogError("[Texture2D] can't decode '" + name() + "': " + error);
        return false;
    }
    // The old charge is given up only once the new picture exists, so a reload counts both while
    // it decodes.
    TextureBudget::Release(budgetCharge_);
    budgetCharge_ = charge;
    width_ = image->width;
    height_ = image->height;
    // Decoded rows run from the top; textures count rows from the bottom. Flipped in place, so
    // the decoded pixels become the texture's without a second copy.
    const size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t>& rgba = image->rgba;
    // The indices meet in the middle: 5 rows swap 0 with 4 and 1 with 3, and row 2 stays.
    for (int y = 0, z = height_ - 1; y < z; ++y, --z)
        std::swap_ranges(rgba.begin() + static_cast<ptrdiff_t>(y * stride),
                         rgba.begin() + static_cast<ptrdiff_t>((y + 1) * stride),
                         rgba.begin() + static_cast<ptrdiff_t>(z * stride));
    pixels_ = std::move(rgba);
    if (format_ == TextureFormat::RGB24)
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    // Must follow the alpha fill, so `applied_` gets the opaque bytes as well.
    Apply();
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
    // A rectangle that touches the far edges is accepted, so the whole texture is valid, and so is
    // one of zero size.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.xMax() > texture->width() ||
        rect.yMax() > texture->height()) {
        Debug::LogError("[Sprite] rectangle outside texture '" + texture->name() + "'");
        return nullptr;
    }
    // The pivot comes in as a fraction of the rectangle and is stored in pixels: (0.5, 0.5) of 64
    // x 32 becomes (32, 16).
    return std::make_shared<Sprite>(texture->name(), texture, rect,
                                    glm::vec2(pivot.x * rect.width, pivot.y * rect.height), pixelsPerUnit);
}

}  // namespace engine
