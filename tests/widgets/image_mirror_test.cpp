// The image mirror on a simple image whose rectangle sits off its pivot (so the squeeze and the
// mirror centre both show): the exact vertex and index lists for each direction, mirrored copies
// keeping the copied vertex's texture coordinates, a sliced image left alone, and the native size
// doubled along the mirrored axes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/UIImageMirror.h"

namespace {

using qv::MirrorDir;

// Positions are relative to the image's pivot, as in the mesh, so the place of the image on the
// canvas does not enter them.
struct ImageMirrorVertex {
    glm::vec2 position;
    glm::vec2 uv;
};

struct ImageMirrorCase {
    MirrorDir dir;
    std::vector<ImageMirrorVertex> vertices;
    std::vector<int> indices;
};

class ImageMirrorTest : public qvtest::UITest {
protected:
    // A 100 × 50 simple image with its pivot at (0.25, 0.2): the drawing rectangle spans x from
    // -25 to 75 and y from -10 to 40, its centre is (25, 15).
    engine::Image* MirroredImage(MirrorDir dir) {
        auto* rt = AddRect("Mirrored", canvasObject, {200, 200}, {100, 50});
        rt->SetPivot({0.25f, 0.2f});
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        auto tex = std::make_shared<engine::Texture2D>("mirror", 4, 4);
        // The sprite covers the whole texture, so the plain quad's texture coordinates are exactly
        // 0 and 1.
        image->SetSprite(engine::Sprite::Create(tex, engine::Rect(0, 0, 4, 4)));
        auto* mirror = rt->gameObject()->AddComponent<qv::UIImageMirror>();
        mirror->_direction = dir;
        return image;
    }
};

TEST_F(ImageMirrorTest, MeshPerDirection) {
    // The plain quad's vertices run bottom left, top left, top right, bottom right. Its two
    // triangles stay in front and the mirror's are appended after them.
    const std::vector<int> quad = {0, 1, 2, 2, 3, 0};
    auto with = [&](std::vector<int> added) {
        std::vector<int> all = quad;
        all.insert(all.end(), added.begin(), added.end());
        return all;
    };
    // Horizontal squeezes the quad to x from -25 to 25, then copies vertices 0 and 1 to x = 2 × 25
    // - (-25) = 75; the seam vertices 2 and 3 serve both halves. Vertical copies vertices 0 and 3
    // to y = 2 × 15 - (-10) = 40. Quater adds the sideways copies first, then the upward copies of
    // 0, 3 and 4, which makes 4 + 2 + 3 = 9 vertices and 8 triangles. Vertex 8 is vertex 0
    // mirrored twice and still has the texture coordinates (0, 0).
    const ImageMirrorCase cases[] = {
        {MirrorDir::Horizontal,
         {{{-25, -10}, {0, 0}}, {{-25, 40}, {0, 1}}, {{25, 40}, {1, 1}}, {{25, -10}, {1, 0}},
          {{75, -10}, {0, 0}}, {{75, 40}, {0, 1}}},
         with({2, 4, 3, 2, 5, 4})},
        {MirrorDir::Vertical,
         {{{-25, -10}, {0, 0}}, {{-25, 15}, {0, 1}}, {{75, 15}, {1, 1}}, {{75, -10}, {1, 0}},
          {{-25, 40}, {0, 0}}, {{75, 40}, {1, 0}}},
         with({2, 1, 4, 2, 4, 5})},
        {MirrorDir::Quater,
         {{{-25, -10}, {0, 0}}, {{-25, 15}, {0, 1}}, {{25, 15}, {1, 1}}, {{25, -10}, {1, 0}},
          {{75, -10}, {0, 0}}, {{75, 15}, {0, 1}}, {{-25, 40}, {0, 0}}, {{25, 40}, {1, 0}},
          {{75, 40}, {0, 0}}},
         with({2, 4, 3, 2, 5, 4, 7, 1, 6, 7, 2, 1, 7, 5, 2, 7, 8, 5})},
    };
    for (const ImageMirrorCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        engine::Image* image = MirroredImage(c.dir);
        image->Rebuild();
        const engine::UIMesh& m = image->mesh();
        // A wrong count ends the test here, before the loop could index past the end of the mesh.
        ASSERT_EQ(m.vertices.size(), c.vertices.size());
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(m.vertices[i].position.x, c.vertices[i].position.x);
            EXPECT_FLOAT_EQ(m.vertices[i].position.y, c.vertices[i].position.y);
            EXPECT_FLOAT_EQ(m.vertices[i].uv0.x, c.vertices[i].uv.x);
            EXPECT_FLOAT_EQ(m.vertices[i].uv0.y, c.vertices[i].uv.y);
            EXPECT_EQ(m.vertices[i].color, image->color());
        }
        EXPECT_EQ(m.indices, c.indices);
    }
}

TEST_F(ImageMirrorTest, OtherImageTypesAndDisabledEffectKeepThePlainMesh) {
    engine::Image* image = MirroredImage(MirrorDir::Quater);
    image->type = engine::Image::Type::Sliced;
    image->Rebuild();
    // Four vertices reaching (75, 40) are the unsqueezed rectangle: the effect, though enabled,
    // neither shrank nor copied it.
    ASSERT_EQ(image->mesh().vertices.size(), 4u);
    EXPECT_FLOAT_EQ(image->mesh().vertices[2].position.x, 75);
    EXPECT_FLOAT_EQ(image->mesh().vertices[2].position.y, 40);

    image->type = engine::Image::Type::Simple;
    image->Rebuild();
    EXPECT_EQ(image->mesh().vertices.size(), 9u);

    // Switching the effect off has to mark the image for rebuilding by itself, or the mirrored
    // mesh of 9 vertices would stay.
    image->gameObject()->GetComponent<qv::UIImageMirror>()->SetEnabled(false);
    EXPECT_TRUE(image->verticesDirty());
    image->Rebuild();
    EXPECT_EQ(image->mesh().vertices.size(), 4u);
}

TEST_F(ImageMirrorTest, NativeSizeDoublesTheMirroredAxes) {
    struct {
        MirrorDir dir;
        glm::vec2 size;
    } const cases[] = {
        {MirrorDir::Horizontal, {128, 32}}, {MirrorDir::Vertical, {64, 64}}, {MirrorDir::Quater, {128, 64}}};
    auto tex = std::make_shared<engine::Texture2D>("native", 128, 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        auto* rt = AddRect("Native", canvasObject, {0, 0}, {10, 10});
        // With stretched anchors sizeDelta is relative to the distance between them. SetNativeSize
        // has to bring them together, at the minimum, for sizeDelta to be the size itself.
        rt->SetAnchors({0.2f, 0.3f}, {0.8f, 0.9f});
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        // 100 sprite pixels per unit on the canvas's reference 100: one pixel per unit.
        image->SetSprite(engine::Sprite::Create(tex, engine::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 100.0f));
        auto* mirror = rt->gameObject()->AddComponent<qv::UIImageMirror>();
        mirror->_direction = c.dir;
        // This rebuild clears the dirty mark, so finding it set after SetNativeSize shows that the
        // call set it.
        image->Rebuild();
        mirror->SetNativeSize();
        EXPECT_EQ(rt->sizeDelta(), c.size);
        EXPECT_EQ(rt->anchorMax(), glm::vec2(0.2f, 0.3f));
        EXPECT_EQ(rt->anchorMin(), glm::vec2(0.2f, 0.3f));
        EXPECT_TRUE(image->verticesDirty());
    }

    // Without a sprite nothing changes.
    auto* rt = AddRect("NoSprite", canvasObject, {0, 0}, {10, 20});
    rt->gameObject()->AddComponent<engine::Image>();
    rt->gameObject()->AddComponent<qv::UIImageMirror>()->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(10, 20));
}

}  // namespace
