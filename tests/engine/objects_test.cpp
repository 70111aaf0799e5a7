/*
 * Exercises the engine's object model with gtest: references, lookup, transforms, copying,
 * building from data and reading numbers that may not fit. The Pointer component carries a number
 * and a reference through serialization, and its Awake records how much of that had arrived.
 * ObjectsTest registers it before each test, so trees built from data and copies made by
 * Instantiate can create it by type name. WorldMathTest covers aiming a transform and random
 * points, and the last test sends 30000 nested objects through building, copying and destruction.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

// Compares each axis on its own with an absolute tolerance, so one axis that is off by more than
// eps fails the whole vector.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// A component with data and a reference, for templates and Instantiate.
class Pointer : public engine::Component {
public:
    std::string TypeName() const override { return "Pointer"; }
    int value = 0;
    engine::Ref<engine::GameObject> target;
    // -1 differs from value's default of 0 and from the 7 used in the copy test, so an Awake that
    // never ran can be told from one that ran too early.
    int awakeSawValue = -1;
    bool awakeSawTarget = false;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& w) const override {
        out["value"] = value;
        out["target"] = w.WriteRef(target.get());
    }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& r) override {
        value = r.Read<int>(in, "value", 0);
        // In tree data the reference is written as {"ref": 9} and matches the node whose "id" is
        // 9, which may be a child of the object that holds this component.
        target = r.ReadRef<engine::GameObject>(in, "target");
    }

protected:
    // Only records. The copy test reads both fields to prove that Deserialize had filled the
    // number and the reference before Awake ran.
    void Awake() override {
        awakeSawValue = value;
        awakeSawTarget = static_cast<bool>(target);
    }
};

class ObjectsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The string must equal the "type" written in tree data and the result of TypeName. gtest
        // runs SetUp before each test, so the same name is registered repeatedly in one run.
        engine::ComponentRegistry::Register<Pointer>("Pointer");
    }
};

TEST_F(ObjectsTest, RefReadsNullAfterDestroyEverywhere) {
    auto* go = engine::GameObject::Create("a");
    auto* p = go->AddComponent<Pointer>();
    engine::Ref<engine::GameObject> r1(go), r2(go);
    engine::Ref<engine::Component> rc(p);
    engine::Ref<Pointer> rp = rc.As<Pointer>();
    // Proves the cast gave a set reference; without this, the check that rp is empty after the
    // destroy could pass for a cast that never worked.
    EXPECT_TRUE(rp);
    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    EXPECT_EQ(r1.get(), nullptr);
    engine::Object::DestroyImmediate(r1.get());  // safe on null
}

TEST_F(ObjectsTest, FindByNamePathAndTag) {
    auto* root = engine::GameObject::Create("Root");
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    b->SetTag("Player");

    // A bare name is found at any depth, while a path is followed from a root object, with or
    // without the leading slash.
    EXPECT_EQ(engine::GameObject::Find("B"), b);
    EXPECT_EQ(engine::GameObject::Find("/Root/A/B"), b);
    EXPECT_EQ(engine::GameObject::Find("Root/A"), a);
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), b);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    EXPECT_EQ(root->transform()->FindDeep("B"), b->transform());
    EXPECT_EQ(root->transform()->Find("A/C"), nullptr);

    // B itself is not switched off. It becomes inactive through its parent, which is enough to
    // hide it from the global lookups by name and by tag.
    a->SetActive(false);
    // Global find sees active objects only; transform find includes inactive children.
    EXPECT_EQ(engine::GameObject::Find("B"), nullptr);
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    EXPECT_EQ(engine::GameObject::FindObjectOfType<engine::Transform>(true) != nullptr, true);
}

TEST_F(ObjectsTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    auto* go = engine::GameObject::Create("a");
    auto* p = go->AddComponent<Pointer>();
    go->SetActive(false);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<Pointer>(), nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<Pointer>(true), p);
}

TEST_F(ObjectsTest, WorldPoseThroughParents) {
    auto* parent = engine::GameObject::Create("p");
    auto* child = engine::GameObject::Create("c");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetParent(parent->transform(), false);
    // Goes through the parent's scale, then its turn, then its position: (1, 0, 0) becomes (2, 0,
    // 0), then (0, 0, -2), then (10, 0, -2).
    child->transform()->SetLocalPosition({1, 0, 0});
    // Rotating +X by 90 degrees about Y gives -Z; scaled by 2.
    EXPECT_TRUE(Near(child->transform()->position(), {10, 0, -2}));
    EXPECT_TRUE(Near(child->transform()->InverseTransformPoint(child->transform()->position()), {0, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->lossyScale(), {2, 2, 2}));

    // Re-parenting with worldPositionStays keeps the world pose.
    glm::vec3 world = child->transform()->position();
    // With no parent left, local and world values are the same, so the scale of 2 that came from
    // the parent has to move into the child's own localScale.
    child->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->transform()->position(), world));
    EXPECT_TRUE(Near(child->transform()->localScale(), {2, 2, 2}));
}

TEST_F(ObjectsTest, LossyScaleIsWhatRemainsAfterTheWorldRotation) {
    struct Case {
        const char* name;
        glm::vec3 parentScale, childEuler, childScale, lossy;
    };
    // Third case traced: after 90 degrees about Z the child's X lies along the parent's Y and
    // takes its 3, giving 1 * 3 = 3, while the child's Y lies along the parent's X, giving 2 * 1 =
    // 2. The cases use a quarter turn, no turn or a uniform parent, so no shear arises.
    const Case cases[] = {
        {"no turn", {2, 1, 1}, {0, 0, 0}, {1, 1, 1}, {2, 1, 1}},
        {"turned about Y: the parent's X stretch lies along the child's Z",
         {2, 1, 1},
         {0, 90, 0},
         {1, 1, 1},
         {1, 1, 2}},
        {"turned about Z with its own scale", {1, 3, 1}, {0, 0, 90}, {1, 2, 1}, {3, 2, 1}},
        {"uniform parent", {2, 2, 2}, {10, 20, 30}, {1, 3, 1}, {2, 6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = engine::GameObject::Create("p");
        parent->transform()->SetLocalScale(c.parentScale);
        auto* child = engine::GameObject::Create("c");
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalEulerAngles(c.childEuler);
        child->transform()->SetLocalScale(c.childScale);
        EXPECT_TRUE(Near(child->transform()->lossyScale(), c.lossy, 1e-4f));
        // The world matrix is the world rotation times that scale.
        glm::mat3 m(child->transform()->localToWorldMatrix());
        glm::mat3 r = glm::mat3_cast(child->transform()->rotation());
        // glm matrices are indexed by column, so m[i] is the child's axis i in world space: the
        // rotated unit axis stretched by that axis's lossy scale.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(m[i], r[i] * c.lossy[i], 1e-4f)) << i;
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(ObjectsTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 200, 300}};
    for (const auto& e : cases) {
        glm::vec3 back = engine::Transform::ToEuler(engine::Transform::FromEuler(e));
        glm::quat q1 = engine::Transform::FromEuler(e), q2 = engine::Transform::FromEuler(back);
        // Compares rotations instead of angles, because different Euler triples can name the same
        // turn. The absolute value is needed since q and -q are the same rotation, and their dot
        // product is -1.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // For these small angles the triple itself must come back too, within a thousandth of a
    // degree.
    EXPECT_TRUE(Near(engine::Transform::ToEuler(engine::Transform::FromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f));
}

TEST_F(ObjectsTest, SiblingOrder) {
    auto* p = engine::GameObject::Create("p");
    engine::GameObject* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = engine::GameObject::Create("k" + std::to_string(i));
        kids[i]->transform()->SetParent(p->transform());
    }
    // The order goes from k0, k1, k2 to k2, k0, k1, which puts k0 at index 1; SetAsLastSibling
    // then restores the first order.
    kids[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), kids[2]->transform());
    EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
    kids[2]->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(2), kids[2]->transform());
}

TEST_F(ObjectsTest, ParentingRefusesCycles) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    // Would make a the child of its own child. The call must leave a as a root, since a loop would
    // trap any walk up the parents.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(ObjectsTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Child");
    auto* outside = engine::GameObject::Create("Outside");
    child->transform()->SetParent(root->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    auto* inner = root->AddComponent<Pointer>();
    inner->value = 7;
    // One reference stays within the copied tree and the other, set below on the child, leaves it.
    // A copy has to re-aim the first and keep the second.
    inner->target = child;
    auto* outer = child->AddComponent<Pointer>();
    outer->target = outside;

    auto* copy = engine::Object::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    // Found under its plain name, as only the root of the copy gets the "(Clone)" suffix.
    auto* copyChild = copy->transform()->Find("Child");
    ASSERT_NE(copyChild, nullptr);
    EXPECT_TRUE(Near(copyChild->localPosition(), {1, 2, 3}));
    auto* copyInner = copy->GetComponent<Pointer>();
    ASSERT_NE(copyInner, nullptr);
    EXPECT_EQ(copyInner->value, 7);
    EXPECT_EQ(copyInner->target.get(), copyChild->gameObject());                         // inside the copy
    EXPECT_EQ(copyChild->gameObject()->GetComponent<Pointer>()->target.get(), outside);  // kept
    // Awake saw the complete data.
    EXPECT_EQ(copyInner->awakeSawValue, 7);
    EXPECT_TRUE(copyInner->awakeSawTarget);
}

TEST_F(ObjectsTest, BuildFromDataAndRejectMalformed) {
    auto data = nlohmann::json::parse(R"({
        "name": "Panel", "layer": 5,
        "transform": {"position": [1, 0, 0]},
        "components": [{"type": "Pointer", "data": {"value": 3, "target": {"ref": 9}}},
                       {"type": "NoSuchType"}],
        "children": [{"name": "Button", "id": 9, "active": false}]
    })");
    // The unknown component type is logged and passed over, and the rest of the tree is still
    // built. The reference with id 9 must reach Button although that object is inactive.
    auto* go = engine::ObjectTree::Build(data);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->layer(), 5);
    auto* p = go->GetComponent<Pointer>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target.get()->name(), "Button");
    EXPECT_FALSE(p->target->activeSelf());
    EXPECT_TRUE(log.Contains("unknown component type 'NoSuchType'"));

    // Counted after the good build, so the second check shows that a refused tree leaves no
    // half-built objects behind. The number 1 stands where a child object is required.
    size_t before = engine::GameObject::ObjectCount();
    EXPECT_EQ(engine::ObjectTree::Build(nlohmann::json::parse(R"({"children": [1]})")), nullptr);
    EXPECT_EQ(engine::GameObject::ObjectCount(), before);
    EXPECT_TRUE(log.Contains("[ObjectTree] malformed object tree"));
}

// A component member keeps its fallback for a number it cannot hold: converting one would be
// undefined (a template's "MaxCount": 2e66 read into an int). Numbers it holds read as before.
TEST_F(ObjectsTest, ReadKeepsTheFallbackForNumbersTheFieldCannotHold) {
    engine::SerializeReader r;
    // Stored in an int8_t, which ends at 127, so 300.0 must be refused before it is converted to
    // the enum.
    enum class Kind : int8_t { Zero, One };
    const auto data = nlohmann::json::parse(R"({
        "huge": 2.14749e66, "negative": -1e300, "above": 2147483648.0, "below": -2147483649.0,
        "edge": 2147483647.9, "fraction": -3.7, "whole": 12, "big": 4294967295,
        "float_huge": 1e39, "float_edge": 3.4028234e38, "unsigned_minus": -0.5, "unsigned_neg": -2.0,
        "enum_far": 300.0, "enum_ok": 1.0, "text": "7"
    })");
    struct IntCase {
        const char* key;
        // Fractions are cut toward zero before the range counts: 2147483647.9 becomes 2147483647
        // and fits, while 2147483648.0 is one too many and gives -5. A string or a missing key
        // gives the fallback as well.
        int expected;
    } ints[] = {
        {"huge", -5},     {"negative", -5}, {"above", -5}, {"below", -5},   {"edge", 2147483647},
        {"fraction", -3}, {"whole", 12},    {"text", -5},  {"missing", -5},
    };
    for (const IntCase& c : ints) EXPECT_EQ(r.Read<int>(data, c.key, -5), c.expected) << c.key;
    EXPECT_EQ(r.Read<int64_t>(data, "huge", 9), 9);
    EXPECT_EQ(r.Read<int64_t>(data, "big", 9), 4294967295);
    // -0.5 is cut to 0, which an unsigned field can hold; -2.0 stays negative and yields the
    // fallback 9.
    EXPECT_EQ(r.Read<uint32_t>(data, "unsigned_minus", 9), 0u);
    EXPECT_EQ(r.Read<uint32_t>(data, "unsigned_neg", 9), 9u);
    EXPECT_EQ(r.Read<float>(data, "float_huge", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(r.Read<float>(data, "float_edge", 0.5f), 3.4028234e38f);
    // The same key made the int read fall back. The limit depends on the type asked for, and a
    // double holds -1e300.
    EXPECT_EQ(r.Read<double>(data, "negative", 0.5), -1e300);
    EXPECT_EQ(r.Read<Kind>(data, "enum_far", Kind::Zero), Kind::Zero);
    EXPECT_EQ(r.Read<Kind>(data, "enum_ok", Kind::Zero), Kind::One);
    // Vectors take no member the float cannot hold.
    const auto vec = nlohmann::json::parse(R"({"v": [1, 1e39], "w": [1, 2]})");
    // One bad element rejects the whole vector: the result is (7, 7), not a mix such as (1, 7).
    EXPECT_EQ(r.ReadVec2(vec, "v", glm::vec2(7, 7)), glm::vec2(7, 7));
    EXPECT_EQ(r.ReadVec2(vec, "w", glm::vec2(7, 7)), glm::vec2(1, 2));
}

}  // namespace

namespace {

using namespace engine;

class WorldMathTest : public qvtest::EngineTest {};

TEST_F(WorldMathTest, SetForwardAndRandomInsideShapes) {
    auto* go = GameObject::Create("f");
    go->transform()->SetForward({1, 0, 0});
    EXPECT_NEAR(glm::length(go->transform()->forward() - glm::vec3(1, 0, 0)), 0, 1e-5f);
    // A forward direction alone leaves the roll open; this fixes it so that the object stays
    // upright.
    EXPECT_NEAR(glm::length(go->transform()->up() - glm::vec3(0, 1, 0)), 0, 1e-5f);
    go->transform()->SetForward({0, 0, 0});
    EXPECT_NEAR(glm::length(go->transform()->forward() - glm::vec3(1, 0, 0)), 0, 1e-5f) << "zero keeps the rotation";
    // Parallel to the up direction checked above, so that up cannot settle the roll here. The
    // length of 5 also shows that the input need not be a unit vector.
    go->transform()->SetForward({0, 5, 0});
    EXPECT_NEAR(glm::length(go->transform()->forward() - glm::vec3(0, 1, 0)), 0, 1e-5f) << "straight up works too";

    // A fixed seed gives the same points on each run, so the statistical limits below cannot fail
    // by chance now and then.
    Random::InitState(7);
    float farthest = 0, farthest2 = 0;
    glm::vec3 mean(0.0f);
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 p = Random::insideUnitSphere();
        glm::vec2 q = Random::insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f);
        ASSERT_LE(glm::length(q), 1.0f);
        farthest = std::max(farthest, glm::length(p));
        farthest2 = std::max(farthest2, glm::length(q));
        mean += p;
    }
    // Points spread evenly through the sphere lie beyond 0.95 about 14 times in 100 (1 - 0.95
    // cubed), so 2000 draws must reach the rim. A generator that kept near the centre would fail.
    EXPECT_GT(farthest, 0.95f);
    EXPECT_GT(farthest2, 0.95f);
    EXPECT_LT(glm::length(mean / 2000.0f), 0.1f) << "no side favoured";
}

}  // namespace

namespace {

// A chain of single children far deeper than a recursive walk survives, built from data; the
// object tree's reader and the activation pass keep their own stacks.
TEST_F(ObjectsTest, DeeplyNestedTreeBuildsWithoutRecursion) {
    constexpr int kDepth = 30000;
    nlohmann::json node = {{"name", "leaf"}};
    // Wraps from the leaf outward, so the leaf ends up 30000 levels down. The move matters: a copy
    // would duplicate the whole chain so far on every pass.
    for (int i = 0; i < kDepth; ++i) node = {{"name", "n"}, {"children", nlohmann::json::array({std::move(node)})}};
    auto* root = engine::ObjectTree::Build(node);
    ASSERT_NE(root, nullptr);
    engine::Transform* t = root->transform();
    int depth = 0;
    while (t->childCount() > 0) {
        t = t->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(t->gameObject()->name(), "leaf");
    // The activation pass has to have reached the very bottom for this to hold.
    EXPECT_TRUE(t->gameObject()->activeInHierarchy());

    // A copy goes through writing the tree as data and building it again.
    auto* copy = engine::Object::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "n(Clone)");
    // Destroyed before the copy is walked, so the copy must stand on its own; taking down a chain
    // this deep is tested as well.
    engine::Object::DestroyImmediate(root);
    engine::Transform* c = copy->transform();
    for (depth = 0; c->childCount() > 0; ++depth) c = c->GetChild(0);
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(c->gameObject()->name(), "leaf");
    engine::Object::DestroyImmediate(copy);
    EXPECT_EQ(engine::GameObject::Find("leaf"), nullptr);
}

}  // namespace
