/*
 * Fills, scales and samples pixel buffers, and keeps the screen's buffer with its queue of drawing
 * steps in one session slot. BeginFrame starts a new queue with a black clear, Defer appends to
 * it, and Screen runs the steps in order before handing out the pixels. A second Screen call with
 * nothing new queued returns the same pixels without drawing.
 */
#include "engine/graphics/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/SessionSlot.h"

namespace engine {
namespace {
// Clamping comes first so that 1.5 gives 255 instead of wrapping; 0.5 gives 127.5, which rounds to
// 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void PixelBuffer::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    // An unchanged size keeps the pixels and the stencil, so a caller that needs them blank must
    // also call Clear.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // The cast makes the whole product size_t, so a large size does not overflow int.
    rgba_.assign(static_cast<size_t>(w) * h * 4, 0);
    stencil_.assign(static_cast<size_t>(w) * h, 0);
    stencilClear_ = true;
}

void PixelBuffer::Clear(const Color& c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    FillRect(0, 0, width_, height_, px);
    ClearStencil();
}

void PixelBuffer::FillRect(int x0, int y0, int x1, int y1, const uint8_t (&px)[4]) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width_, x1);
    y1 = std::min(height_, y1);
    // This also covers an empty buffer, which has no row to point at.
    if (x0 >= x1 || y0 >= y1) return;
    // One row built pixel by pixel, the others copied from it: the frame is cleared every frame.
    uint8_t* first = Row(y0) + static_cast<size_t>(x0) * 4;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    // Four equal bytes, as in opaque white or transparent black, allow a single memset; opaque
    // black (0, 0, 0, 255) takes the loop.
    if (px[0] == px[1] && px[1] == px[2] && px[2] == px[3]) {
        std::memset(first, px[0], bytes);
    } else {
        for (size_t i = 0; i < bytes; i += 4) std::memcpy(first + i, px, 4);
    }
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(Row(y) + static_cast<size_t>(x0) * 4, first, bytes);
}

void PixelBuffer::ClearStencilRect(int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width_, x1);
    y1 = std::min(height_, y1);
    if (stencilClear_ || x0 >= x1 || y0 >= y1) return;
    // Only a full clear may set stencilClear_; a partial one leaves it false because bytes outside
    // the rectangle can still be nonzero.
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        ClearStencil();
        return;
    }
    for (int y = y0; y < y1; ++y)
        std::memset(stencil_.data() + static_cast<size_t>(y) * width_ + x0, 0, static_cast<size_t>(x1 - x0));
}

void PixelBuffer::ClearStencil() {
    if (stencilClear_) return;
    if (!stencil_.empty()) std::memset(stencil_.data(), 0, stencil_.size());
    stencilClear_ = true;
}

void PixelBuffer::CopyScaledTo(PixelBuffer& to, bool bilinear) const {
    if (empty() || to.empty()) return;
    if (to.width_ == width_ && to.height_ == height_) {
        std::memcpy(to.rgba_.data(), rgba_.data(), rgba_.size());
        return;
    }
    if (bilinear) {
        // Pixel centres are mapped onto the source. Shrinking 4 columns to 2 gives sx = 2, so
        // column 0 samples at x = 1.0, an even blend of source columns 0 and 1.
        const float sx = static_cast<float>(width_) / static_cast<float>(to.width_);
        const float sy = static_cast<float>(height_) / static_cast<float>(to.height_);
        for (int y = 0; y < to.height_; ++y) {
            uint8_t* dst = to.Row(y);
            const float fy = (static_cast<float>(y) + 0.5f) * sy;
            for (int x = 0; x < to.width_; ++x, dst += 4) {
                float c[4];
                SampleBilinear((static_cast<float>(x) + 0.5f) * sx, fy, c);
                // The cast truncates, so adding 0.5 rounds to the nearest level.
                for (int k = 0; k < 4; ++k) dst[k] = static_cast<uint8_t>(std::clamp(c[k] + 0.5f, 0.0f, 255.0f));
            }
        }
        return;
    }
    for (int y = 0; y < to.height_; ++y) {
        // Integer scaling picks rows 0 and 2 when 4 rows shrink to 2. The 64-bit product cannot
        // overflow, and y < to.height_ keeps the result below height_.
        const uint8_t* src = Row(static_cast<int>(static_cast<int64_t>(y) * height_ / to.height_));
        uint8_t* dst = to.Row(y);
        for (int x = 0; x < to.width_; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * 4, src + (static_cast<int64_t>(x) * width_ / to.width_) * 4, 4);
    }
}

void PixelBuffer::SampleBilinear(float x, float y, float (&out)[4]) const {
    if (empty()) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Between the centres of the pixels left and right of x (and below and above y).
    // Written so that a NaN coordinate lands on 0 too.
    const float gx = x - 0.5f > 0.0f ? std::min(x - 0.5f, static_cast<float>(width_ - 1)) : 0.0f;
    const float gy = y - 0.5f > 0.0f ? std::min(y - 0.5f, static_cast<float>(height_ - 1)) : 0.0f;
    const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
    // At the last column or row the neighbour is the pixel itself, so the edge blends with its own
    // colour.
    const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    const float fx = gx - static_cast<float>(x0), fy = gy - static_cast<float>(y0);
    const uint8_t* a = Row(y0) + static_cast<size_t>(x0) * 4;
    const uint8_t* b = Row(y0) + static_cast<size_t>(x1) * 4;
    const uint8_t* c = Row(y1) + static_cast<size_t>(x0) * 4;
    const uint8_t* d = Row(y1) + static_cast<size_t>(x1) * 4;
    for (int k = 0; k < 4; ++k) {
        const float bottom = a[k] + (b[k] - a[k]) * fx;
        const float top = c[k] + (d[k] - c[k]) * fx;
        out[k] = bottom + (top - bottom) * fy;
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
    std::vector<std::function<void(PixelBuffer&)>> queued;
    void reset() {
        // Assigning an empty buffer drops the pixel storage as well as the size; Screen then
        // returns an empty buffer until BeginFrame sizes it again.
        buffer = PixelBuffer();
        queued.clear();
    }
};
}  // namespace

PixelBuffer& FrameBuffer::Screen() {
    ScreenPixels& s = SessionSlot<ScreenPixels>();
    // A queued step may read the screen itself (a blit from it): take the queue first.
    while (!s.queued.empty()) {
        // Running a moved-out list lets a step call Defer without disturbing this loop; the outer
        // loop picks up what it added.
        auto steps = std::move(s.queued);
        s.queued.clear();
        for (auto& step : steps) step(s.buffer);
    }
    return s.buffer;
}

void FrameBuffer::BeginFrame() {
    ScreenPixels& s = SessionSlot<ScreenPixels>();
    s.queued.clear();
    s.buffer.Resize(Screen::width, Screen::height);
    // Resize has already happened, but the clear waits in the queue, ahead of the steps deferred
    // after it, so they draw over black.
    Defer([](PixelBuffer& b) { b.Clear(Colors::black); });
}

// The step runs at a later Screen call or is dropped unrun, so whatever it captures by reference
// must live until then.
void FrameBuffer::Defer(std::function<void(PixelBuffer&)> draw) {
    SessionSlot<ScreenPixels>().queued.push_back(std::move(draw));
}

void FrameBuffer::Reset() { SessionSlot<ScreenPixels>().reset(); }

}  // namespace engine
