#include "engine/graphics/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/CachedCast.h"
#include "engine/graphics/RenderTexture.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine {

TextureView TextureView::Of(const Asset* asset) {
    TextureView view;
    if (auto* t = CachedCast<const Texture2D>(asset)) {
        if (t->width() > 0 && t->height() > 0 &&
            t->appliedPixels().size() == static_cast<size_t>(t->width()) * t->height() * 4)
            view = {t->appliedPixels().data(), t->width(), t->height(), t->filterMode != FilterMode::Point,
                    t->premultipliedPixels().data()};
    } else if (auto* rt = CachedCast<const RenderTexture>(asset)) {
        if (const PixelBuffer* pb = rt->pixelBuffer(); pb && !pb->empty())
            view = {pb->rgba().data(), pb->width(), pb->height(), rt->filterMode != FilterMode::Point};
    }
    return view;
}

namespace {

// x / 255 rounded, exact for 0..65535.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline int Scale256(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

struct Scissor {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Scissor Clamp(const RasterState& s, const PixelBuffer& t) {
    return {std::max(0, s.x0), std::max(0, s.y0), std::min(t.width(), s.x1), std::min(t.height(), s.y1)};
}

// floor(x) clamped to [0, size), as the nearest texel of a coordinate in texels; NaN lands on 0.
// Spelled out because floor is a library call or a long sequence on processors without SSE4.1,
// and rectangles ask it of every column and row.
inline int TexelIndex(float x, int size) {
    if (!(x >= 0.0f)) return 0;
    if (x >= static_cast<float>(size)) return size - 1;
    return static_cast<int>(x);  // truncation is floor from 0 on
}

inline const uint8_t* Texel(const TextureView& tex, int x, int y) {
    x = std::clamp(x, 0, tex.width - 1);
    y = std::clamp(y, 0, tex.height - 1);
    return tex.pixels + (static_cast<size_t>(y) * tex.width + x) * 4;
}

// The bilinear blend at texel coordinates (x, y), texel centres at i + 0.5, clamped; 0..255.
inline void SampleBilinear(const TextureView& tex, float x, float y, int (&out)[4]) {
    // Written so that a NaN coordinate lands on 0 too.
    const float gx = x - 0.5f > 0.0f ? std::min(x - 0.5f, static_cast<float>(tex.width - 1)) : 0.0f;
    const float gy = y - 0.5f > 0.0f ? std::min(y - 0.5f, static_cast<float>(tex.height - 1)) : 0.0f;
    const int x0 = static_cast<int>(gx), y0 = static_cast<int>(gy);
    const int x1 = std::min(x0 + 1, tex.width - 1), y1 = std::min(y0 + 1, tex.height - 1);
    // Weights in 1/256 steps: exact at 0 and 1, within half a level elsewhere.
    const int fx = static_cast<int>((gx - static_cast<float>(x0)) * 256.0f + 0.5f);
    const int fy = static_cast<int>((gy - static_cast<float>(y0)) * 256.0f + 0.5f);
    const uint8_t* a = Texel(tex, x0, y0);
    const uint8_t* b = Texel(tex, x1, y0);
    const uint8_t* c = Texel(tex, x0, y1);
    const uint8_t* d = Texel(tex, x1, y1);
    for (int k = 0; k < 4; ++k) {
        const int bottom = a[k] * (256 - fx) + b[k] * fx;
        const int top = c[k] * (256 - fx) + d[k] * fx;
        out[k] = (bottom * (256 - fy) + top * fy + 32768) >> 16;
    }
}

// Whether n samples from `first` on in steps of `step` (texel coordinates) all lie within a
// thousandth of a texel of texel centres, where a bilinear sample is the nearest texel.
inline bool OnTexelCentres(float first, float step, int n) {
    const float f = first - 0.5f;
    const float drift = std::fabs(step - std::round(step)) * static_cast<float>(n);
    return std::fabs(f - std::round(f)) + drift < 1e-3f;
}

// The stencil row of `y` as mode M uses it: written only by the modes that change the stencil,
// so a target whose stencil nobody wrote keeps it known clear.
template <StencilMode M>
inline auto StencilRowFor(PixelBuffer& t, int y) {
    if constexpr (M == StencilMode::Push || M == StencilMode::Pop)
        return t.StencilRow(y);
    else
        return std::as_const(t).StencilRow(y);
}

// One fragment: the modulated source colour (0..255 each) against the pixel and its stencil.
template <StencilMode M, class St>
inline void Fragment(const RasterState& s, uint8_t* d, St* st, int r, int g, int b, int a) {
    if constexpr (M == StencilMode::Test) {
        if (*st != s.stencilRef) return;
    } else if constexpr (M == StencilMode::Push) {
        if (*st != s.stencilRef || a == 0) return;
        *st = static_cast<uint8_t>(s.stencilRef + 1);
        if (!s.writeColor) return;
    } else if constexpr (M == StencilMode::Pop) {
        if (*st == static_cast<uint8_t>(s.stencilRef + 1) && a > 0) *st = s.stencilRef;
        return;
    }
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    int ia = 255 - a;
    d[0] = static_cast<uint8_t>(Div255(r * a + d[0] * ia));
    d[1] = static_cast<uint8_t>(Div255(g * a + d[1] * ia));
    d[2] = static_cast<uint8_t>(Div255(b * a + d[2] * ia));
    d[3] = static_cast<uint8_t>(a + Div255(d[3] * ia));
}

// Source over destination for 4 packed bytes (R lowest); `s` carries 255 in its alpha byte so
// the alpha channel comes out as a + d.a * (1 - a). Two channels per multiply, each lane below
// 2^16, rounded as Div255.
inline uint32_t BlendPacked(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t ia = 255 - a;
    uint32_t rb = (s & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * ia + 0x00800080u;
    uint32_t ga = ((s >> 8) & 0x00ff00ffu) * a + ((d >> 8) & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ga = ((ga + ((ga >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ga << 8);
}

inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The modulated texel of one column: colour in the low three bytes, alpha in the top one.
template <bool Tinted>
inline uint32_t Source(const uint8_t* t, const int (&c)[4], bool colourTint) {
    if constexpr (!Tinted) {
        return Load(t);
    } else {
        uint32_t a = (t[3] * static_cast<uint32_t>(c[3]) + 128) >> 8;
        uint32_t rgb = colourTint ? ((t[0] * c[0] + 128) >> 8) | (((t[1] * c[1] + 128) >> 8) << 8) |
                                        (((t[2] * c[2] + 128) >> 8) << 16)
                                  : Load(t) & 0x00ffffffu;
        return rgb | (a << 24);
    }
}

using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));

using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));

// The straight blend of two pixels' channels, `s` over `d` by the alphas `a` (each pixel's alpha
// in its four lanes): the result's alpha lanes blend 255 over the target's, as BlendPacked does.
inline U16x8 OverLanes(U16x8 s, U16x8 d, U16x8 a) {
    const U16x8 alphaLane = {0, 0, 0, 255, 0, 0, 0, 255};
    const U16x8 colourLanes = {255, 255, 255, 0, 255, 255, 255, 0};
    s = (s & colourLanes) | alphaLane;
    U16x8 r = s * a + d * (255 - a) + 128;
    return (r + (r >> 8)) >> 8;
}

// Two pixels of `src` (alpha in each top byte) over `dst` at once, as BlendPacked does one.
inline void Blend2(uint32_t s0, uint32_t s1, uint8_t* dst) {
    const uint32_t src[2] = {s0, s1};
    U8x8 s8, d8;
    std::memcpy(&s8, src, 8);
    std::memcpy(&d8, dst, 8);
    const U16x8 s = __builtin_convertvector(s8, U16x8), d = __builtin_convertvector(d8, U16x8);
    const U16x8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    const U8x8 out = __builtin_convertvector(OverLanes(s, d, a), U8x8);
    std::memcpy(dst, &out, 8);
}

// One span of a rectangle in the plain modes: `cols` holds each column's texel offset (the
// same on every row, as u follows x alone). Untinted spans skip the colour multiply. There is
// no branch on alpha: sprite alphas vary from texel to texel, and the blend is exact at 0 and
// 255.
template <StencilMode M, bool Tinted>
void Span(uint8_t* row, const uint8_t* st, const uint8_t* texRow, const int* cols, int n, const int (&c)[4],
          uint8_t ref) {
    const bool colourTint = c[0] != 256 || c[1] != 256 || c[2] != 256;
    int i = 0;
    if constexpr (M == StencilMode::Off) {
        for (; i + 2 <= n; i += 2)
            Blend2(Source<Tinted>(texRow + cols[i], c, colourTint), Source<Tinted>(texRow + cols[i + 1], c, colourTint),
                   row + static_cast<size_t>(i) * 4);
    }
    for (; i < n; ++i) {
        if constexpr (M == StencilMode::Test) {
            if (st[i] != ref) continue;
        }
        uint32_t src = Source<Tinted>(texRow + cols[i], c, colourTint);
        uint8_t* d = row + static_cast<size_t>(i) * 4;
        Store(d, BlendPacked(src | 0xff000000u, Load(d), src >> 24));
    }
}

// Four texels (alpha in each top byte), their alpha scaled by `scale` / 256 when Scaled, over
// four pixels, as Blend2 does two: one load and one store of the pixels, both halves worked side
// by side.
template <bool Scaled>
inline void BlendTexelQuad(const uint32_t* texels, uint8_t* dst, uint16_t scale) {
    U8x16 s16, d16;
    std::memcpy(&s16, texels, 16);
    std::memcpy(&d16, dst, 16);
    const U8x8 sl = __builtin_shufflevector(s16, s16, 0, 1, 2, 3, 4, 5, 6, 7);
    const U8x8 sh = __builtin_shufflevector(s16, s16, 8, 9, 10, 11, 12, 13, 14, 15);
    const U8x8 dl = __builtin_shufflevector(d16, d16, 0, 1, 2, 3, 4, 5, 6, 7);
    const U8x8 dh = __builtin_shufflevector(d16, d16, 8, 9, 10, 11, 12, 13, 14, 15);
    const U16x8 s0 = __builtin_convertvector(sl, U16x8), s1 = __builtin_convertvector(sh, U16x8);
    const U16x8 d0 = __builtin_convertvector(dl, U16x8), d1 = __builtin_convertvector(dh, U16x8);
    U16x8 a0 = __builtin_shufflevector(s0, s0, 3, 3, 3, 3, 7, 7, 7, 7);
    U16x8 a1 = __builtin_shufflevector(s1, s1, 3, 3, 3, 3, 7, 7, 7, 7);
    if constexpr (Scaled) {
        a0 = (a0 * scale + 128) >> 8;
        a1 = (a1 * scale + 128) >> 8;
    }
    const U8x8 o0 = __builtin_convertvector(OverLanes(s0, d0, a0), U8x8);
    const U8x8 o1 = __builtin_convertvector(OverLanes(s1, d1, a1), U8x8);
    const U8x16 out = __builtin_shufflevector(o0, o1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::memcpy(dst, &out, 16);
}

// Reads the four texels of the columns `cols` (straight from the row when they follow each other,
// as for a sprite at its own size; gathered otherwise) and does what needs no blend: four
// transparent texels leave the pixels `d` as they are and four opaque ones (unscaled) replace
// them, which is what the blend gives there. False when the four still need blending.
template <bool Scaled>
__attribute__((always_inline)) inline bool TrivialQuad(uint32_t (&w)[4], const uint8_t* texRow, const int* cols,
                                                       bool contiguous, uint8_t* d) {
    if (contiguous) {
        std::memcpy(w, texRow + cols[0], 16);
    } else {
        for (int k = 0; k < 4; ++k) std::memcpy(&w[k], texRow + cols[k], 4);
    }
    if (((w[0] | w[1] | w[2] | w[3]) >> 24) == 0) return true;
    if (!Scaled && ((w[0] & w[1] & w[2] & w[3]) >> 24) == 255) {
        std::memcpy(d, w, 16);
        return true;
    }
    return false;
}

// A span without stencil or colour tint, its alpha scaled by `scale` / 256 when Scaled: four
// pixels a step (TrivialQuad), the last few one at a time.
template <bool Scaled>
void SpanAlpha(uint8_t* row, const uint8_t* texRow, const int* cols, bool contiguous, int n, const int (&c)[4]) {
    const uint16_t scale = static_cast<uint16_t>(c[3]);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t w[4];
        uint8_t* d = row + static_cast<size_t>(i) * 4;
        if (!TrivialQuad<Scaled>(w, texRow, cols + i, contiguous, d)) BlendTexelQuad<Scaled>(w, d, scale);
    }
    for (; i < n; ++i) {
        uint32_t src = Source<Scaled>(texRow + cols[i], c, false);
        uint8_t* d = row + static_cast<size_t>(i) * 4;
        Store(d, BlendPacked(src | 0xff000000u, Load(d), src >> 24));
    }
}

// Four premultiplied texels over four pixels: s + d * (255 - a) / 255 (rounded), which is the
// straight blend of the same texels within a level, with one multiply a channel. A
// premultiplied colour never exceeds its alpha, so the sum stays within a byte. When Scaled,
// all four channels are first scaled by `k` / 256 (the tint's colour times its alpha, and its
// alpha; `k` holds them for two pixels).
template <bool Scaled>
__attribute__((always_inline)) inline void BlendPremultiplied(const uint32_t* texels, uint8_t* dst, const U16x8& k) {
    U8x16 s8, d8;
    std::memcpy(&s8, texels, 16);
    std::memcpy(&d8, dst, 16);
    U16x16 s = __builtin_convertvector(s8, U16x16);
    const U16x16 d = __builtin_convertvector(d8, U16x16);
    if constexpr (Scaled) {
        const U16x16 k4 = __builtin_shufflevector(k, k, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
        s = (s * k4 + 128) >> 8;
    }
    const U16x16 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    U16x16 r = d * (255 - a) + 128;
    r = ((r + (r >> 8)) >> 8) + s;
    const U8x16 out = __builtin_convertvector(r, U8x16);
    std::memcpy(dst, &out, 16);
}

// A span without stencil from premultiplied texels, scaled by `k` when Scaled: four pixels a
// step (TrivialQuad), the last few padded with transparent texels.
template <bool Scaled>
__attribute__((always_inline)) inline void SpanPremultipliedGeneric(uint8_t* row, const uint8_t* texRow,
                                                                    const int* cols, bool contiguous, int n,
                                                                    const U16x8& k) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t w[4];
        uint8_t* d = row + static_cast<size_t>(i) * 4;
        if (!TrivialQuad<Scaled>(w, texRow, cols + i, contiguous, d)) BlendPremultiplied<Scaled>(w, d, k);
    }
    if (i == n) return;
    uint32_t w[4] = {0, 0, 0, 0};
    uint8_t d[16] = {};
    const int rest = n - i;
    for (int j = 0; j < rest; ++j) std::memcpy(&w[j], texRow + cols[i + j], 4);
    std::memcpy(d, row + static_cast<size_t>(i) * 4, static_cast<size_t>(rest) * 4);
    BlendPremultiplied<Scaled>(w, d, k);
    std::memcpy(row + static_cast<size_t>(i) * 4, d, static_cast<size_t>(rest) * 4);
}

#if defined(__SSE2__)
// The same blend as BlendPremultiplied, four pixels in one register, in the instructions every
// x86-64 processor has: the generic vectors above split their sixteen lanes into two halves and
// shuffle between them, and the division by 255 becomes a high multiply by 257 (equal to
// (r + (r >> 8)) >> 8 for every sum a channel can reach).
template <bool Scaled>
__attribute__((always_inline)) inline __m128i BlendPremultipliedSse2(__m128i s, __m128i d, __m128i k) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), ones = _mm_set1_epi16(0x0101),
                  full = _mm_set1_epi16(255);
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if constexpr (Scaled) {
        sl = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sl, k), half), 8);
        sh = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sh, k), half), 8);
    }
    constexpr int kAlpha = _MM_SHUFFLE(3, 3, 3, 3);
    const __m128i il = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, kAlpha), kAlpha), full);
    const __m128i ih = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, kAlpha), kAlpha), full);
    __m128i dl = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), il);
    __m128i dh = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ih);
    dl = _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(dl, half), ones), sl);
    dh = _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(dh, half), ones), sh);
    return _mm_packus_epi16(dl, dh);
}

// Four texels of the columns `cols` (one load when they follow each other).
__attribute__((always_inline)) inline __m128i LoadTexels(const uint8_t* texRow, const int* cols, bool contiguous) {
    if (contiguous) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texRow + cols[0]));
    uint32_t w[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&w[k], texRow + cols[k], 4);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
}

template <bool Scaled>
__attribute__((always_inline)) inline void SpanPremultiplied(uint8_t* row, const uint8_t* texRow, const int* cols,
                                                             bool contiguous, int n, const U16x8& k16) {
    __m128i k;
    std::memcpy(&k, &k16, 16);
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(row + static_cast<size_t>(i) * 4);
        const __m128i s = LoadTexels(texRow, cols + i, contiguous);
        // Four transparent texels leave the pixels as they are and four opaque ones (unscaled)
        // replace them, which is what the blend gives there.
        const __m128i a = _mm_and_si128(s, alphas);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;
        if (!Scaled && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphas)) == 0xffff) {
            _mm_storeu_si128(d, s);
            continue;
        }
        _mm_storeu_si128(d, BlendPremultipliedSse2<Scaled>(s, _mm_loadu_si128(d), k));
    }
    if (i == n) return;
    // The last few padded with transparent texels, which leave their padding as it was.
    // Pixel by pixel in and out: a copy of a length known only here would be a library call.
    uint32_t w[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};
    const int rest = n - i;
    uint8_t* tail = row + static_cast<size_t>(i) * 4;
    for (int j = 0; j < rest; ++j) {
        std::memcpy(&w[j], texRow + cols[i + j], 4);
        std::memcpy(&d[j], tail + j * 4, 4);
    }
    const __m128i out = BlendPremultipliedSse2<Scaled>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w)),
                                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    for (int j = 0; j < rest; ++j) std::memcpy(tail + j * 4, &d[j], 4);
}

// Eight pixels a step where the processor has 256-bit integer vectors (checked once at start):
// the same blend in each 128-bit half, the last few pixels through the four-pixel steps.
const bool kWideSpans = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

template <bool Scaled>
__attribute__((target("avx2"))) void SpanPremultipliedWide(uint8_t* row, const uint8_t* texRow, const int* cols,
                                                           bool contiguous, int n, const U16x8& k16) {
    __m128i k4;
    std::memcpy(&k4, &k16, 16);
    const __m256i k = _mm256_broadcastsi128_si256(k4);
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm256_setzero_si256(),
                  half = _mm256_set1_epi16(128), ones = _mm256_set1_epi16(0x0101), full = _mm256_set1_epi16(255);
    constexpr int kAlpha = _MM_SHUFFLE(3, 3, 3, 3);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* d = reinterpret_cast<__m256i*>(row + static_cast<size_t>(i) * 4);
        __m256i s;
        if (contiguous) {
            s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texRow + cols[i]));
        } else {
            uint32_t w[8];
            for (int j = 0; j < 8; ++j) std::memcpy(&w[j], texRow + cols[i + j], 4);
            s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
        }
        const __m256i a = _mm256_and_si256(s, alphas);
        if (_mm256_testz_si256(a, a)) continue;
        if (!Scaled && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphas)) == -1) {
            _mm256_storeu_si256(d, s);
            continue;
        }
        __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        if constexpr (Scaled) {
            sl = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sl, k), half), 8);
            sh = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sh, k), half), 8);
        }
        const __m256i il = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sl, kAlpha), kAlpha), full);
        const __m256i ih = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sh, kAlpha), kAlpha), full);
        const __m256i dv = _mm256_loadu_si256(d);
        __m256i dl = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), il);
        __m256i dh = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), ih);
        dl = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(dl, half), ones), sl);
        dh = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(dh, half), ones), sh);
        _mm256_storeu_si256(d, _mm256_packus_epi16(dl, dh));
    }
    if (i < n) SpanPremultiplied<Scaled>(row + static_cast<size_t>(i) * 4, texRow, cols + i, contiguous, n - i, k16);
}
#else
template <bool Scaled>
__attribute__((always_inline)) inline void SpanPremultiplied(uint8_t* row, const uint8_t* texRow, const int* cols,
                                                             bool contiguous, int n, const U16x8& k) {
    SpanPremultipliedGeneric<Scaled>(row, texRow, cols, contiguous, n, k);
}
#endif

// The premultiplied span in the widest steps the processor runs.
template <bool Scaled>
inline void SpanPremultipliedWidest(uint8_t* row, const uint8_t* texRow, const int* cols, bool contiguous, int n,
                                    const U16x8& k) {
#if defined(__SSE2__)
    if (kWideSpans && n >= 8) {
        SpanPremultipliedWide<Scaled>(row, texRow, cols, contiguous, n, k);
        return;
    }
#endif
    SpanPremultiplied<Scaled>(row, texRow, cols, contiguous, n, k);
}

template <StencilMode M>
void FillRectangle(PixelBuffer& target, const RasterState& s, const Scissor& box, float u0, float du, float v0,
                   float dv, const int (&c)[4]) {
    const TextureView& tex = s.texture;
    const bool textured = tex.pixels && tex.width > 0 && tex.height > 0;
    if (!textured) {
        const int r = (255 * c[0] + 128) >> 8, g = (255 * c[1] + 128) >> 8, b = (255 * c[2] + 128) >> 8,
                  a = (255 * c[3] + 128) >> 8;
        for (int y = box.y0; y < box.y1; ++y) {
            uint8_t* row = target.Row(y) + static_cast<size_t>(box.x0) * 4;
            auto* st = StencilRowFor<M>(target, y) + box.x0;
            for (int x = box.x0; x < box.x1; ++x, row += 4, ++st) Fragment<M>(s, row, st, r, g, b, a);
        }
        return;
    }
    const int n = box.x1 - box.x0;
    if (tex.bilinear) {
        const float W = static_cast<float>(tex.width), H = static_cast<float>(tex.height);
        const float x0 = (u0 + du * (static_cast<float>(box.x0) + 0.5f)) * W;
        const float y0 = (v0 + dv * (static_cast<float>(box.y0) + 0.5f)) * H;
        if (!OnTexelCentres(x0, du * W, n) || !OnTexelCentres(y0, dv * H, box.y1 - box.y0)) {
            for (int y = box.y0; y < box.y1; ++y) {
                uint8_t* row = target.Row(y) + static_cast<size_t>(box.x0) * 4;
                auto* st = StencilRowFor<M>(target, y) + box.x0;
                const float ty = (v0 + dv * (static_cast<float>(y) + 0.5f)) * H;
                for (int x = box.x0; x < box.x1; ++x, row += 4, ++st) {
                    int t[4];
                    SampleBilinear(tex, (u0 + du * (static_cast<float>(x) + 0.5f)) * W, ty, t);
                    Fragment<M>(s, row, st, (t[0] * c[0] + 128) >> 8, (t[1] * c[1] + 128) >> 8,
                                (t[2] * c[2] + 128) >> 8, (t[3] * c[3] + 128) >> 8);
                }
            }
            return;
        }
    }
    thread_local std::vector<int> cols;
    cols.resize(static_cast<size_t>(n));
    bool contiguous = true;
    for (int i = 0; i < n; ++i) {
        float u = u0 + du * (static_cast<float>(box.x0 + i) + 0.5f);
        cols[i] = TexelIndex(u * static_cast<float>(tex.width), tex.width) * 4;
        contiguous &= cols[i] == cols[0] + 4 * i;
    }
    const bool tinted = c[0] != 256 || c[1] != 256 || c[2] != 256 || c[3] != 256;
    const bool colourTint = c[0] != 256 || c[1] != 256 || c[2] != 256;
    // Premultiplied texels take the tint's colour times its alpha, and its alpha.
    const auto times = [&](int v) { return static_cast<uint16_t>((v * c[3] + 128) >> 8); };
    const uint16_t k0 = times(c[0]), k1 = times(c[1]), k2 = times(c[2]), k3 = static_cast<uint16_t>(c[3]);
    const U16x8 k = {k0, k1, k2, k3, k0, k1, k2, k3};
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* row = target.Row(y) + static_cast<size_t>(box.x0) * 4;
        auto* st = StencilRowFor<M>(target, y) + box.x0;
        float v = v0 + dv * (static_cast<float>(y) + 0.5f);
        const int ty = TexelIndex(v * static_cast<float>(tex.height), tex.height);
        const uint8_t* texRow = tex.pixels + static_cast<size_t>(ty) * tex.width * 4;
        if constexpr (M == StencilMode::Off) {
            // Rows of the target lie a whole frame width apart, too far for the hardware to
            // guess: ask for the row two ahead while this one blends.
            if (y + 2 < box.y1) {
                const uint8_t* ahead = target.Row(y + 2) + static_cast<size_t>(box.x0) * 4;
                for (int k = 0; k < n * 4; k += 64) __builtin_prefetch(ahead + k, 1);
                __builtin_prefetch(ahead + n * 4 - 1, 1);
            }
            if (tex.premultiplied) {
                const uint8_t* pmRow = tex.premultiplied + static_cast<size_t>(ty) * tex.width * 4;
                if (tinted)
                    SpanPremultipliedWidest<true>(row, pmRow, cols.data(), contiguous, n, k);
                else
                    SpanPremultipliedWidest<false>(row, pmRow, cols.data(), contiguous, n, k);
            } else if (colourTint)
                Span<M, true>(row, st, texRow, cols.data(), n, c, s.stencilRef);
            else if (tinted)
                SpanAlpha<true>(row, texRow, cols.data(), contiguous, n, c);
            else
                SpanAlpha<false>(row, texRow, cols.data(), contiguous, n, c);
        } else if constexpr (M == StencilMode::Test) {
            if (tinted)
                Span<M, true>(row, st, texRow, cols.data(), n, c, s.stencilRef);
            else
                Span<M, false>(row, st, texRow, cols.data(), n, c, s.stencilRef);
        } else {
            for (int i = 0; i < n; ++i, row += 4, ++st) {
                const uint8_t* t = texRow + cols[i];
                Fragment<M>(s, row, st, (t[0] * c[0] + 128) >> 8, (t[1] * c[1] + 128) >> 8, (t[2] * c[2] + 128) >> 8,
                            (t[3] * c[3] + 128) >> 8);
            }
        }
    }
}

template <StencilMode M>
void FillTriangle(PixelBuffer& target, const RasterState& s, const Scissor& clip, const RasterVertex* v[3]) {
    glm::vec2 p0 = v[0]->position, p1 = v[1]->position, p2 = v[2]->position;
    float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(p1, p2);
        area = -area;
    }
    Scissor box{std::max(clip.x0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x})))),
                std::max(clip.y0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y})))),
                std::min(clip.x1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))) + 1),
                std::min(clip.y1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))) + 1)};
    if (box.empty()) return;
    // Edge i runs opposite vertex i. A pixel centre on an edge belongs to the triangle only when
    // the edge is a top or left one (counter-clockwise, y up), so shared edges are drawn once.
    const glm::vec2 e0a = p1, e0b = p2, e1a = p2, e1b = p0, e2a = p0, e2b = p1;
    auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    auto topLeft = [](glm::vec2 a, glm::vec2 b) { return (a.y == b.y && b.x < a.x) || b.y < a.y; };
    const bool tl0 = topLeft(e0a, e0b), tl1 = topLeft(e1a, e1b), tl2 = topLeft(e2a, e2b);
    const TextureView& tex = s.texture;
    const bool textured = tex.pixels && tex.width > 0 && tex.height > 0;
    Color c0 = v[0]->color * s.tint, c1 = v[1]->color * s.tint, c2 = v[2]->color * s.tint;
    for (int y = box.y0; y < box.y1; ++y) {
        uint8_t* row = target.Row(y);
        auto* st = StencilRowFor<M>(target, y);
        for (int x = box.x0; x < box.x1; ++x) {
            glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float w0 = edge(e0a, e0b, p), w1 = edge(e1a, e1b, p), w2 = edge(e2a, e2b, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
            float b0 = w0 / area, b1 = w1 / area, b2 = 1.0f - b0 - b1;
            Color c = c0 * b0 + c1 * b1 + c2 * b2;
            int r = Scale256(c.r), g = Scale256(c.g), b = Scale256(c.b), a = Scale256(c.a);
            int tr = 255, tg = 255, tb = 255, ta = 255;
            if (textured) {
                glm::vec2 uv = v[0]->uv * b0 + v[1]->uv * b1 + v[2]->uv * b2;
                if (tex.bilinear) {
                    int t[4];
                    SampleBilinear(tex, uv.x * static_cast<float>(tex.width), uv.y * static_cast<float>(tex.height), t);
                    tr = t[0];
                    tg = t[1];
                    tb = t[2];
                    ta = t[3];
                } else {
                    const uint8_t* t = Texel(tex, static_cast<int>(std::floor(uv.x * tex.width)),
                                             static_cast<int>(std::floor(uv.y * tex.height)));
                    tr = t[0];
                    tg = t[1];
                    tb = t[2];
                    ta = t[3];
                }
            }
            Fragment<M>(s, row + static_cast<size_t>(x) * 4, st + x, (tr * r + 128) >> 8, (tg * g + 128) >> 8,
                        (tb * b + 128) >> 8, (ta * a + 128) >> 8);
        }
    }
}

template <class F>
void WithMode(StencilMode m, F&& f) {
    switch (m) {
        case StencilMode::Off:
            f.template operator()<StencilMode::Off>();
            break;
        case StencilMode::Test:
            f.template operator()<StencilMode::Test>();
            break;
        case StencilMode::Push:
            f.template operator()<StencilMode::Push>();
            break;
        case StencilMode::Pop:
            f.template operator()<StencilMode::Pop>();
            break;
    }
}

}  // namespace

void Rasterizer::DrawTriangle(const RasterState& s, const RasterVertex& a, const RasterVertex& b,
                              const RasterVertex& c) {
    Scissor clip = Clamp(s, target_);
    if (clip.empty()) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    WithMode(s.stencil, [&]<StencilMode M>() { FillTriangle<M>(target_, s, clip, v); });
}

bool Rasterizer::DrawRectangle(const RasterState& s, const RasterVertex (&q)[4]) {
    float xmin = q[0].position.x, xmax = xmin, ymin = q[0].position.y, ymax = ymin;
    for (const auto& v : q) {
        xmin = std::min(xmin, v.position.x);
        xmax = std::max(xmax, v.position.x);
        ymin = std::min(ymin, v.position.y);
        ymax = std::max(ymax, v.position.y);
        if (v.color != q[0].color) return false;
    }
    if (!(xmax > xmin) || !(ymax > ymin) || !std::isfinite(xmax - xmin) || !std::isfinite(ymax - ymin)) return false;
    // Every corner on the rectangle's corners, each once, and texture coordinates that follow
    // the axes: u by x alone, v by y alone.
    int seen = 0;
    float uAtMin = 0, uAtMax = 0, vAtMin = 0, vAtMax = 0;
    for (const auto& v : q) {
        bool left = v.position.x == xmin, right = v.position.x == xmax;
        bool bottom = v.position.y == ymin, top = v.position.y == ymax;
        if (!(left || right) || !(bottom || top)) return false;
        seen |= 1 << ((right ? 1 : 0) + (top ? 2 : 0));
        (left ? uAtMin : uAtMax) = v.uv.x;
        (bottom ? vAtMin : vAtMax) = v.uv.y;
    }
    if (seen != 0xF) return false;
    for (const auto& v : q) {
        if (v.uv.x != (v.position.x == xmin ? uAtMin : uAtMax)) return false;
        if (v.uv.y != (v.position.y == ymin ? vAtMin : vAtMax)) return false;
    }
    Scissor clip = Clamp(s, target_);
    // Pixels whose centres lie in [min, max).
    Scissor box{std::max(clip.x0, static_cast<int>(std::ceil(xmin - 0.5f))),
                std::max(clip.y0, static_cast<int>(std::ceil(ymin - 0.5f))),
                std::min(clip.x1, static_cast<int>(std::ceil(xmax - 0.5f))),
                std::min(clip.y1, static_cast<int>(std::ceil(ymax - 0.5f)))};
    if (box.empty()) return true;
    float du = (uAtMax - uAtMin) / (xmax - xmin), dv = (vAtMax - vAtMin) / (ymax - ymin);
    float u0 = uAtMin - du * xmin, v0 = vAtMin - dv * ymin;
    Color col = q[0].color * s.tint;
    int c[4] = {Scale256(col.r), Scale256(col.g), Scale256(col.b), Scale256(col.a)};
    WithMode(s.stencil, [&]<StencilMode M>() { FillRectangle<M>(target_, s, box, u0, du, v0, dv, c); });
    return true;
}

void Rasterizer::DrawQuad(const RasterState& s, const RasterVertex (&q)[4]) {
    if (DrawRectangle(s, q)) return;
    DrawTriangle(s, q[0], q[1], q[2]);
    DrawTriangle(s, q[2], q[3], q[0]);
}

}  // namespace engine
