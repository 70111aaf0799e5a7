// The 2-D queries: the line cast's nearest box, circle or edge entered, layer masks, scale,
// offset and turn, starts inside a shape, misses, shapes switched off; the point overlap's first
// collider in creation order; the shapes read from scene data.
#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// Each helper puts one collider on a new object. Boxes sit at z 5 and circles at z -3, so a query
// that let depth count would miss them.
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
    CircleCollider2D* Circle(const char* name, glm::vec2 at, float radius, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(glm::vec3(at, -3));
        go->SetLayer(layer);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->radius = radius;
        return circle;
    }
    // The object is not moved, so the points given here can be read as world positions in the
    // tests.
    EdgeCollider2D* Edge(const char* name, std::vector<glm::vec2> points, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        auto* edge = go->AddComponent<EdgeCollider2D>();
        edge->points = std::move(points);
        return edge;
    }
    // Gives a miss a word of its own, so that a null collider can be compared as a string and a
    // failure prints a readable name.
    static const char* NameOf(const Collider2D* c) { return c ? c->gameObject()->name().c_str() : "none"; }
};

TEST_F(Physics2DTest, LinecastFindsTheNearestBoxEntered) {
    // Near covers x from 3 to 5 and Far x from 7 to 9, both with y from -1 to 1; the expected
    // points below are read off these sides.
    BoxCollider2D* near = Box("Near", {4, 0}, {2, 2});
    Box("Far", {8, 0}, {2, 2});
    struct Case {
        const char* name;
        glm::vec2 from, to;
        uint32_t mask;
        const char* hit;  // null: nothing
        glm::vec2 point;
    };
    // Nearest means nearest to the start of the segment: cast from x = 10 toward 0, Far is met
    // first, at its right side x = 9. The diagonal is still at y = -1 when x = 2, so it enters
    // through the left face at (3, 0).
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
        // Run for misses too, which are expected to leave the point at (0, 0).
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-5);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-5);
    }
    near->SetEnabled(false);
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->gameObject()->name(), "Far");
    // Switched on again first, so that the next cast skips Near only because its object is
    // inactive.
    near->SetEnabled(true);
    near->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::Linecast({0, 0}, {10, 0}).collider->gameObject()->name(), "Far");
}

TEST_F(Physics2DTest, ScaleAndOffsetPlaceTheBoxAndLayersSelectIt) {
    BoxCollider2D* box = Box("Frame", {0, 0}, {1, 1}, 5);
    // Offset and size are both in the object's own space, so the scale set next applies to each:
    // the offset becomes 1 * 2 = 2 and the half sizes 0.5 * 2 = 1 and 0.5 * 4 = 2.
    box->offset = {1, 0};
    box->transform()->SetLocalScale({2, 4, 1});
    // Centre (2, 0), half extents (1, 2).
    RaycastHit2D hit = Physics2D::Linecast({10, 1}, {0, 1}, LayerMask::Bit(5));
    ASSERT_TRUE(hit);
    // The cast runs leftward and meets the right side at 2 + 1 = 3. That is 7 of the 10 units
    // travelled, hence the fraction 0.7.
    EXPECT_NEAR(hit.point.x, 3, 1e-5);
    EXPECT_NEAR(hit.distance, 7, 1e-5);
    EXPECT_NEAR(hit.fraction, 0.7f, 1e-5);
    EXPECT_FALSE(Physics2D::Linecast({10, 2.5f}, {0, 2.5f}, LayerMask::Bit(5)));
    // The very line that hit above, now with another layer's bit, so only the mask can cause the
    // miss.
    EXPECT_FALSE(Physics2D::Linecast({10, 1}, {0, 1}, LayerMask::Bit(0)));
}

TEST_F(Physics2DTest, ABoxTurnsWithItsObjectAboutZ) {
    BoxCollider2D* box = Box("Turned", {0, 0}, {4, 1});
    box->transform()->SetRotation(Transform::FromEuler({0, 0, 90}));
    // Now 1 wide and 4 tall.
    EXPECT_TRUE(box->OverlapPoint({0, 1.9f}));
    EXPECT_TRUE(box->OverlapPoint({0.45f, -1.95f}));
    // This point was inside before the turn, when the box reached 2 along x; now it reaches only
    // 0.5.
    EXPECT_FALSE(box->OverlapPoint({1.9f, 0}));
    RaycastHit2D hit = Physics2D::Linecast({0, 10}, {0, -10});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 2, 1e-5);
    // The top is at y = 2, so the cast covers 8 of its 20 units before it enters.
    EXPECT_NEAR(hit.fraction, 0.4f, 1e-5);
    box->transform()->SetRotation(Transform::FromEuler({0, 0, 45}));
    // The diagonal (1, 1) direction is now the long axis: 2 out along it is inside, across it is not.
    EXPECT_TRUE(box->OverlapPoint({1.35f, 1.35f}));
    EXPECT_FALSE(box->OverlapPoint({0.6f, -0.6f}));
    box->transform()->SetLocalScale({0, 1, 1});  // flat: nothing overlaps it, no division by zero
    EXPECT_FALSE(box->OverlapPoint({0, 0}));
    EXPECT_FALSE(Physics2D::Linecast({-5, 0}, {5, 0}));
}

TEST_F(Physics2DTest, CirclesAndEdgesAreEnteredWhereTheSegmentFirstMeetsThem) {
    CircleCollider2D* ball = Circle("Ball", {5, 0}, 1);
    Edge("Wall", {{8, -5}, {8, 5}});
    // Three points make two segments: up the line x = -3, then left along y = 1.
    Edge("Step", {{-3, -1}, {-3, 1}, {-6, 1}});
    struct Case {
        const char* name;
        glm::vec2 from, to;
        const char* hit;
        glm::vec2 point;
        float fraction;
    };
    // The fraction is the part of the segment covered before entry: the wall's own line runs 20
    // units from y = -10 and reaches the wall's end at -5 after 5, so 0.25. Touching the circle at
    // a single point counts as a hit, and a start inside gives fraction 0.
    const Case cases[] = {
        {"the near side of the circle", {0, 0}, {10, 0}, "Ball", {4, 0}, 0.4f},
        {"grazing its top", {0, 1}, {10, 1}, "Ball", {5, 1}, 0.5f},
        {"above it, onto the wall", {0, 2}, {10, 2}, "Wall", {8, 2}, 0.8f},
        {"starting inside the circle", {5.5f, 0}, {20, 0}, "Ball", {5.5f, 0}, 0},
        {"stopping short of the wall", {6.5f, 0}, {7.9f, 0}, nullptr, {0, 0}, 0},
        {"along a polyline, its first segment first", {0, 0.5f}, {-10, 0.5f}, "Step", {-3, 0.5f}, 0.3f},
        {"down onto its second segment", {-5, 4}, {-5, 0}, "Step", {-5, 1}, 0.75f},
        {"along the wall's own line", {8, -10}, {8, 10}, "Wall", {8, -5}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit2D hit = Physics2D::Linecast(c.from, c.to);
        EXPECT_STREQ(NameOf(hit.collider), c.hit ? c.hit : "none");
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-4);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-4);
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-5);
    }
    // The circle keeps its roundness and takes the larger scale; its offset is scaled too.
    ball->transform()->SetLocalScale({2, 0.5f, 1});
    // The x scale of 2 moves the centre to 5 + 0.5 * 2 = 6, and the larger scale makes the radius
    // 2. The casts below therefore meet the left side at x = 4 and the top at y = 2.
    ball->offset = {0.5f, 0};
    EXPECT_NEAR(ball->WorldRadius(), 2, 1e-6);
    EXPECT_NEAR(ball->WorldCentre().x, 6, 1e-6);
    EXPECT_NEAR(Physics2D::Linecast({0, 0}, {10, 0}).point.x, 4, 1e-4);
    EXPECT_NEAR(Physics2D::Linecast({6, 10}, {6, 0}).point.y, 2, 1e-4);
}

TEST_F(Physics2DTest, OverlapPointGivesTheFirstColliderMadeThatHoldsThePoint) {
    Box("Under", {0, 0}, {4, 4}, 5);
    Circle("Over", {0, 0}, 1, 5);
    Edge("Line", {{-10, 3}, {10, 3}}, 8);
    struct Case {
        const char* name;
        glm::vec2 point;
        uint32_t mask;
        const char* first;
    };
    // A box includes its border, even the corner (2, 2). An edge has no area and holds only points
    // on its line, so being 0.01 off is already a miss.
    const Case cases[] = {
        {"both hold it: the older", {0, 0}, Physics2D::AllLayers, "Under"},
        {"on the box's edge", {2, 2}, Physics2D::AllLayers, "Under"},
        {"just outside it", {2.01f, 0}, Physics2D::AllLayers, nullptr},
        {"on the line", {7, 3}, Physics2D::AllLayers, "Line"},
        {"just off the line", {7, 3.01f}, Physics2D::AllLayers, nullptr},
        {"outside the mask", {0, 0}, LayerMask::Bit(8), nullptr},
        {"the line's layer only", {-9, 3}, LayerMask::Bit(8), "Line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(NameOf(Physics2D::OverlapPoint(c.point, c.mask)), c.first ? c.first : "none");
    }
    // Kept as a pointer because GameObject::Find passes over inactive objects and could not return
    // this one when it has to be switched on again.
    GameObject* older = GameObject::Find("Under");
    older->SetActive(false);
    EXPECT_STREQ(NameOf(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers)), "Over");
    GameObject::Find("Over")->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), nullptr);
    // A collider added later to an older object is still the younger one.
    older->SetActive(true);
    Box("Newest", {0, 0}, {1, 1});
    older->AddComponent<CircleCollider2D>()->radius = 0.1f;  // made after Newest's box
    // Leaves Under holding the origin only through its new circle. If the order came from the
    // objects, Under would win; it comes from the colliders, so Newest's box does.
    older->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_STREQ(NameOf(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers)), "Newest");
}

TEST_F(Physics2DTest, SceneDataPlacesTheShapesAndBadValuesKeepTheDefaults) {
    const nlohmann::json tree = nlohmann::json::parse(R"({
        "name": "Shapes",
        "children": [
            {"name": "B", "components": [{"type": "BoxCollider2D", "data": {"offset": [1, 0], "size": [2, 2]}}]},
            {"name": "C", "components": [{"type": "CircleCollider2D", "data": {"radius": 3, "offset": [0, 10]}}]},
            {"name": "E", "components": [{"type": "EdgeCollider2D", "data": {"points": [[20, -1], [20, 1]]}}]},
            {"name": "BadC", "components": [{"type": "CircleCollider2D", "data": {"radius": -2}}]},
            {"name": "BadE", "components": [{"type": "EdgeCollider2D", "data": {"points": [[0, 0], ["x", 1]]}}]},
            {"name": "NotAList", "components": [{"type": "EdgeCollider2D", "data": {"points": 7}}]},
            {"name": "Huge", "components": [{"type": "CircleCollider2D", "data": {"radius": 1e39}},
                                            {"type": "EdgeCollider2D", "data": {"points": [[0, 0], [1e39, 0]]}}]}
        ]
    })");
    ASSERT_NE(ObjectTree::Build(tree), nullptr);
    // Each point lies just within one shape: B spans x 0 to 2 and y -1 to 1, C reaches up to 10 +
    // 3 = 13, and E is the line x = 20. The default shapes left by the bad entries stay close to
    // the origin and hold none of them.
    EXPECT_STREQ(NameOf(Physics2D::OverlapPoint({1.9f, 0.9f})), "B");
    EXPECT_STREQ(NameOf(Physics2D::OverlapPoint({0, 12.9f})), "C");
    EXPECT_STREQ(NameOf(Physics2D::OverlapPoint({20, 0.5f})), "E");
    // A negative radius is refused, and the component keeps its default of 0.5.
    EXPECT_FLOAT_EQ(GameObject::Find("BadC")->GetComponent<CircleCollider2D>()->radius, 0.5f);
    const auto& kept = GameObject::Find("BadE")->GetComponent<EdgeCollider2D>()->points;
    ASSERT_EQ(kept.size(), 2u);
    // One unreadable point rejects the whole list. The valid (0, 0) before it is not taken either,
    // so the default edge from (-0.5, 0) to (0.5, 0) remains.
    EXPECT_EQ(kept[0], glm::vec2(-0.5f, 0));
    EXPECT_TRUE(log.Contains("[EdgeCollider2D]"));
    EXPECT_EQ(GameObject::Find("NotAList")->GetComponent<EdgeCollider2D>()->points.size(), 2u);
    // Beyond a float's range: refused rather than read as an infinity.
    EXPECT_FLOAT_EQ(GameObject::Find("Huge")->GetComponent<CircleCollider2D>()->radius, 0.5f);
    EXPECT_EQ(GameObject::Find("Huge")->GetComponent<EdgeCollider2D>()->points[1], glm::vec2(0.5f, 0));

    // Written and read back.
    auto* edge = GameObject::Find("E")->GetComponent<EdgeCollider2D>();
    // A third point makes the list differ from both the scene data and the two-point default, so
    // the round trip must carry the current state.
    edge->points.push_back({25, 1});
    nlohmann::json out;
    SerializeWriter writer;
    edge->Serialize(out, writer);
    // Starts empty, so points that match afterwards can only have come from Deserialize.
    EdgeCollider2D* copy = Edge("Copy", {});
    SerializeReader reader;
    copy->Deserialize(out, reader);
    // Exact comparison works here because these small whole numbers pass through the data without
    // rounding.
    EXPECT_EQ(copy->points, edge->points);
}

TEST_F(Physics2DTest, TooManyEdgePointsAreCutAtTheBound) {
    nlohmann::json data;
    data["points"] = nlohmann::json::array();
    // Ten points over the bound, which has to be noticed while the list is read.
    for (size_t i = 0; i < EdgeCollider2D::kMaxPoints + 10; ++i) data["points"].push_back({float(i), 0.0f});
    EdgeCollider2D* edge = Edge("Long", {});
    SerializeReader reader;
    edge->Deserialize(data, reader);
    // A list that is too long is shortened and its first part kept, unlike a list with a bad
    // point, which is refused as a whole.
    EXPECT_EQ(edge->points.size(), EdgeCollider2D::kMaxPoints);
    EXPECT_TRUE(log.Contains("[EdgeCollider2D] too many points"));
}

}  // namespace
