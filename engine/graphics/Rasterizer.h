// Rasterizer: draws textured, vertex-coloured triangles into a PixelBuffer with alpha blending
// ("over": colour by source alpha, alpha added), nearest or bilinear texel sampling with
// clamped coordinates, a scissor rectangle and an 8-bit stencil. Pixels are covered when their centre
// lies inside a triangle (top-left rule, so two triangles sharing an edge never blend a pixel
// twice). Quads that land as axis-aligned rectangles in one colour take a span fast path; there
// a bilinear texture whose samples all fall on texel centres (a sprite drawn at its own size)
// is read texel for texel, which is what the blend of weights 0 and 1 gives. The
// stencil modes serve masks: Test draws where the stencil equals the reference; Push raises it
// from the reference to reference + 1 where the source alpha is above 0 (drawing colour only
// when asked); Pop lowers it back. Main thread only (one rasteriser per target).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/graphics/Color.h"
#include "engine/graphics/PixelBuffer.h"

namespace engine {

class Asset;

// Texels to sample: RGBA8 rows from the bottom; null pixels sample as opaque white. `bilinear`
// blends the four texels nearest each sample point, else the nearest texel is taken.
struct TextureView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool bilinear = false;
    // The same texels with each colour multiplied by its alpha, when the texture keeps them:
    // the rectangle spans without stencil then blend with one multiply a pixel, not two. Null
    // leaves every path to `pixels`.
    const uint8_t* premultiplied = nullptr;

    // The texels of a Texture2D or a RenderTexture as they were last applied; empty (null
    // pixels) for anything else, or a texture with no pixels.
    static TextureView Of(const Asset* asset);
};

struct RasterVertex {
    glm::vec2 position{0.0f};  // target pixels from the bottom-left
    glm::vec2 uv{0.0f};
    Color color{1.0f};
};

enum class StencilMode { Off, Test, Push, Pop };

struct RasterState {
    TextureView texture;
    // Multiplies every vertex colour (the renderer colour and the group alpha).
    Color tint{1.0f};
    // Pixels [x0, x1) x [y0, y1); clamped to the target.
    int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
    StencilMode stencil = StencilMode::Off;
    uint8_t stencilRef = 0;
    bool writeColor = true;
};

class Rasterizer {
public:
    explicit Rasterizer(PixelBuffer& target) : target_(target) {}

    void DrawTriangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    // Vertices in order around the quad (0-1-2, 2-3-0 as two triangles).
    void DrawQuad(const RasterState& state, const RasterVertex (&q)[4]);

private:
    bool DrawRectangle(const RasterState& state, const RasterVertex (&q)[4]);
    PixelBuffer& target_;
};

}  // namespace engine
