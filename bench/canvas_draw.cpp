// One 1920x1080 frame of the canvas rasteriser: 2,000 sprite quads (48x48, half of them
// half-transparent) and 2,000 glyphs (20 text lines of 100 characters), beside pixman
// compositing the same rectangles: each quad's texture OVER the frame, each glyph's atlas cell
// as an A8 mask of a solid colour. Both clear the frame first. Target: the rasteriser within
// twice pixman's time.
#include <benchmark/benchmark.h>
#include <pixman.h>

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

void BM_CanvasRasterizer(benchmark::State& state) {
    Scene& scene = TheScene();
    engine::PixelBuffer frame(kWidth, kHeight);
    for (auto _ : state) {
        frame.Clear(engine::Colors::black);
        engine::CanvasRasterizer::DrawOverlayCanvases(frame);
        benchmark::DoNotOptimize(frame.rgba().data());
    }
    state.counters["quads"] = static_cast<double>(scene.images.size());
}
BENCHMARK(BM_CanvasRasterizer)->Unit(benchmark::kMillisecond);

// pixman works on premultiplied pixels: the same texture and atlas, converted once.
void BM_PixmanComposite(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<uint32_t> spritePx(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            glm::vec4 c = scene.sprite->GetPixel(x, y);
            auto b = [&](float v) { return static_cast<uint32_t>(v * c.a * 255 + 0.5f); };
            spritePx[(kSide - 1 - y) * kSide + x] =
                (static_cast<uint32_t>(c.a * 255 + 0.5f) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
        }
    pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, spritePx.data(), kSide * 4);
    pixman_color_t halfGrey{0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t* half = pixman_image_create_solid_fill(&halfGrey);

    const auto& atlas = *scene.texts.front()->font()->atlas();
    const int side = engine::Font::kAtlasSize;
    std::vector<uint8_t> atlasA8(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) atlasA8[(side - 1 - y) * side + x] = atlas.pixels()[(y * side + x) * 4 + 3];
    pixman_image_t* mask =
        pixman_image_create_bits(PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(atlasA8.data()), side);
    pixman_color_t white{0xffff, 0xffff, 0xffff, 0xffff};
    pixman_image_t* ink = pixman_image_create_solid_fill(&white);

    // The same rectangles the rasteriser fills: quads from the images, cells from the glyph quads.
    struct Box {
        int x, y, w, h, mx, my;
        bool halfAlpha;
    };
    std::vector<Box> quads, glyphs;
    for (auto* img : scene.images) {
        glm::vec3 p = img->transform()->position();
        quads.push_back(
            {static_cast<int>(p.x), kHeight - static_cast<int>(p.y) - kSide, kSide, kSide, 0, 0, img->color().a < 1});
    }
    for (auto* t : scene.texts) {
        const auto& v = t->mesh().vertices;
        glm::mat4 m = t->transform()->localToWorldMatrix();
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            glm::vec4 tl = m * glm::vec4(v[i].position, 1), br = m * glm::vec4(v[i + 2].position, 1);
            int w = static_cast<int>(br.x - tl.x), h = static_cast<int>(tl.y - br.y);
            if (w <= 0 || h <= 0) continue;
            glyphs.push_back({static_cast<int>(tl.x), kHeight - static_cast<int>(tl.y), w, h,
                              static_cast<int>(v[i].uv0.x * side), side - static_cast<int>(v[i].uv0.y * side), false});
        }
    }
    std::vector<uint32_t> framePx(static_cast<size_t>(kWidth) * kHeight);
    pixman_image_t* frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, framePx.data(), kWidth * 4);
    for (auto _ : state) {
        std::fill(framePx.begin(), framePx.end(), 0xff000000u);
        for (const Box& q : quads)
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, q.halfAlpha ? half : nullptr, frame, 0, 0, 0, 0, q.x, q.y,
                                     q.w, q.h);
        for (const Box& g : glyphs)
            pixman_image_composite32(PIXMAN_OP_OVER, ink, mask, frame, 0, 0, g.mx, g.my, g.x, g.y, g.w, g.h);
        benchmark::DoNotOptimize(framePx.data());
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    pixman_image_unref(frame);
    pixman_image_unref(ink);
    pixman_image_unref(mask);
    pixman_image_unref(half);
    pixman_image_unref(sprite);
}
BENCHMARK(BM_PixmanComposite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
