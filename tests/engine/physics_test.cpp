/*
 * Casts rays and segments at boxes, spheres and capsules under moved, turned and scaled parents,
 * and compares the collider, distance, point and normal that come back with hand-worked numbers.
 * Queries are asked right after a change, with no frame in between, while trigger contacts are
 * looked at after Tick() has run a frame. The trigger tests write their notices through one global
 * pointer to the fixture's event list, which has to be set before a notice arrives. The closing
 * test covers layer names and masks, and starts and shuts down the runtime itself.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContacts.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

class PhysicsTest : public qvtest::EngineTest {};

enum class Kind { Box, Sphere, Capsule, ThinCapsuleY };

// Leaves sizes at the component defaults except for ThinCapsuleY. The expected numbers rest on
// those defaults: a box of side 1, a sphere of radius 0.5, a capsule of radius 0.5 and height 2.
// Changing a default moves the distances in the tables below.
Collider* AddShape(GameObject* go, Kind kind) {
    switch (kind) {
        case Kind::Box:
            return go->AddComponent<BoxCollider>();
        case Kind::Sphere:
            return go->AddComponent<SphereCollider>();
        case Kind::Capsule: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->direction = 0;  // along the object's X axis
            return c;
        }
        case Kind::ThinCapsuleY: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->direction = 1;
            // Thin on purpose: under a stretch of 3 across the axis the radius grows to at most
            // 0.75, still below the half height of 1. The tip therefore stays at x = 1, and a ray
            // from x = 10 meets it at distance 9.
            c->height = 2;
            c->radius = 0.25f;
            return c;
        }
    }
    // The switch returns for each listed Kind; this line gives a result for a value outside the
    // enum.
    return nullptr;
}

// One ray against one shape. Angles are in degrees, while origin, direction and normal are in
// world space. Example: a box turned 30 degrees has its face 0.5 from the centre, so a ray through
// the centre meets it 0.5 / cos 30 = 0.577 early, at distance 9.423.
struct RayCase {
    const char* name;
    Kind kind;
    glm::vec3 parentEuler;
    glm::vec3 parentScale;
    glm::vec3 childEuler;
    glm::vec3 origin;
    // Need not have unit length: (0, 0, 7) still gives a distance of 9.5 in world units. A zero
    // vector has no direction and must give no hit.
    glm::vec3 direction;
    bool hit;
    // Distance and normal are compared for hits alone, so the missing cases leave them at zero.
    // Example: a sphere under scale (1, 4, 1) takes the largest axis, giving radius 2, so a ray
    // from x = 5 stops after 3.
    float distance;
    glm::vec3 normal;
};

// The shape sits at the origin of a child of a parent placed at (0, 0, 10).
const RayCase kRayCases[] = {
    {"box scaled 2", Kind::Box, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
    {"box rotated 30 about Y",
     Kind::Box,
     {0, 30, 0},
     {1, 1, 1},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 1},
     true,
     10 - 0.5f / std::cos(glm::radians(30.0f)),
     {-0.5f, 0, -std::cos(glm::radians(30.0f))}},
    {"box stretched along Z", Kind::Box, {0, 0, 0}, {1, 1, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, 8.5f, {0, 0, -1}},
    {"box side face", Kind::Box, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {5, 0, 10}, {-1, 0, 0}, true, 4, {1, 0, 0}},
    {"box missed", Kind::Box, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {0, 3, 0}, {0, 0, 1}, false, 0, {}},
    {"sphere scaled 2", Kind::Sphere, {0, 30, 0}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
    {"sphere largest axis scales",
     Kind::Sphere,
     {0, 0, 0},
     {1, 4, 1},
     {0, 0, 0},
     {5, 0, 10},
     {-1, 0, 0},
     true,
     3,
     {1, 0, 0}},
    {"sphere unnormalised direction",
     Kind::Sphere,
     {0, 0, 0},
     {1, 1, 1},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 7},
     true,
     9.5f,
     {0, 0, -1}},
    {"capsule turned along the ray",
     Kind::Capsule,
     {0, 90, 0},
     {2, 2, 2},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 1},
     true,
     8,
     {0, 0, -1}},
    {"capsule across the ray",
     Kind::Capsule,
     {0, 0, 0},
     {2, 2, 2},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 1},
     true,
     9,
     {0, 0, -1}},
    {"capsule end cap", Kind::Capsule, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {5, 0, 10}, {-1, 0, 0}, true, 4, {1, 0, 0}},
    {"capsule missed beside its end",
     Kind::Capsule,
     {0, 0, 0},
     {1, 1, 1},
     {0, 0, 0},
     {1.2f, 0, 0},
     {0, 0, 1},
     false,
     0,
     {}},
    {"zero scale", Kind::Box, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    {"zero scale sphere", Kind::Sphere, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, false, 0, {}},
    {"zero direction", Kind::Sphere, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false, 0, {}},
    // A child turned against a non-uniformly scaled parent: the shape follows the full matrix,
    // as TransformPoint does (the parent's X stretch lies along the child's Z).
    {"turned box under a stretched parent",
     Kind::Box,
     {0, 0, 0},
     {2, 1, 1},
     {0, 90, 0},
     {10, 0, 10},
     {-1, 0, 0},
     true,
     9,
     {1, 0, 0}},
    {"turned box met from above inside its stretch",
     Kind::Box,
     {0, 0, 0},
     {2, 1, 1},
     {0, 90, 0},
     {0.8f, 10, 10},
     {0, -1, 0},
     true,
     9.5f,
     {0, 1, 0}},
    {"turned box missed from above beyond its width",
     Kind::Box,
     {0, 0, 0},
     {2, 1, 1},
     {0, 90, 0},
     {0, 10, 10.8f},
     {0, -1, 0},
     false,
     0,
     {}},
    {"turned capsule under a parent stretched across its axis",
     Kind::ThinCapsuleY,
     {0, 0, 0},
     {1, 3, 1},
     {0, 0, 90},
     {10, 0, 10},
     {-1, 0, 0},
     true,
     9,
     {1, 0, 0}},
};

// Builds a parent and child for each table row, casts through both Raycast and RaycastAll without
// running a frame, and expects the two to agree on whether and how far away the shape is.
TEST_F(PhysicsTest, RaycastPerShapeUnderRotatedScaledParents) {
    for (const auto& c : kRayCases) {
        SCOPED_TRACE(c.name);
        auto* parent = GameObject::Create("parent");
        parent->transform()->SetPosition({0, 0, 10});
        parent->transform()->SetEulerAngles(c.parentEuler);
        parent->transform()->SetLocalScale(c.parentScale);
        auto* child = GameObject::Create("shape");
        // Passing false lets the child take on the parent's position, turn and scale. The table
        // counts on this: the shape's centre has to end up at (0, 0, 10).
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalEulerAngles(c.childEuler);
        Collider* collider = AddShape(child, c.kind);

        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.direction, hit);
        auto all = Physics::RaycastAll(c.origin, c.direction);
        // ASSERT rather than EXPECT, here and on the count, because all[0] is read below and must
        // exist.
        ASSERT_EQ(got, c.hit);
        ASSERT_EQ(all.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            EXPECT_EQ(hit.collider, collider);
            EXPECT_EQ(hit.transform, child->transform());
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            // The direction is normalised first because distance is in world units: (0, 0, 7) with
            // 9.5 gives the point (0, 0, 9.5). Doing this inside the hit branch keeps the zero
            // direction away from normalize, which would divide by zero.
            glm::vec3 expectPoint = c.origin + glm::normalize(c.direction) * c.distance;
            EXPECT_NEAR(glm::length(hit.point - expectPoint), 0, 1e-4f);
            EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f);
            EXPECT_NEAR(all[0].distance, hit.distance, 1e-6f);
        }
        // Takes the child and its collider along with the parent. A shape left behind would sit in
        // the path of the next row's ray and spoil its count.
        Object::DestroyImmediate(parent);
    }
}

// The trigger counterpart of the turned box rows above. If the stretch were laid along the box's
// own X axis, the box would reach along world Z instead and both expected contact counts would
// swap.
TEST_F(PhysicsTest, TurnedTriggerUnderAStretchedParentMeetsBodiesWhereItsObjectIs) {
    // The box spans x in [-1, 1] and z in [-0.5, 0.5]: its own TransformPoint says so.
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({2, 1, 1});
    auto* child = GameObject::Create("area");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* box = child->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The quarter turn about Y carries local (0, 0, 0.5) to (0.5, 0, 0), and the parent's X scale
    // of 2 then makes it (1, 0, 0). The cases below mean nothing unless this holds, hence the
    // ASSERT.
    ASSERT_NEAR(glm::length(child->transform()->TransformPoint({0, 0, 0.5f}) - glm::vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(box->bounds().size() - glm::vec3(2, 1, 1)), 0, 1e-5f);

    struct Case {
        glm::vec3 at;
        size_t contacts;
    };
    // The small sphere has radius 0.1. At x = 0.8 it spans 0.7 to 0.9, inside the half width of 1;
    // at z = 0.8 it spans the same range but lies beyond the half depth of 0.5.
    for (const Case& c : {Case{{0.8f, 0, 0}, 1}, Case{{0, 0, 0.8f}, 0}}) {
        SCOPED_TRACE(c.at.x);
        auto* body = GameObject::Create("body");
        body->transform()->SetPosition(c.at);
        auto* rb = body->AddComponent<Rigidbody>();
        // No gravity and frozen axes keep the body exactly where it was put while the frame runs.
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezeAll;
        body->AddComponent<SphereCollider>()->radius = 0.1f;
        Tick();
        EXPECT_EQ(TriggerContacts::ContactCount(), c.contacts);
        Object::DestroyImmediate(body);
        // Runs a frame without the body, so that the next case does not start with a contact left
        // from this one.
        Tick();
    }
}

// Takes one sphere through the things that can hide it from a ray: reach, layer mask, trigger
// setting, an origin inside it, disabling and destruction. Each setting is put back before the
// next group, since later checks rely on the defaults.
TEST_F(PhysicsTest, RaycastLimitsMasksTriggersAndLiveness) {
    auto* go = GameObject::Create("target");
    go->transform()->SetPosition({0, 0, 10});
    auto* sphere = go->AddComponent<SphereCollider>();  // entry at distance 9.5
    const glm::vec3 o(0.0f), d(0, 0, 1);
    RaycastHit hit;

    EXPECT_FALSE(Physics::Raycast(o, d, hit, 9.4f));
    EXPECT_TRUE(Physics::Raycast(o, d, hit, 9.5f)) << "the limit itself is within reach";
    EXPECT_FALSE(Physics::Raycast(o, d, hit, -1.0f));
    // NaN compares false with everything, so a check written as "distance > limit" would let this
    // hit through. It must count as no reach at all.
    EXPECT_FALSE(Physics::Raycast(o, d, hit, NAN));

    go->SetLayer(8);
    EXPECT_FALSE(Physics::Raycast(o, d, hit, Physics::Infinity, LayerMask::Bit(9)));
    EXPECT_TRUE(Physics::Raycast(o, d, hit, Physics::Infinity, LayerMask::Bit(8)));
    go->SetLayer(2);
    EXPECT_FALSE(Physics::Raycast(o, d, hit)) << "the default mask leaves out \"Ignore Raycast\"";
    EXPECT_TRUE(Physics::Raycast(o, d, hit, Physics::Infinity, Physics::AllLayers));
    // Back on a layer that the default mask includes; the casts below that pass no mask depend on
    // it.
    go->SetLayer(0);

    sphere->isTrigger = true;
    EXPECT_TRUE(Physics::Raycast(o, d, hit)) << "triggers are hit by default";
    EXPECT_FALSE(Physics::Raycast(o, d, hit, Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    // The static flag decides when the caller names no trigger interaction. An explicit Collide
    // still wins over it, as the cast two lines down shows.
    Physics::queriesHitTriggers = false;
    EXPECT_FALSE(Physics::Raycast(o, d, hit));
    EXPECT_TRUE(Physics::Raycast(o, d, hit, Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::Collide));
    // The flag is shared by the whole process, so it has to be restored or later tests would run
    // with triggers hidden.
    Physics::queriesHitTriggers = true;
    sphere->isTrigger = false;

    // The origin lies 0.2 from the centre, within the radius of 0.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 10.2f}, d, hit)) << "a collider containing the origin is not reported";

    sphere->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(o, d, hit));
    sphere->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(o, d, hit));
    go->SetActive(true);
    // Shows that the sphere is back after both switches, so the miss that follows comes from
    // Destroy and not from a setting left off.
    EXPECT_TRUE(Physics::Raycast(o, d, hit));
    Object::Destroy(go);
    EXPECT_FALSE(Physics::Raycast(o, d, hit)) << "a collider being destroyed is already gone";
    Tick();
    EXPECT_TRUE(Physics::RaycastAll(o, d).empty());
}

// A segment acts as a ray whose reach is its own length. The near face is at z = 9.5, so a segment
// ending at 9.4 falls short and one ending at 9.5 just touches. The capsule lies along X with
// radius 0.5, so coming down from y = 5 the first point is y = 0.5.
TEST_F(PhysicsTest, LinecastHitsTheFirstShapeOnTheSegmentOnly) {
    struct Case {
        const char* name;
        Kind kind;
        glm::vec3 start, end;
        uint32_t mask;
        bool hit;
        glm::vec3 point;
    };
    // Each shape is unit-sized at (0, 0, 10) on layer 8.
    const Case cases[] = {
        {"box reached", Kind::Box, {0, 0, 0}, {0, 0, 20}, Physics::AllLayers, true, {0, 0, 9.5f}},
        {"sphere reached", Kind::Sphere, {0, 0, 0}, {0, 0, 20}, Physics::AllLayers, true, {0, 0, 9.5f}},
        {"capsule from the side", Kind::Capsule, {0, 5, 10}, {0, -5, 10}, Physics::AllLayers, true, {0, 0.5f, 10}},
        {"ends before the shape", Kind::Box, {0, 0, 0}, {0, 0, 9.4f}, Physics::AllLayers, false, {}},
        {"ends on the face", Kind::Sphere, {0, 0, 0}, {0, 0, 9.5f}, Physics::AllLayers, true, {0, 0, 9.5f}},
        {"masked out", Kind::Box, {0, 0, 0}, {0, 0, 20}, LayerMask::Bit(9), false, {}},
        {"no length", Kind::Box, {0, 0, 9.5f}, {0, 0, 9.5f}, Physics::AllLayers, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create("shape");
        go->transform()->SetPosition({0, 0, 10});
        go->SetLayer(8);
        AddShape(go, c.kind);
        RaycastHit hit;
        EXPECT_EQ(Physics::Linecast(c.start, c.end, hit, c.mask), c.hit);
        // The overload without a hit record must give the same answer as the one with it.
        EXPECT_EQ(Physics::Linecast(c.start, c.end, c.mask), c.hit);
        if (c.hit) {
            EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f);
        }
        // Checked on misses too. A segment with no length has no direction, and normalising it
        // would put NaN into the record.
        EXPECT_TRUE(std::isfinite(hit.point.x) && std::isfinite(hit.distance));
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, RaycastNearestAmongSeveralAndAllHits) {
    // Created out of order, with the nearest in the middle, so neither the first nor the last made
    // object can pass for the closest.
    for (float z : {30.0f, 10.0f, 20.0f}) {
        auto* go = GameObject::Create("at" + std::to_string(static_cast<int>(z)));
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<BoxCollider>();
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit));
    EXPECT_EQ(hit.transform->gameObject()->name(), "at10");
    EXPECT_EQ(Physics::RaycastAll(glm::vec3(0.0f), {0, 0, 1}).size(), 3u);
    // The near faces are at 9.5, 19.5 and 29.5, so a reach of 20 takes in two of them.
    EXPECT_EQ(Physics::RaycastAll(glm::vec3(0.0f), {0, 0, 1}, 20.0f).size(), 2u);

    // Shapes follow later changes of their settings and of their parents' poses.
    auto* box = hit.collider->gameObject()->GetComponent<BoxCollider>();
    // Side 4 puts the near face 2 in front of the centre: 10 - 2 = 8. The next cast must see this
    // without a frame in between.
    box->size = {4, 4, 4};
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 8);
    auto* parent = GameObject::Create("mover");
    // The parent is still at the origin here, so the box stays at z = 10. Moving the parent by -2
    // afterwards carries it to z = 8, and its face to 6.
    box->transform()->SetParent(parent->transform());
    parent->transform()->SetPosition({0, 0, -2});
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 6);
}

// --- trigger notices ---------------------------------------------------------------------

std::vector<std::string>* g_events = nullptr;

// Turns each notice into one line of text: own object, kind of notice, other object, as in "body
// Enter area". Tests compare whole lists, so the order in which the sides are told matters as
// well.
class TriggerLog : public Component, public ITriggerHandler {
public:
    void OnTriggerEnter(Collider* other) override { Record("Enter", other); }
    void OnTriggerStay(Collider* other) override { Record("Stay", other); }
    void OnTriggerExit(Collider* other) override { Record("Exit", other); }

private:
    // Needs g_events to point at a live list, so notices may arrive only between the fixture's
    // SetUp and TearDown. A null collider is written as "null" so that it shows up in the
    // comparison.
    void Record(const char* what, Collider* other) {
        g_events->push_back(objectName() + " " + what + " " + (other ? other->objectName() : std::string("null")));
    }
};

// Sets up a frozen body with a trigger capsule at x = 10 and a trigger box around the origin that
// reaches to x = 1. They start apart, and tests bring them together by moving the body.
class TriggerTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before any object exists that could record a notice.
        g_events = &events;
        body = GameObject::Create("body");
        body->AddComponent<TriggerLog>();
        auto* rb = body->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = RigidbodyConstraints::FreezeAll;
        capsule = body->AddComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 0.5f;
        capsule->height = 1.7f;
        body->transform()->SetPosition({10, 0, 0});

        area = GameObject::Create("area");
        area->AddComponent<TriggerLog>();
        box = area->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
    }
    void TearDown() override {
        g_events = nullptr;
        EngineTest::TearDown();
    }
    // The notices of one frame.
    std::vector<std::string> Frame() {
        // Drops notices that came before this frame, for example from a destroy call between
        // frames. The returned list is a copy, so a later frame does not alter it.
        events.clear();
        Tick();
        return events;
    }
    using V = std::vector<std::string>;

public:
    // Public because the case lambdas below reach these members through a plain TriggerTest&,
    // which protected access would not allow from the derived test class.
    std::vector<std::string> events;
    // These pointers do not own their objects. Once a test destroys an object its pointer is stale
    // until SetUp assigns a new one.
    GameObject* body = nullptr;
    GameObject* area = nullptr;
    CapsuleCollider* capsule = nullptr;
    BoxCollider* box = nullptr;
};

// Walks through one contact: a single Enter, a Stay on each later frame, a single Exit, then
// silence. Both sides are told each time.
TEST_F(TriggerTest, EnterStayExitOnLeaving) {
    EXPECT_EQ(Frame(), V{});
    body->transform()->SetPosition({1.2f, 0, 0});  // capsule reaches 0.7 < 1
    EXPECT_EQ(Frame(), (V{"body Enter area", "area Enter body"}));
    EXPECT_EQ(Frame(), (V{"body Stay area", "area Stay body"}));
    EXPECT_EQ(Frame(), (V{"body Stay area", "area Stay body"}));
    body->transform()->SetPosition({1.6f, 0, 0});  // 1.1 > 1: apart
    EXPECT_EQ(Frame(), (V{"body Exit area", "area Exit body"}));
    EXPECT_EQ(Frame(), V{});
    EXPECT_EQ(TriggerContacts::ContactCount(), 0u);
}

// Destroys its target (its own object by default) in its first Update.
struct DestroyOnUpdate : Component {
    Object* target = nullptr;
    // Keeps a later Update from asking for the destruction again.
    bool done = false;
    void Update() override {
        if (!done) Object::Destroy(target ? target : gameObject());
        done = true;
    }
};

// Ends a contact in several ways and checks that the side still there hears exactly one Exit,
// while the disabled or destroyed side hears none.
TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingTellsTheSurvivorOnly) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and receive the fixture as an
        // argument.
        void (*end)(TriggerTest&);
        std::vector<std::string> exits;
    };
    const Case cases[] = {
        {"area collider disabled", [](TriggerTest& t) { t.box->SetEnabled(false); }, {"body Exit area"}},
        {"body object deactivated", [](TriggerTest& t) { t.body->SetActive(false); }, {"area Exit body"}},
        // A destroyed side is still whole while it is destroyed: the survivor hears with it in hand.
        {"area destroyed at once", [](TriggerTest& t) { Object::DestroyImmediate(t.area); }, {"body Exit area"}},
        {"area destroyed before the frame", [](TriggerTest& t) { Object::Destroy(t.area); }, {"body Exit area"}},
        // Destroyed during the frame's Update: gone before the next physics phase.
        {"area destroyed by its Update",
         [](TriggerTest& t) { t.area->AddComponent<DestroyOnUpdate>(); },
         {"body Exit area"}},
        {"area collider destroyed by an Update",
         [](TriggerTest& t) { t.area->AddComponent<DestroyOnUpdate>()->target = t.box; },
         {"body Exit area"}},
        {"body destroyed by its Update",
         [](TriggerTest& t) { t.body->AddComponent<DestroyOnUpdate>(); },
         {"area Exit body"}},
        {"area disabled, then destroyed",
         [](TriggerTest& t) {
             t.box->SetEnabled(false);
             Object::DestroyImmediate(t.area);
         },
         {"body Exit area"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the engine and the objects by hand, because a case may have destroyed some of
        // them. The framework's own TearDown then closes the last round.
        TearDown();
        SetUp();
        body->transform()->SetPosition({0, 0, 0});
        EXPECT_EQ(Frame().size(), 2u);
        // Cleared before the contact is ended, and followed by Tick() rather than Frame(): some
        // endings may deliver the Exit at once, and Frame() would throw that notice away.
        events.clear();
        c.end(*this);
        Tick();
        // Leaves only the Exit lines, so Stay notices from the same frame do not disturb the
        // comparison.
        std::erase_if(events, [](const std::string& e) { return e.find(" Exit ") == std::string::npos; });
        EXPECT_EQ(events, c.exits);
        // One more frame must stay silent, which rules out a second Exit for the same contact.
        EXPECT_EQ(Frame(), V{});
        EXPECT_EQ(TriggerContacts::ContactCount(), 0u);
    }
}

TEST_F(TriggerTest, NoContactWithoutARigidBodyAndBodyObjectIsTold) {
    // Removed at once, so the very next frame already runs without it.
    Object::DestroyImmediate(body->GetComponent<Rigidbody>());
    body->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), V{}) << "neither side has a rigid body";

    // A body on the parent makes the child's collider part of it; the parent hears too.
    auto* holder = GameObject::Create("holder");
    holder->AddComponent<Rigidbody>();
    holder->AddComponent<TriggerLog>();
    body->transform()->SetParent(holder->transform());
    // Three notices: the collider's own object and the object holding the rigid body both hear of
    // the area. The area is told of the collider, so it names "body" and not "holder".
    EXPECT_EQ(Frame(), (V{"body Enter area", "holder Enter area", "area Enter body"}));
}

// The body jumps to x = 50 inside its own Enter notice. The area must still get its Enter in that
// frame, and the parting shows as an Exit in the next one, with no Stay between.
TEST_F(TriggerTest, ChangesInsideANoticeCountFromTheNextFrame) {
    struct Mover : Component, ITriggerHandler {
        void OnTriggerEnter(Collider*) override { transform()->SetPosition({50, 0, 0}); }
    };
    body->AddComponent<Mover>();
    body->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (V{"body Enter area", "area Enter body"})) << "both sides hear of the contact";
    EXPECT_EQ(Frame(), (V{"body Exit area", "area Exit body"}));
}

TEST_F(TriggerTest, TwoTriggersNeedOnlyOneBodyAndSolidPairsNeedATrigger) {
    capsule->isTrigger = false;
    body->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Frame().size(), 2u) << "a solid body in a trigger volume";
    // The shapes still overlap; losing the last trigger is what ends the contact, and it ends with
    // normal Exit notices.
    box->isTrigger = false;
    EXPECT_EQ(Frame(), (V{"body Exit area", "area Exit body"})) << "two solid colliders make no trigger contact";
}

// Uses no fixture, so it captures the log and starts the runtime itself. Unknown names give -1,
// and empty or out-of-range slots give an empty name.
TEST(LayerMaskTest, TableNamesAndBits) {
    qvtest::LogCapture log;
    Runtime::Initialize();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // The index wraps within 32 bits: -1 becomes 31, and 33 becomes 1, which gives 1 << 1 = 2.
    EXPECT_EQ(LayerMask::Bit(-1), 1u << 31) << "no negative shift";
    EXPECT_EQ(LayerMask::Bit(33), 2u);
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine")) << "built-in slots keep their names";
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Out"));
    EXPECT_TRUE(log.Contains("[LayerMask]"));

    std::string dir = qvtest::MakeTempDir();
    {
        std::FILE* f = std::fopen((dir + "/Layers.json").c_str(), "w");
        // Mixes good and bad entries. "Bad" has no number and is dropped, "Clash" aims at built-in
        // slot 0 and must not rename it, and the others are taken; the load as a whole still
        // succeeds.
        std::fputs(R"({"UI2": 8, "Character": 10, "Bad": "x", "Clash": 0, "Layer17": 17})", f);
        std::fclose(f);
    }
    ASSERT_TRUE(LayerMask::LoadTable(dir + "/Layers.json"));
    EXPECT_EQ(LayerMask::NameToLayer("UI2"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Character"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("Bad"), -1);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    // The unknown name adds no bit: 32 + 1024 = 1056.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Character", "Unknown"}), (1u << 5) | (1u << 10));
    EXPECT_EQ(LayerMask::GetMask({"Layer17"}), 0x20000u);
    EXPECT_FALSE(LayerMask::LoadTable(dir + "/missing.json"));

    Runtime::Initialize();
    EXPECT_EQ(LayerMask::NameToLayer("UI2"), -1) << "a new session starts from the built-ins";

    // The sample package carries the content's table, read on the first lookup of a session.
    Runtime::Initialize();
    // Has to come after Initialize and before the first lookup, since that lookup is what reads
    // the package's table.
    Application::SetPackagePath(std::string(QV_BINARY_DIR) + "/package");
    EXPECT_EQ(LayerMask::NameToLayer("Character"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("ShadowCaster"), 11);
    Runtime::Shutdown();
}

}  // namespace
