// Shadow and outline copies of a graphic's mesh: one or four shifted copies in the effect colour
// ahead of the graphic's own quad, alpha taken from the graphic or not, nothing while disabled.
#include <gtest/gtest.h>

#include "engine/ui/Shadow.h"
#include "engine/ui/VertexHelper.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

class MeshEffectsTest : public qvtest::UITest {
protected:
    engine::Image* Quad() {
        auto* image = AddImage("Quad", canvasObject, {100, 100}, {40, 20});
        image->SetColor({1, 1, 1, 0.5f});
        return image;
    }
};

TEST_F(MeshEffectsTest, ShadowPutsOneShiftedCopyFirst) {
    auto* image = Quad();
    image->Rebuild();
    const engine::UIMesh plain = image->mesh();
    ASSERT_EQ(plain.vertices.size(), 4u);
    auto* shadow = image->gameObject()->AddComponent<engine::Shadow>();
    shadow->SetEffectColor({0, 0, 1, 0.8f});
    shadow->SetEffectDistance({3, -2});
    image->Rebuild();
    const engine::UIMesh& m = image->mesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.indices.size(), 12u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.vertices[i].position, plain.vertices[i].position + glm::vec3(3, -2, 0));
        EXPECT_EQ(m.vertices[i].color, engine::Color(0, 0, 1, 0.4f));  // 0.8 × the graphic's 0.5
        EXPECT_EQ(m.vertices[i + 4].position, plain.vertices[i].position);
        EXPECT_EQ(m.vertices[i + 4].color, plain.vertices[i].color);
    }
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m.indices[i], plain.indices[i]);
        EXPECT_EQ(m.indices[i + 6], plain.indices[i] + 4);
    }
    shadow->SetUseGraphicAlpha(false);
    image->Rebuild();
    EXPECT_FLOAT_EQ(image->mesh().vertices[0].color.a, 0.8f);

    shadow->SetEnabled(false);
    EXPECT_TRUE(image->verticesDirty());
    image->Rebuild();
    EXPECT_EQ(image->mesh().vertices.size(), 4u);
}

TEST_F(MeshEffectsTest, OutlineDrawsFourCopiesAroundTheGraphic) {
    auto* image = Quad();
    image->Rebuild();
    const glm::vec3 corner = image->mesh().vertices[0].position;
    auto* outline = image->gameObject()->AddComponent<engine::Outline>();
    outline->SetEffectDistance({2, 1});
    image->Rebuild();
    const engine::UIMesh& m = image->mesh();
    ASSERT_EQ(m.vertices.size(), 20u);
    ASSERT_EQ(m.indices.size(), 30u);
    const glm::vec3 shifts[] = {{2, 1, 0}, {2, -1, 0}, {-2, 1, 0}, {-2, -1, 0}, {0, 0, 0}};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(m.vertices[4 * k].position, corner + shifts[k]) << k;
    EXPECT_EQ(m.indices[29], m.indices[5] + 16);
}

}  // namespace
