#include "engine/graphics/PixelBuffer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Application.h"
#include "engine/runtime/SessionSlot.h"

namespace engine {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void PixelBuffer::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    rgba_.assign(static_cast<size_t>(w) * h * 4, 0);
    stencil_.assign(static_cast<size_t>(w) * h, 0);
}

void PixelBuffer::Clear(const Color& c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < rgba_.size(); i += 4) std::copy(px, px + 4, &rgba_[i]);
    ClearStencil();
}

void PixelBuffer::ClearStencil() { std::fill(stencil_.begin(), stencil_.end(), 0); }

void PixelBuffer::CopyScaledTo(PixelBuffer& to) const {
    if (empty() || to.empty()) return;
    if (to.width_ == width_ && to.height_ == height_) {
        to.rgba_ = rgba_;
        return;
    }
    for (int y = 0; y < to.height_; ++y) {
        const uint8_t* src = Row(static_cast<int>(static_cast<int64_t>(y) * height_ / to.height_));
        uint8_t* dst = to.Row(y);
        for (int x = 0; x < to.width_; ++x) {
            const uint8_t* p = src + (static_cast<int64_t>(x) * width_ / to.width_) * 4;
            std::copy(p, p + 4, dst + static_cast<size_t>(x) * 4);
        }
    }
}

Color PixelBuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0);
    const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

namespace {
struct ScreenPixels {
    PixelBuffer buffer;
    void reset() { buffer = PixelBuffer(); }
};
}  // namespace

PixelBuffer& FrameBuffer::Screen() { return SessionSlot<ScreenPixels>().buffer; }

void FrameBuffer::BeginFrame() {
    Screen().Resize(Screen::width, Screen::height);
    Screen().Clear(Colors::black);
}

void FrameBuffer::Reset() { Screen() = PixelBuffer(); }

}  // namespace engine
