// One 1920x1080 frame of the canvas rasteriser: 2,000 sprite quads (48x48, half of them
// half-transparent) and 2,000 glyphs (20 text lines of 100 characters), beside pixman
// compositing the same rectangles: each quad's texture OVER the frame (the half-transparent
// ones through a solid half mask), each glyph's atlas cell as an A8 mask of the text's colour.
// Both clear the frame to opaque black first. Before timing, both pictures are drawn once and
// compared pixel for pixel (pixman's rows flipped and channels swapped to the frame's order):
// the case fails when they differ by more than the rounding of the half mask, so the two sides
// stay the same work. Target: the rasteriser within twice pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRasterizer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "bench/support/PairReport.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kQuads = 2000, kLines = 20, kLineLength = 100, kSide = 48;

struct Scene {
    std::shared_ptr<engine::Texture2D> sprite;
    std::vector<engine::Image*> images;
    std::vector<engine::Text*> texts;
};

engine::RectTransform* Place(engine::GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto* go = engine::GameObject::Create(name);
    auto* rt = engine::RectTransform::Ensure(go);
    rt->SetParent(parent->transform(), false);
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetPivot(glm::vec2(0.0f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Scene& TheScene() {
    static Scene* scene = [] {
        engine::Runtime::Initialize();
        engine::Screen::SetResolution(kWidth, kHeight, true);
        auto* s = new Scene();
        s->sprite = std::make_shared<engine::Texture2D>(kSide, kSide, engine::TextureFormat::RGBA32, false, "Bench");
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                s->sprite->SetPixel(x, y,
                                    glm::vec4(x / float(kSide), y / float(kSide), 0.5f, (x + y) % 7 ? 1.0f : 0.5f));
        s->sprite->Apply();
        auto sprite = engine::Sprite::Create(s->sprite, engine::Rect(0, 0, kSide, kSide));
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>();
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> px(0, kWidth - kSide), py(0, kHeight - kSide);
        for (int i = 0; i < kQuads; ++i) {
            auto* img =
                Place(root, "Quad", {px(rng), py(rng)}, {kSide, kSide})->gameObject()->AddComponent<engine::Image>();
            img->SetSprite(sprite);
            img->SetColor(engine::Color(1, 1, 1, i % 2 ? 1.0f : 0.5f));
            s->images.push_back(img);
        }
        std::string line;
        for (int i = 0; i < kLineLength; ++i) line += static_cast<char>('A' + i % 26);
        for (int i = 0; i < kLines; ++i) {
            auto* text =
                Place(root, "Line", {10, 40.0f + i * 50}, {1900, 40})->gameObject()->AddComponent<engine::Text>();
            text->SetFont(engine::Font::GetDefault());
            text->SetFontSize(18);
            text->SetText(line);
            s->texts.push_back(text);
        }
        engine::Canvas::ForceUpdateCanvases();
        for (auto* t : s->texts) t->PrepareForDraw();
        return s;
    }();
    return *scene;
}

// pixman works on premultiplied pixels: the same texture and atlas, converted once, and the
// rectangles the rasteriser fills: quads from the images, cells from the glyph quads.
struct PixmanScene {
    struct Box {
        int x, y, w, h, mx, my;
        bool halfAlpha;
    };
    std::vector<uint32_t> spritePx;
    std::vector<uint8_t> atlasA8;
    pixman_image_t* sprite = nullptr;
    pixman_image_t* half = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_image_t* ink = nullptr;
    std::vector<Box> quads, glyphs;

    PixmanScene() {
        Scene& scene = TheScene();
        spritePx.resize(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                glm::vec4 c = scene.sprite->GetPixel(x, y);
                auto b = [&](float v) { return static_cast<uint32_t>(v * c.a * 255 + 0.5f); };
                spritePx[(kSide - 1 - y) * kSide + x] =
                    (static_cast<uint32_t>(c.a * 255 + 0.5f) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
            }
        sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, spritePx.data(), kSide * 4);
        pixman_color_t halfGrey{0x8000, 0x8000, 0x8000, 0x8000};
        half = pixman_image_create_solid_fill(&halfGrey);

        const auto& atlas = *scene.texts.front()->font()->atlas();
        const int side = engine::Font::kAtlasSize;
        atlasA8.resize(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                atlasA8[(side - 1 - y) * side + x] = atlas.appliedPixels()[(y * side + x) * 4 + 3];
        mask = pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(atlasA8.data()), side);
        // The text's own colour: the rasteriser tints the atlas's white by it.
        const engine::Color tc = scene.texts.front()->color();
        auto channel = [](float v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255) * 257); };
        pixman_color_t textColour{channel(tc.r), channel(tc.g), channel(tc.b), channel(tc.a)};
        ink = pixman_image_create_solid_fill(&textColour);

        for (auto* img : scene.images) {
            glm::vec3 p = img->transform()->position();
            quads.push_back({static_cast<int>(p.x), kHeight - static_cast<int>(p.y) - kSide, kSide, kSide, 0, 0,
                             img->color().a < 1});
        }
        for (auto* t : scene.texts) {
            const auto& v = t->mesh().vertices;
            glm::mat4 m = t->transform()->localToWorldMatrix();
            for (size_t i = 0; i + 3 < v.size(); i += 4) {
                // Pixels whose centres lie inside the quad, as the rasteriser covers them.
                glm::vec4 tl = m * glm::vec4(v[i].position, 1), br = m * glm::vec4(v[i + 2].position, 1);
                const int x0 = static_cast<int>(std::ceil(tl.x - 0.5f)), x1 = static_cast<int>(std::ceil(br.x - 0.5f));
                const int y0 = static_cast<int>(std::ceil(br.y - 0.5f)), y1 = static_cast<int>(std::ceil(tl.y - 0.5f));
                if (x1 <= x0 || y1 <= y0) continue;
                // The texel under the first pixel's centre; rows counted from the atlas's top.
                const float du = (v[i + 2].uv0.x - v[i].uv0.x) / (br.x - tl.x);
                const float dv = (v[i].uv0.y - v[i + 2].uv0.y) / (tl.y - br.y);
                const int tx = static_cast<int>(std::floor((v[i].uv0.x + du * (x0 + 0.5f - tl.x)) * side));
                const int ty = static_cast<int>(std::floor((v[i + 2].uv0.y + dv * (y1 - 0.5f - br.y)) * side));
                glyphs.push_back({x0, kHeight - y1, x1 - x0, y1 - y0, tx, side - 1 - ty, false});
            }
        }
    }
    ~PixmanScene() {
        for (pixman_image_t* i : {ink, mask, half, sprite}) pixman_image_unref(i);
    }

    void Draw(pixman_image_t* frame, std::vector<uint32_t>& framePx) const {
        std::fill(framePx.begin(), framePx.end(), 0xff000000u);
        for (const Box& q : quads)
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, q.halfAlpha ? half : nullptr, frame, 0, 0, 0, 0, q.x, q.y,
                                     q.w, q.h);
        for (const Box& g : glyphs)
            pixman_image_composite32(PIXMAN_OP_OVER, ink, mask, frame, 0, 0, g.mx, g.my, g.x, g.y, g.w, g.h);
    }
};

void DrawCanvas(engine::PixelBuffer& frame) {
    frame.Clear(engine::Colors::black);
    engine::CanvasRasterizer::DrawOverlayCanvases(frame);
}

// The largest difference of one channel between the two pictures, and how many pixels differ.
struct Difference {
    int largest = 0;
    long pixels = 0;
};

Difference Compare(const engine::PixelBuffer& canvas, const std::vector<uint32_t>& pixman) {
    Difference d;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = canvas.Row(y);
        const uint32_t* other = pixman.data() + static_cast<size_t>(kHeight - 1 - y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = other[x];
            const int theirs[4] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                   static_cast<int>(p & 255), static_cast<int>(p >> 24)};
            int worst = 0;
            for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(row[x * 4 + k] - theirs[k]));
            d.largest = std::max(d.largest, worst);
            d.pixels += worst > 0;
        }
    }
    return d;
}

// The half mask scales by 128/255 where the rasteriser scales by 1/2, and each rounds once
// more than a straight blend: a level or two apart, never more.
constexpr int kTolerance = 2;

void BM_CanvasRasterizer(benchmark::State& state) {
    Scene& scene = TheScene();
    engine::PixelBuffer frame(kWidth, kHeight);
    for (auto _ : state) {
        DrawCanvas(frame);
        benchmark::DoNotOptimize(frame.rgba().data());
    }
    state.counters["quads"] = static_cast<double>(scene.images.size());
}
BENCHMARK(BM_CanvasRasterizer)->Unit(benchmark::kMillisecond);

void BM_PixmanComposite(benchmark::State& state) {
    static const PixmanScene* px = new PixmanScene();
    std::vector<uint32_t> framePx(static_cast<size_t>(kWidth) * kHeight);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, framePx.data(), kWidth * 4);
    // Once per process: the same picture on both sides, or the ratio means nothing.
    static const Difference diff = [&] {
        engine::PixelBuffer canvas(kWidth, kHeight);
        DrawCanvas(canvas);
        px->Draw(frame, framePx);
        return Compare(canvas, framePx);
    }();
    if (diff.largest > kTolerance) {
        pixman_image_unref(frame);
        state.SkipWithError(("the pictures differ by up to " + std::to_string(diff.largest) + " levels in " +
                             std::to_string(diff.pixels) + " pixels")
                                .c_str());
        return;
    }
    for (auto _ : state) {
        px->Draw(frame, framePx);
        benchmark::DoNotOptimize(framePx.data());
    }
    state.counters["glyphs"] = static_cast<double>(px->glyphs.size());
    state.counters["differing_px"] = static_cast<double>(diff.pixels);
    state.counters["largest_diff"] = diff.largest;
    pixman_image_unref(frame);
}
BENCHMARK(BM_PixmanComposite)->Unit(benchmark::kMillisecond);

}  // namespace

QV_BENCH_PAIR("BM_CanvasRasterizer", "BM_PixmanComposite", TimeAtMost, 2.0);
QV_BENCH_MAIN()
