// The pixels the render phase produces: the rasteriser's coverage, blending and stencil rules,
// the canvas drawn into the screen (sorting, masks, groups, sprites, glyphs), and the texture
// operations that read the frame buffer back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/BlitProgram.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using namespace engine;

glm::ivec4 Px(const PixelBuffer& b, int x, int y) {
    const uint8_t* p = b.Row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

glm::ivec4 ScreenPx(int x, int y) { return Px(FrameBuffer::Screen(), x, y); }

RasterVertex V(float x, float y, float u = 0, float v = 0, Color c = Colors::white) { return {{x, y}, {u, v}, c}; }

TEST(RasterizerTest, RectanglesCoverThePixelsWhoseCentresTheyHold) {
    struct Case {
        float x0, y0, x1, y1;
        int covered;  // pixels of the 10x10 buffer drawn
    };
    const Case cases[] = {
        {2, 2, 5, 4, 6},        // whole pixels
        {1.4f, 1, 2.6f, 2, 2},  // centres 1.5 and 2.5 lie in [1.4, 2.6)
        {0.6f, 0, 1.4f, 1, 0},  // no centre inside
        {-5, -5, 3, 2, 6},      // clipped to the buffer
        {8, 8, 20, 20, 4},
    };
    for (const Case& c : cases) {
        PixelBuffer b(10, 10);
        b.Clear(Colors::clear);
        Rasterizer r(b);
        const RasterVertex q[4] = {V(c.x0, c.y0), V(c.x0, c.y1), V(c.x1, c.y1), V(c.x1, c.y0)};
        r.DrawQuad(RasterState{}, q);
        int drawn = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) drawn += Px(b, x, y).a == 255;
        EXPECT_EQ(drawn, c.covered) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(RasterizerTest, SharedEdgesBlendOnceAndHalfAlphaMixes) {
    // A diamond of two triangles sharing a diagonal, drawn at half alpha over black: a pixel
    // blended twice would come out brighter than one blended once.
    PixelBuffer b(16, 16);
    b.Clear(Colors::black);
    Rasterizer r(b);
    const Color half(1, 1, 1, 0.5f);
    const RasterVertex q[4] = {V(8, 1, 0, 0, half), V(15, 8, 0, 0, half), V(8, 15, 0, 0, half), V(1, 8, 0, 0, half)};
    r.DrawQuad(RasterState{}, q);
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            glm::ivec4 p = Px(b, x, y);
            EXPECT_TRUE(p.r == 0 || p.r == 128) << x << "," << y << " = " << p.r;
            drawn += p.r == 128;
        }
    // The diamond's area is 98 pixels; centre sampling takes about that many.
    EXPECT_NEAR(drawn, 98, 8);
    EXPECT_EQ(Px(b, 8, 8), glm::ivec4(128, 128, 128, 255));
}

TEST(RasterizerTest, TexturesSampleNearestWithTheTint) {
    // 2x2 texture: bottom row red, green; top row blue, transparent.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    PixelBuffer b(4, 4);
    b.Clear(Colors::white);
    Rasterizer r(b);
    RasterState s;
    s.texture = {texels, 2, 2};
    s.tint = Color(1, 1, 1, 1);
    const RasterVertex q[4] = {V(0, 0, 0, 0), V(0, 4, 0, 1), V(4, 4, 1, 1), V(4, 0, 1, 0)};
    r.DrawQuad(s, q);
    EXPECT_EQ(Px(b, 0, 0), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(b, 3, 1), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(Px(b, 1, 3), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(Px(b, 3, 3), glm::ivec4(255, 255, 255, 255));  // transparent texel leaves white

    // The same through the triangle path (a rotated quad cannot take the rectangle path), tinted.
    b.Clear(Colors::black);
    s.tint = Color(0.5f, 1, 1, 1);
    const RasterVertex t[3] = {V(0, 0, 0, 0), V(4, 0, 1, 0), V(0, 4, 0, 1)};
    r.DrawTriangle(s, t[0], t[1], t[2]);
    EXPECT_EQ(Px(b, 0, 0), glm::ivec4(128, 0, 0, 255));
}

TEST(RasterizerTest, StencilPushTestAndPop) {
    PixelBuffer b(8, 1);
    b.Clear(Colors::black);
    Rasterizer r(b);
    auto quad = [&](float x0, float x1, StencilMode m, uint8_t ref, Color c, bool writeColor = true) {
        RasterState s;
        s.stencil = m;
        s.stencilRef = ref;
        s.writeColor = writeColor;
        const RasterVertex q[4] = {V(x0, 0, 0, 0, c), V(x0, 1, 0, 0, c), V(x1, 1, 0, 0, c), V(x1, 0, 0, 0, c)};
        r.DrawQuad(s, q);
    };
    quad(2, 5, StencilMode::Push, 0, Colors::red, false);  // mask over 2..4, colour not shown
    quad(0, 8, StencilMode::Test, 1, Colors::green);       // child: only inside the mask
    const Color clearAlpha(1, 1, 1, 0);
    quad(3, 4, StencilMode::Push, 0, clearAlpha, false);  // zero alpha writes no stencil
    for (int x = 0; x < 8; ++x) {
        glm::ivec4 expected = (x >= 2 && x < 5) ? glm::ivec4(0, 255, 0, 255) : glm::ivec4(0, 0, 0, 255);
        EXPECT_EQ(Px(b, x, 0), expected) << x;
    }
    quad(2, 5, StencilMode::Pop, 0, Colors::red);
    quad(0, 8, StencilMode::Test, 1, Colors::blue);  // nothing left at depth 1
    EXPECT_EQ(Px(b, 3, 0), glm::ivec4(0, 255, 0, 255));
    quad(0, 8, StencilMode::Test, 0, Colors::blue);
    EXPECT_EQ(Px(b, 3, 0), glm::ivec4(0, 0, 255, 255));
}

class CanvasRasterTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Screen::SetResolution(64, 48, false);
    }
    Image* Box(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size, Color c) {
        Image* img = AddImage(name, parent, pos, size);
        img->SetColor(c);
        return img;
    }
};

TEST_F(CanvasRasterTest, OverlayCanvasesDrawInSortingOrderOverBlack) {
    Box("Red", canvasObject, {10, 10}, {20, 10}, Colors::red);
    auto* topObject = GameObject::Create("Top");
    auto* top = topObject->AddComponent<Canvas>();
    top->sortingOrder = 5;
    Box("Blue", topObject, {20, 12}, {20, 10}, Colors::blue);
    // Enabled later but sorted lower: drawn first, under the red box.
    auto* lowObject = GameObject::Create("Low");
    auto* low = lowObject->AddComponent<Canvas>();
    low->sortingOrder = -1;
    Box("Green", lowObject, {0, 0}, {64, 48}, Colors::green);
    Tick();
    EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(ScreenPx(12, 12), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(ScreenPx(25, 15), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPx(35, 21), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPx(35, 23), glm::ivec4(0, 255, 0, 255));

    // Nothing on screen: the frame is cleared to black.
    lowObject->SetActive(false);
    topObject->SetActive(false);
    Tick();
    EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(ScreenPx(12, 12), glm::ivec4(255, 0, 0, 255));
}

TEST_F(CanvasRasterTest, MasksClipChildrenAndGroupsFade) {
    // A Mask whose graphic is hidden, a RectMask2D, and a half-transparent group, side by side.
    Image* maskImage = Box("Mask", canvasObject, {0, 0}, {10, 10}, Colors::white);
    maskImage->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Box("Masked", maskImage->gameObject(), {-5, -5}, {30, 30}, Colors::red);

    auto* clipRect = AddRect("Clip", canvasObject, {20, 0}, {10, 10});
    clipRect->gameObject()->AddComponent<RectMask2D>();
    Box("Clipped", clipRect->gameObject(), {5, 5}, {30, 30}, Colors::green);

    auto* groupRect = AddRect("Group", canvasObject, {40, 0}, {10, 10});
    groupRect->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box("Faded", groupRect->gameObject(), {0, 0}, {10, 10}, Colors::white);
    Tick();

    EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(255, 0, 0, 255));   // inside the mask
    EXPECT_EQ(ScreenPx(12, 12), glm::ivec4(0, 0, 0, 255));   // the child outside it
    EXPECT_EQ(ScreenPx(27, 7), glm::ivec4(0, 255, 0, 255));  // inside the clip rectangle
    EXPECT_EQ(ScreenPx(27, 12), glm::ivec4(0, 0, 0, 255));   // above it
    EXPECT_EQ(ScreenPx(32, 7), glm::ivec4(0, 0, 0, 255));    // right of it
    EXPECT_EQ(ScreenPx(45, 5), glm::ivec4(128, 128, 128, 255));

    // Mask off: the child draws whole (its part beyond the other boxes is visible).
    maskImage->GetComponent<Mask>()->SetEnabled(false);
    Tick();
    EXPECT_EQ(ScreenPx(12, 12), glm::ivec4(255, 0, 0, 255));
}

TEST_F(CanvasRasterTest, SpritesAndRawImagesSampleTheirTextures) {
    auto tex = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false, "Quad");
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Colors::red);
    tex->SetPixel(1, 0, Colors::green);
    tex->SetPixel(0, 1, Colors::blue);
    tex->SetPixel(1, 1, Colors::white);
    Image* img = Box("Sprite", canvasObject, {0, 0}, {20, 20}, Colors::white);
    img->SetSprite(Sprite::Create(tex, Rect(0, 0, 2, 2)));
    auto* raw = AddRect("Raw", canvasObject, {30, 0}, {20, 20})->gameObject()->AddComponent<RawImage>();
    raw->SetTexture(tex);
    raw->SetUVRect(Rect(0.5f, 0.5f, 0.5f, 0.5f));  // the white texel only
    Tick();
    // Not applied yet: drawing samples the texture as created (transparent), so black shows.
    EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(0, 0, 0, 255));
    tex->Apply();
    Tick();
    EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(ScreenPx(15, 5), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(ScreenPx(5, 15), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPx(15, 15), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(ScreenPx(32, 2), glm::ivec4(255, 255, 255, 255));

    // Bilinear (a texture's default): the corners keep their texels, the middle mixes all four.
    tex->filterMode = FilterMode::Bilinear;
    Tick();
    EXPECT_EQ(ScreenPx(0, 0), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(ScreenPx(19, 19), glm::ivec4(255, 255, 255, 255));
    const glm::ivec4 middle = ScreenPx(10, 10);  // about a quarter of each: near (0.5, 0.5, 0.5)
    EXPECT_NEAR(middle.r, 128, 15);
    EXPECT_NEAR(middle.g, 128, 15);
    EXPECT_NEAR(middle.b, 128, 15);
}

TEST_F(CanvasRasterTest, TextDrawsItsGlyphsInItsColour) {
    auto* rt = AddRect("Label", canvasObject, {0, 0}, {64, 20});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFont(Font::CreateFixed("Boxes", 0.5f, 0.8f, 0.2f, 1.0f));
    text->SetFontSize(20);
    text->SetAlignment(TextAnchor::LowerLeft);
    text->SetColor(Colors::red);
    text->SetText("A B");
    Tick();
    // Each glyph of the box font fills 20% to 80% of its 10-pixel advance, from the baseline
    // (4 pixels up: the descent) to 70% of the 16-pixel ascent.
    auto lit = [](int x, int y) { return ScreenPx(x, y) == glm::ivec4(255, 0, 0, 255); };
    EXPECT_TRUE(lit(3, 5));
    EXPECT_TRUE(lit(7, 14));
    EXPECT_FALSE(lit(1, 5));   // left of the first glyph's box
    EXPECT_FALSE(lit(3, 3));   // below the baseline
    EXPECT_FALSE(lit(3, 17));  // above 70% of the ascent
    EXPECT_FALSE(lit(15, 8));  // the space draws nothing
    EXPECT_TRUE(lit(25, 8));   // the third glyph

    // The real font draws something inside its line, and nothing far right of the text.
    text->SetFont(Font::GetDefault());
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);  // its line is taller than the box
    text->SetColor(Colors::white);
    text->SetText("HH");
    Tick();
    int lit2 = 0, beyond = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x) (x < 30 ? lit2 : beyond) += ScreenPx(x, y).r > 128;
    EXPECT_GT(lit2, 20);
    EXPECT_EQ(beyond, 0);
}

// Two quads side by side, 10 x 10 each from the rectangle's bottom-left, in red; the right one
// carries `secondUV` at every corner.
class TwoQuads : public MaskableGraphic {
public:
    glm::vec4 secondUV{0.0f};

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.Clear();
        for (int q = 0; q < 2; ++q) {
            UIVertex quad[4];
            const float x = 10.0f * q;
            const glm::vec2 corners[4] = {{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}};
            for (int k = 0; k < 4; ++k) {
                quad[k].position = glm::vec3(corners[k], 0);
                quad[k].color = Colors::red;
                quad[k].uv1 = q == 1 ? secondUV : glm::vec4(0.0f);
            }
            vh.AddUIVertexQuad(quad);
        }
    }
};

TEST_F(CanvasRasterTest, QuadsWithASecondCoordinateSampleTheSecondTexture) {
    auto white = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false, "White");
    white->SetPixel(0, 0, Colors::white);
    white->Apply();
    auto second = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false, "Second");
    second->filterMode = FilterMode::Point;
    second->SetPixel(0, 0, Colors::green);
    second->SetPixel(1, 0, Colors::green);
    second->SetPixel(0, 1, Colors::green);
    second->SetPixel(1, 1, Color(0, 0, 1, 1));
    second->Apply();
    auto* quads = AddRect("Quads", canvasObject, {0, 0}, {20, 10})->gameObject()->AddComponent<TwoQuads>();
    struct Case {
        const char* what;
        bool withSecond;
        glm::vec4 uv1;
        glm::ivec4 right;
    };
    const Case cases[] = {
        {"the flagged quad takes the second texture's texel in its own colour",
         true,
         {0.75f, 0.75f, 0, 0},
         {0, 0, 255, 255}},
        {"a quad without a second coordinate samples the main texture", true, {0, 0, 0, 0}, {255, 0, 0, 255}},
        {"without a second texture every quad samples the main one", false, {0.75f, 0.75f, 0, 0}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto material = std::make_shared<Material>("TwoTextures");
        material->SetTexture("_MainTex", white);
        if (c.withSecond) material->SetTexture("_SecondTex", second);
        quads->material = material;
        quads->secondUV = c.uv1;
        quads->SetAllDirty();
        Tick();
        EXPECT_EQ(ScreenPx(5, 5), glm::ivec4(255, 0, 0, 255));
        EXPECT_EQ(ScreenPx(15, 5), c.right);
    }
}

TEST_F(CanvasRasterTest, CameraCanvasesDrawIntoTheCameraTarget) {
    auto* camObject = GameObject::Create("UICamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Colors::blue;
    auto target = std::make_shared<RenderTexture>(32, 24, 0);
    cam->targetTexture = target;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    // The canvas covers the camera's 32x24 target: a box over its left half.
    Box("Half", canvasObject, {0, 0}, {16, 24}, Colors::red);
    Tick();
    ASSERT_NE(target->pixelBuffer(), nullptr);
    EXPECT_EQ(Px(*target->pixelBuffer(), 4, 12), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(*target->pixelBuffer(), 28, 12), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPx(4, 12), glm::ivec4(0, 0, 0, 255));  // the screen shows none of it

    // A camera whose mask leaves out the canvas's layer draws only its clear.
    cam->cullingMask = ~(1 << canvasObject->layer());
    Tick();
    EXPECT_EQ(Px(*target->pixelBuffer(), 4, 12), glm::ivec4(0, 0, 255, 255));

    // Camera::Render draws once on request, reading back through the active texture.
    cam->cullingMask = -1;
    cam->Render();
    RenderTexture::SetActive(target);
    Texture2D read(32, 24, TextureFormat::RGB24, false);
    read.ReadPixels(Rect(0, 0, 32, 24), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(read.GetPixel(4, 12), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(read.GetPixel(28, 12), glm::vec4(0, 0, 1, 1));
}

TEST_F(CanvasRasterTest, ReadPixelsCopiesTheScreenAndPngKeepsItsRows) {
    Box("BottomLeft", canvasObject, {0, 0}, {8, 8}, Color(1, 0, 0, 0.5f));
    Box("TopRight", canvasObject, {56, 40}, {8, 8}, Colors::green);
    Tick();
    Texture2D shot(64, 48, TextureFormat::RGB24, false, "Shot");
    shot.ReadPixels(Rect(0, 0, 64, 48), 0, 0);
    EXPECT_EQ(shot.GetPixel(60, 44), glm::vec4(0, 1, 0, 1));
    glm::vec4 blended = shot.GetPixel(2, 2);
    EXPECT_NEAR(blended.r, 128 / 255.0f, 1e-6);
    EXPECT_EQ(blended.a, 1.0f);  // RGB24 keeps no alpha
    EXPECT_EQ(shot.appliedPixels(), Texture2D(64, 48, TextureFormat::RGB24, false).appliedPixels());
    shot.Apply();
    EXPECT_EQ(shot.appliedPixels(), shot.pixels());

    auto png = shot.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    auto back = Texture2D::Decode("Back", png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels(), shot.pixels());

    // A rectangle reaching outside the screen copies what lies inside, to an offset, and logs.
    Texture2D part(16, 16, TextureFormat::RGBA32, false);
    part.ReadPixels(Rect(56, 40, 16, 16), 4, 4);
    EXPECT_TRUE(log.Contains("[Texture2D] ReadPixels"));
    EXPECT_EQ(part.GetPixel(4, 4), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(part.GetPixel(11, 11), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(part.GetPixel(12, 12), glm::vec4(0));
    EXPECT_EQ(part.GetPixel(3, 3), glm::vec4(0));
}

class CopyEffect : public Component, public ImageEffect {
public:
    std::string TypeName() const override { return "CopyEffect"; }
    void OnRenderImage(const std::shared_ptr<RenderTexture>& s, const std::shared_ptr<RenderTexture>& d) override {
        Graphics::Blit(s, d);
    }
};

TEST_F(CanvasRasterTest, ImageEffectsPassTheCameraPicturesOnByBlit) {
    auto* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Colors::red;
    camObject->AddComponent<CopyEffect>();
    Tick();
    EXPECT_EQ(ScreenPx(10, 10), glm::ivec4(255, 0, 0, 255));
}

TEST(RasterizerTest, BilinearTexturesBlendNeighbouringTexels) {
    // 2x1 texture, black then white, stretched over 8 pixels.
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    PixelBuffer b(8, 1);
    Rasterizer r(b);
    RasterState s;
    s.texture = {texels, 2, 1, true};
    const RasterVertex q[4] = {V(0, 0, 0, 0), V(0, 1, 0, 1), V(8, 1, 1, 1), V(8, 0, 1, 0)};
    b.Clear(Colors::clear);
    r.DrawQuad(s, q);
    // Pixel centres at texel x = 0.125 .. 1.875: clamped to the first texel's centre up to 0.5,
    // then a ramp to the second's at 1.5. x = 2.5 px -> 0.625 texel -> 1/8 of the way.
    const int expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(Px(b, x, 0).r, expected[x], 1) << x;

    // The same texture nearest: a hard edge in the middle.
    s.texture.bilinear = false;
    b.Clear(Colors::clear);
    r.DrawQuad(s, q);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(b, x, 0).r, x < 4 ? 0 : 255) << x;

    // Drawn at its own size, bilinear reads texel for texel.
    s.texture.bilinear = true;
    const RasterVertex own[4] = {V(3, 0, 0, 0), V(3, 1, 0, 1), V(5, 1, 1, 1), V(5, 0, 1, 0)};
    b.Clear(Colors::red);
    r.DrawQuad(s, own);
    EXPECT_EQ(Px(b, 3, 0), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(Px(b, 4, 0), glm::ivec4(255, 255, 255, 255));
    EXPECT_EQ(Px(b, 2, 0), glm::ivec4(255, 0, 0, 255));

    // The triangle path blends too: the top-left half of the stretched quad holds the centres
    // of pixels 0 to 3 of the row.
    b.Clear(Colors::clear);
    r.DrawTriangle(s, q[0], q[1], q[2]);
    EXPECT_NEAR(Px(b, 2, 0).r, 32, 1);
    EXPECT_NEAR(Px(b, 3, 0).r, 96, 1);
    EXPECT_EQ(Px(b, 5, 0).a, 0) << "outside the triangle";
}

TEST(PixelBufferTest, ScaledCopiesTakeTheNearestPixelOrBlend) {
    PixelBuffer from(4, 1);
    const uint8_t values[4] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x) {
        const uint8_t px[4] = {values[x], values[x], values[x], 255};
        from.FillRect(x, 0, x + 1, 1, px);
    }
    PixelBuffer half(2, 1);
    from.CopyScaledTo(half);
    EXPECT_EQ(Px(half, 0, 0).r, 0);
    EXPECT_EQ(Px(half, 1, 0).r, 200);
    from.CopyScaledTo(half, true);
    EXPECT_EQ(Px(half, 0, 0).r, 50);  // halfway between pixels 0 and 1
    EXPECT_EQ(Px(half, 1, 0).r, 120);
    EXPECT_EQ(Px(half, 1, 0).a, 255);

    float c[4];
    from.SampleBilinear(-10, std::nanf(""), c);  // clamped; a NaN lands on the edge
    EXPECT_EQ(c[0], 0.0f);
    from.SampleBilinear(100, 0.5f, c);
    EXPECT_EQ(c[0], 40.0f);
    PixelBuffer().SampleBilinear(1, 1, c);
    EXPECT_EQ(c[3], 0.0f);
}

// Inverts the colour in pass 0, halves it in pass 1; counts its calls.
struct RasterTestProgram {
    static inline int calls = 0;
    static void Draw(const PixelBuffer& in, bool, PixelBuffer& out, const Material& m, int pass) {
        ++calls;
        in.CopyScaledTo(out);
        const float amount = m.GetFloat("_Amount");
        for (size_t i = 0; i < out.rgba().size(); ++i) {
            if (i % 4 == 3) continue;
            uint8_t& v = out.rgba()[i];
            v = pass == 0 ? static_cast<uint8_t>(255 - v) : static_cast<uint8_t>(v * amount);
        }
    }
};

TEST_F(CanvasRasterTest, BlitsThroughAMaterialRunTheProgramOfItsShader) {
    BlitPrograms::Register("Test/RasterInvert", &RasterTestProgram::Draw);
    auto src = std::make_shared<RenderTexture>(4, 4, 0, "Src");
    auto dst = std::make_shared<RenderTexture>(4, 4, 0, "Dst");
    ASSERT_TRUE(src->Create());
    src->pixelBuffer()->Clear(Color(0.2f, 0.4f, 0.6f, 1));
    auto shader = Shader::Add(std::make_shared<Shader>("Test/RasterInvert", 2));
    Material material(shader);
    material.SetFloat("_Amount", 0.5f);
    RasterTestProgram::calls = 0;

    ASSERT_TRUE(Graphics::Blit(src, dst, &material, 0));
    EXPECT_EQ(Px(*dst->pixelBuffer(), 1, 1), glm::ivec4(255 - 51, 255 - 102, 255 - 153, 255));
    // Every pass in turn, the second over the first's result.
    ASSERT_TRUE(Graphics::Blit(src, dst, &material));
    EXPECT_EQ(RasterTestProgram::calls, 3);
    EXPECT_EQ(Px(*dst->pixelBuffer(), 1, 1), glm::ivec4(102, 76, 51, 255));
    // Into itself: the pass reads what the texture held before.
    ASSERT_TRUE(Graphics::Blit(dst, dst, &material, 0));
    EXPECT_EQ(Px(*dst->pixelBuffer(), 1, 1), glm::ivec4(153, 179, 204, 255));
    // A shader without a program copies.
    Material plain("Plain", "Test/NoProgram");
    ASSERT_TRUE(Graphics::Blit(src, dst, &plain, 0));
    EXPECT_EQ(Px(*dst->pixelBuffer(), 1, 1), glm::ivec4(51, 102, 153, 255));
    EXPECT_EQ(RasterTestProgram::calls, 4);
    BlitPrograms::Register("Test/RasterInvert", {});
    EXPECT_EQ(BlitPrograms::Find("Test/RasterInvert"), nullptr);
}

TEST_F(CanvasRasterTest, WorldCanvasesDrawThroughEveryCameraThatSeesThem) {
    // A 10x10 world-space canvas 10 units in front of a camera with a 90-degree vertical view:
    // it spans a quarter of the view's height each side of the centre.
    canvas->renderMode = RenderMode::WorldSpace;
    auto* root = RectTransform::Ensure(canvasObject);
    root->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    root->SetPivot(glm::vec2(0.5f));
    root->SetSizeDelta({10, 10});
    root->SetPosition({0, 0, 10});
    Box("Face", canvasObject, {0, 0}, {10, 10}, Colors::red);
    auto* camObject = GameObject::Create("WorldCam");
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 90;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Colors::blue;
    auto target = std::make_shared<RenderTexture>(32, 24, 0, "WorldTarget");
    cam->targetTexture = target;
    Tick();
    ASSERT_NE(target->pixelBuffer(), nullptr);
    const PixelBuffer& px = *target->pixelBuffer();
    // Height 24 px: the face covers rows 6 to 17; width 32 px at aspect 4/3: columns 10 to 21.
    EXPECT_EQ(Px(px, 16, 12), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(px, 11, 7), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(Px(px, 16, 4), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(Px(px, 4, 12), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPx(32, 24), glm::ivec4(0, 0, 0, 255)) << "not an overlay";

    // Left out of the mask: only the clear.
    cam->cullingMask = ~(1 << canvasObject->layer());
    Tick();
    EXPECT_EQ(Px(px, 16, 12), glm::ivec4(0, 0, 255, 255));

    // Behind the camera, or reaching past its far plane: not drawn.
    cam->cullingMask = -1;
    root->SetPosition({0, 0, -10});
    Tick();
    EXPECT_EQ(Px(px, 16, 12), glm::ivec4(0, 0, 255, 255));
    root->SetPosition({0, 0, 10});
    cam->farClipPlane = 9;
    Tick();
    EXPECT_EQ(Px(px, 16, 12), glm::ivec4(0, 0, 255, 255));
    cam->farClipPlane = 1000;
    Tick();
    EXPECT_EQ(Px(px, 16, 12), glm::ivec4(255, 0, 0, 255));
}

}  // namespace

// A texture's premultiplied copy follows its applied pixels: made on the first call after each
// Apply, colours times alpha rounded.
TEST(RasterizerTest, PremultipliedTexelsFollowTheAppliedPixels) {
    Texture2D tex(2, 1, TextureFormat::RGBA32, false, "Premultiplied");
    tex.SetPixel(0, 0, glm::vec4(1, 0.5f, 0, 128 / 255.0f));
    tex.SetPixel(1, 0, glm::vec4(1, 1, 1, 0));
    tex.Apply();
    const std::vector<uint8_t> first = tex.premultipliedPixels();
    EXPECT_EQ(first, (std::vector<uint8_t>{128, 64, 0, 128, 0, 0, 0, 0}));
    tex.SetPixel(1, 0, glm::vec4(0.2f, 0.4f, 1, 1));
    EXPECT_EQ(tex.premultipliedPixels(), first) << "not applied yet";
    tex.Apply();
    EXPECT_EQ(tex.premultipliedPixels(), (std::vector<uint8_t>{128, 64, 0, 128, 51, 102, 255, 255}));
}

// The spans that blend premultiplied texels give the straight blend of the same texture within
// a level a channel (two with a tint, rounded once more), at the texture's own size and
// stretched, untinted, faded and coloured, over a ragged background; transparent texels leave
// the pixel and opaque untinted ones replace it exactly.
TEST(RasterizerTest, PremultipliedSpansBlendAsTheStraightOnes) {
    constexpr int kW = 13, kH = 5;  // a width that leaves a tail after the four-pixel steps
    Texture2D tex(kW, kH, TextureFormat::RGBA32, false, "Spans");
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24);
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int pick = next() % 4;
            const int a = pick == 0 ? 0 : pick == 1 ? 255 : next();
            tex.SetPixel(x, y, glm::vec4(next(), next(), next(), a) / 255.0f);
        }
    tex.Apply();
    struct Case {
        Color tint;
        int scale;  // 1: own size, 2: stretched
        int tolerance;
    };
    const Case cases[] = {
        {Color(1, 1, 1, 1), 1, 1},    {Color(1, 1, 1, 1), 2, 1},          {Color(1, 1, 1, 0.5f), 1, 2},
        {Color(1, 1, 1, 0.5f), 2, 2}, {Color(0.3f, 0.8f, 1, 0.7f), 1, 2}, {Color(0.3f, 0.8f, 1, 1), 2, 2},
    };
    for (const Case& c : cases) {
        const int w = kW * c.scale, h = kH * c.scale;
        PixelBuffer straight(w + 2, h), premultiplied(w + 2, h);
        for (PixelBuffer* b : {&straight, &premultiplied})
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w + 2; ++x) {
                    uint8_t* p = b->Row(y) + x * 4;
                    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>((x * 37 + y * 91 + k * 53) % 256);
                }
        RasterState s;
        s.tint = c.tint;
        s.texture = {tex.appliedPixels().data(), kW, kH, false};
        const RasterVertex q[4] = {V(1, 0, 0, 0), V(1, float(h), 0, 1), V(float(w + 1), float(h), 1, 1),
                                   V(float(w + 1), 0, 1, 0)};
        Rasterizer(straight).DrawQuad(s, q);
        s.texture.premultiplied = tex.premultipliedPixels().data();
        Rasterizer(premultiplied).DrawQuad(s, q);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w + 2; ++x) {
                const glm::ivec4 a = Px(straight, x, y), b = Px(premultiplied, x, y);
                for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
                const bool inside = x >= 1 && x <= w;
                const int texel = ((y / c.scale) * kW + (x - 1) / c.scale) * 4;
                if (!inside || tex.appliedPixels()[texel + 3] == 0) {
                    EXPECT_EQ(b, Px(straight, x, y)) << "left as it was at " << x << "," << y;
                } else if (c.tint == Color(1, 1, 1, 1) && tex.appliedPixels()[texel + 3] == 255) {
                    const uint8_t* t = &tex.appliedPixels()[texel];
                    EXPECT_EQ(b, glm::ivec4(t[0], t[1], t[2], 255)) << x << "," << y;
                }
            }
        EXPECT_LE(worst, c.tolerance) << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a
                                      << " scale " << c.scale;
    }
}

namespace {

// Scale256 of the rasteriser: a tint channel in 1/256 steps.
int Steps256(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

// x / 255 rounded, as the rasteriser divides.
int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace

// The rectangle spans over premultiplied texels, which take four or eight pixels a step where
// the processor allows and the last few one by one, give exactly the blend they stand for: the
// premultiplied texel, scaled by the tint when there is one (the tint's colour times its alpha,
// and its alpha, each in 1/256 steps), plus the pixel times one minus that alpha. Checked pixel
// for pixel at every width from 1 to 21 (each kind of step and tail), at the texture's size
// and stretched, for quads clipped at each border of the target and quads whose edges fall
// inside pixels, with an opaque, faded, coloured, grey and fully transparent tint.
TEST(RasterizerTest, PremultipliedSpansGiveTheirBlendExactlyAtEveryWidthAndEdge) {
    constexpr int kH = 3, kTargetW = 40, kTargetH = 9;
    uint32_t seed = 777;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24);
    };
    const Color tints[] = {Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f), Color(0.3f, 0.8f, 1, 0.7f),
                           Color(0.2f, 0.2f, 0.2f, 1), Color(1, 1, 1, 0)};
    int checked = 0;
    for (int w = 1; w <= 21; ++w) {
        Texture2D tex(w, kH, TextureFormat::RGBA32, false, "Span");
        const int alphas[] = {0, 255, 1, 254};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < w; ++x) {
                const int pick = next() % 6;
                const int a = pick < 4 ? alphas[pick] : next();
                tex.SetPixel(x, y, glm::vec4(next(), next(), next(), a) / 255.0f);
            }
        tex.Apply();
        const std::vector<uint8_t>& pm = tex.premultipliedPixels();
        for (int scale = 1; scale <= 2; ++scale) {
            const float qw = static_cast<float>(w * scale), qh = static_cast<float>(kH * scale);
            // Left and bottom clipped, inside with edges a quarter into pixels, right and top
            // clipped, and on whole pixels (where a bilinear texture reads texel for texel too).
            const glm::vec2 corners[] = {
                {-3.25f, -2.25f}, {1.75f, 1.25f}, {kTargetW - qw + 2.25f, kTargetH - qh + 1.75f}, {2, 1}};
            for (const glm::vec2 at : corners) {
                const bool whole = at.x == std::floor(at.x) && at.y == std::floor(at.y);
                for (int bilinear = 0; bilinear <= (whole && scale == 1 ? 1 : 0); ++bilinear)
                    for (const Color& tint : tints) {
                        PixelBuffer b(kTargetW, kTargetH);
                        for (int y = 0; y < kTargetH; ++y)
                            for (int x = 0; x < kTargetW; ++x)
                                for (int k = 0; k < 4; ++k)
                                    b.Row(y)[x * 4 + k] = static_cast<uint8_t>((x * 37 + y * 91 + k * 53) % 256);
                        const PixelBuffer before = b;
                        RasterState s;
                        s.tint = tint;
                        s.texture = {tex.appliedPixels().data(), w, kH, bilinear == 1, pm.data()};
                        const RasterVertex q[4] = {V(at.x, at.y, 0, 0), V(at.x, at.y + qh, 0, 1),
                                                   V(at.x + qw, at.y + qh, 1, 1), V(at.x + qw, at.y, 1, 0)};
                        Rasterizer(b).DrawQuad(s, q);

                        const int c[4] = {Steps256(tint.r), Steps256(tint.g), Steps256(tint.b), Steps256(tint.a)};
                        const int k[4] = {(c[0] * c[3] + 128) >> 8, (c[1] * c[3] + 128) >> 8, (c[2] * c[3] + 128) >> 8,
                                          c[3]};
                        for (int y = 0; y < kTargetH; ++y)
                            for (int x = 0; x < kTargetW; ++x) {
                                const glm::ivec4 d = Px(before, x, y);
                                glm::ivec4 expected = d;
                                const float cx = x + 0.5f, cy = y + 0.5f;
                                if (cx >= at.x && cx < at.x + qw && cy >= at.y && cy < at.y + qh) {
                                    const int tx = static_cast<int>((cx - at.x) / scale);
                                    const int ty = static_cast<int>((cy - at.y) / scale);
                                    const uint8_t* p = &pm[(static_cast<size_t>(ty) * w + tx) * 4];
                                    int sp[4];
                                    for (int j = 0; j < 4; ++j) sp[j] = (p[j] * k[j] + 128) >> 8;
                                    for (int j = 0; j < 4; ++j) expected[j] = sp[j] + Div255(d[j] * (255 - sp[3]));
                                }
                                ASSERT_EQ(Px(b, x, y), expected)
                                    << "pixel " << x << "," << y << " width " << w << " scale " << scale << " at "
                                    << at.x << "," << at.y << " bilinear " << bilinear << " tint " << tint.r << ","
                                    << tint.g << "," << tint.b << "," << tint.a;
                                ++checked;
                            }
                    }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

// The stencil is cleared whenever a mask was drawn since the last clear, by the rectangle and
// the triangle paths alike, a partial clear leaves the rest of a mask, and a cleared frame
// starts without one.
TEST(PixelBufferTest, StencilClearsReachEveryMaskDrawnSinceTheLastClear) {
    PixelBuffer b(8, 2);
    b.Clear(Colors::black);
    Rasterizer r(b);
    auto push = [&](float x0, float x1) {
        RasterState s;
        s.stencil = StencilMode::Push;
        s.writeColor = false;
        const RasterVertex q[4] = {V(x0, 0), V(x0, 2), V(x1, 2), V(x1, 0)};
        r.DrawQuad(s, q);
    };
    // Paints the colour black (the stencil as it is), draws blue where the stencil is 0 and
    // tells which columns of the bottom row took it.
    auto unmasked = [&] {
        const uint8_t black[4] = {0, 0, 0, 255};
        b.FillRect(0, 0, 8, 2, black);
        RasterState s;
        s.stencil = StencilMode::Test;
        s.tint = Colors::blue;
        const RasterVertex q[4] = {V(0, 0), V(0, 2), V(8, 2), V(8, 0)};
        r.DrawQuad(s, q);
        std::string cols;
        for (int x = 0; x < 8; ++x) cols += Px(b, x, 0) == glm::ivec4(0, 0, 255, 255) ? 'o' : 'x';
        return cols;
    };

    push(2, 5);
    EXPECT_EQ(unmasked(), "ooxxxooo");
    b.ClearStencil();
    EXPECT_EQ(unmasked(), "oooooooo");
    push(2, 5);
    b.ClearStencilRect(0, 0, 3, 2);
    EXPECT_EQ(unmasked(), "oooxxooo") << "a partial clear keeps the rest";
    b.ClearStencilRect(-1, -1, 9, 3);
    EXPECT_EQ(unmasked(), "oooooooo") << "a clear of the whole buffer";
    // A triangle (no rectangle) writes the stencil through the other path.
    RasterState s;
    s.stencil = StencilMode::Push;
    s.writeColor = false;
    r.DrawTriangle(s, V(0, -1), V(8.6f, -1), V(0, 7.6f));
    EXPECT_EQ(unmasked(), "xxxxxxxo");
    b.ClearStencil();
    EXPECT_EQ(unmasked(), "oooooooo");
    push(0, 8);
    b.Clear(Colors::black);
    EXPECT_EQ(unmasked(), "oooooooo") << "Clear empties the stencil";
    push(0, 8);
    b.ClearStencil();
    b.ClearStencil();
    EXPECT_EQ(unmasked(), "oooooooo");
}
