// PixelBuffer: RGBA8 pixels with a stencil plane, rows from the bottom up (y = 0 is the bottom
// row, as screen and texture coordinates count). The screen's frame buffer and every created
// render texture hold one; the canvas rasteriser draws into it and ReadPixels reads from it.
// FrameBuffer is the screen's buffer, resized to the screen at the start of each render phase.
// What the render phase draws onto the screen is queued and drawn when the screen's pixels are
// first asked for: tests and the client step many frames nobody looks at, and nothing changes
// between the render phase and the end-of-frame tasks that read the screen. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graphics/Color.h"

namespace engine {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int w, int h) { Resize(w, h); }

    // Sizes below zero count as zero. Keeps nothing of the old contents when the size changes.
    void Resize(int w, int h);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Every pixel to the colour and the stencil to 0.
    void Clear(const Color& c);
    // The stencil to 0; nothing to do when no stencil row was handed out for writing since the
    // last clear (most frames draw no mask, and the screen is cleared every frame).
    void ClearStencil();
    // The pixels [x0, x1) x [y0, y1), clamped to the buffer, to one RGBA8 value / stencil 0.
    void FillRect(int x0, int y0, int x1, int y1, const uint8_t (&px)[4]);
    void ClearStencilRect(int x0, int y0, int x1, int y1);

    uint8_t* Row(int y) { return rgba_.data() + static_cast<size_t>(y) * width_ * 4; }
    const uint8_t* Row(int y) const { return rgba_.data() + static_cast<size_t>(y) * width_ * 4; }
    // A stencil row to write: the stencil counts as written until cleared whole.
    uint8_t* StencilRow(int y) {
        stencilClear_ = false;
        return stencil_.data() + static_cast<size_t>(y) * width_;
    }
    const uint8_t* StencilRow(int y) const { return stencil_.data() + static_cast<size_t>(y) * width_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    std::vector<uint8_t>& rgba() { return rgba_; }

    // Every pixel of `to` from this buffer scaled to its size: the nearest pixel, or with
    // `bilinear` the four nearest weighted by distance (edges clamped).
    void CopyScaledTo(PixelBuffer& to, bool bilinear = false) const;
    // The colour at (x, y) in pixels, pixel centres at i + 0.5: bilinear between the four nearest
    // pixels, coordinates clamped to the buffer; each channel 0..255. Transparent black when empty.
    void SampleBilinear(float x, float y, float (&out)[4]) const;

    // RGBA of a pixel, each 0..1; transparent black outside the buffer.
    Color GetPixel(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> stencil_;
    bool stencilClear_ = true;  // every stencil byte is 0
};

class FrameBuffer {
public:
    // The screen's pixels as the last render phase left them (its queued drawing done first).
    static PixelBuffer& Screen();
    // Sizes the screen buffer to Screen::width x Screen::height and queues its clear to opaque
    // black, the colour of a screen no camera cleared; drawing still queued is dropped.
    static void BeginFrame();
    // Queues drawing onto the screen, after what is queued already.
    static void Defer(std::function<void(PixelBuffer&)> draw);
    // Frees the pixels (the runtime does it between sessions).
    static void Reset();
};

}  // namespace engine
