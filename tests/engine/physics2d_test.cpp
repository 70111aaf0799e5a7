// The 2-D line cast: the nearest box entered, layer masks, scale and offset, starts inside a
// box, misses, and boxes that are switched off.
#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class Physics2DTest : public qvtest::EngineTest {
protected:
    BoxCollider2D* Box(const char* name, glm::vec2 at, glm::vec2 size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(glm::vec3(at, 5));
        go->SetLayer(layer);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
};

TEST_F(Physics2DTest, LinecastFindsTheNearestBoxEntered) {
    BoxCollider2D* near = Box("Near", {4, 0}, {2, 2});
    Box("Far", {8, 0}, {2, 2});
    struct Case {
        const char* name;
        glm::vec2 from, to;
        uint32_t mask;
        const char* hit;  // null: nothing
        glm::vec2 point;
    };
    const Case cases[] = {
        {"along x", {0, 0}, {10, 0}, Physics2D::DefaultRaycastLayers, "Near", {3, 0}},
        {"from the other side", {10, 0}, {0, 0}, Physics2D::DefaultRaycastLayers, "Far", {9, 0}},
        {"stops short of the box", {0, 0}, {2.9f, 0}, Physics2D::DefaultRaycastLayers, nullptr, {0, 0}},
        {"passes above", {0, 2}, {10, 2}, Physics2D::DefaultRaycastLayers, nullptr, {0, 0}},
        {"diagonal onto a corner face", {0, -3}, {6, 3}, Physics2D::DefaultRaycastLayers, "Near", {3, 0}},
        {"starting inside hits at the start", {4, 0.5f}, {20, 0.5f}, Physics2D::DefaultRaycastLayers, "Near",
         {4, 0.5f}},
        {"outside the mask", {0, 0}, {10, 0}, LayerMask::Bit(5), nullptr, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::Linecast(c.from, c.to, c.mask);
        EXPECT_EQ(static_cast<bool>(hit), c.hit != nullptr);
        if (c.hit) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.hit);
        }
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-5);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-5);
    }
    near->SetEnabled(false);
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->gameObject()->name(), "Far");
    near->SetEnabled(true);
    near->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->gameObject()->name(), "Far");
}

TEST_F(Physics2DTest, ScaleAndOffsetPlaceTheBoxAndLayersSelectIt) {
    BoxCollider2D* box = Box("Frame", {0, 0}, {1, 1}, 5);
    box->offset = {1, 0};
    box->transform()->SetLocalScale({2, 4, 1});
    // Centre (2, 0), half extents (1, 2).
    RaycastHit2D hit = Physics2D::Linecast({10, 1}, {0, 1}, LayerMask::Bit(5));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 3, 1e-5);
    EXPECT_NEAR(hit.distance, 7, 1e-5);
    EXPECT_NEAR(hit.fraction, 0.7f, 1e-5);
    EXPECT_FALSE(Physics2D::Linecast({10, 2.5f}, {0, 2.5f}, LayerMask::Bit(5)));
    EXPECT_FALSE(Physics2D::Linecast({10, 1}, {0, 1}, LayerMask::Bit(0)));
}

}  // namespace
