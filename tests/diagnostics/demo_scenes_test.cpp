// The curve, Voronoi and physics demonstration components on stepped frames: the spline flyer's
// speed and its supply of points, the moving-site diagram's lines, mutual gravity, the spawner's
// rate and push, the one-time push, the time-scale control, the clock label and the random
// diagram with its cubes.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "diagnostics/DiagnosticsSetup.h"
#include "diagnostics/demos/DiagramLines.h"
#include "diagnostics/demos/PhysicsDemos.h"
#include "diagnostics/demos/SphereBehaviour.h"
#include "diagnostics/demos/TestScript.h"
#include "diagnostics/demos/TestScript2.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DebugLines.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/GUI.h"
#include "geometry/VoronoiGenerator.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using engine::GameObject;

class DemoTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Random::InitState(1234);
    }
    static std::string SpeedOf(const std::string& line) { return line.substr(line.find("speed is  ") + 10); }
};

TEST_F(DemoTest, TheFlyerMeasuresItsFirstSpeedFromTheOriginAndGetsAPointEvery1_6s) {
    auto* go = GameObject::Create("Sphere");
    go->transform()->SetPosition({100, 100, 100});  // not where the speed is measured from
    auto* fly = go->AddComponent<qv::SphereBehaviour>();
    const float dt = 0.125f;
    Tick(dt);
    ASSERT_EQ(fly->controlPoints().size(), 10u);
    for (const auto& p : fly->controlPoints()) {
        glm::vec3 v = p->Position();
        for (float c : {v.x, v.y, v.z}) {
            EXPECT_GE(c, -50.0f);
            EXPECT_LE(c, 49.0f);
            EXPECT_EQ(c, std::floor(c));
        }
    }
    glm::vec3 first = go->transform()->position();
    EXPECT_EQ(first, fly->lastPosition());
    auto lines = log.Lines();
    ASSERT_EQ(log.Count("speed is  "), 1u);
    std::string logged;
    for (const auto& l : lines)
        if (l.find("speed is  ") != std::string::npos) logged = SpeedOf(l);
    EXPECT_EQ(logged, qv::DiagramLines::FormatFloat(glm::length(first) / engine::Time::deltaTime));

    // 1.6 s after the start (0.125 s) the eleventh point comes, on the first frame at or past
    // 1.725 s (1.75 s), then one every 1.6 s from there (3.375 s, 5 s).
    struct Step {
        int frames;
        size_t points;
    } steps[] = {{12, 10}, {2, 11}, {11, 11}, {2, 12}, {14, 13}};
    for (const Step& s : steps) {
        TickFrames(s.frames, dt);
        EXPECT_EQ(fly->controlPoints().size(), s.points) << engine::Time::time;
    }
    EXPECT_EQ(log.Count("speed is  "), 42u);
}

TEST_F(DemoTest, AFrameWithoutTimeLogsNoSpeed) {
    GameObject::Create("Sphere")->AddComponent<qv::SphereBehaviour>();
    Tick(0);
    EXPECT_EQ(log.Count("speed is  "), 0u);
    EXPECT_EQ(log.Count("inf"), 0u);
    Tick(0.05);
    EXPECT_EQ(log.Count("speed is  "), 1u);
}

class MovingSitesTest : public DemoTest {
protected:
    qv::TestScript2* Make(std::vector<glm::vec2> starts) {
        auto* root = GameObject::Create("Voronoi");
        auto* script = root->AddComponent<qv::TestScript2>();
        for (size_t i = 0; i < starts.size(); ++i) {
            auto* site = GameObject::Create("Site" + std::to_string(i));
            site->transform()->SetPosition({starts[i].x, starts[i].y, 0});
            script->movingObjects.emplace_back(site);
        }
        return script;
    }
};

TEST_F(MovingSitesTest, OneObjectDrawsNothingTwoDrawTheTwoHalvesOfTheirEdge) {
    auto* one = Make({{0, 0}});
    Tick(0.02);
    EXPECT_EQ(one->linesLastFrame(), 0);
    EXPECT_TRUE(engine::DebugLines::DrawnThisFrame().empty());
    engine::GameObject::Destroy(one->gameObject());
    Tick(0.02);

    auto* two = Make({{-10, 0}, {10, 0}});
    for (int frame = 0; frame < 30; ++frame) {
        Tick(0.02);
        auto lines = engine::DebugLines::DrawnThisFrame();
        ASSERT_EQ(lines.size(), 2u) << frame;
        // The two halves run between the same two far ends, in opposite directions, in cyan.
        EXPECT_EQ(lines[0].from, lines[1].to);
        EXPECT_EQ(lines[0].to, lines[1].from);
        EXPECT_EQ(lines[0].color, qv::DiagramLines::kCyan);
        EXPECT_EQ(lines[0].from.z, 0.0f);
    }
    // The objects follow their walkers in the plane and their sites follow them.
    auto& nodes = two->generator()->GetNodes();
    ASSERT_EQ(nodes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        glm::vec3 at = two->movingObjects[i]->transform()->position();
        EXPECT_EQ(at.z, 0.0f);
        EXPECT_EQ(nodes[i]->position(), at);
    }
}

TEST_F(MovingSitesTest, ACoincidingObjectStaysOutOfTheDiagramAndMovesOn) {
    auto* script = Make({{5, 5}, {5, 5}, {-20, 3}});
    Tick(0.02);
    EXPECT_EQ(log.Count("[TestScript2]"), 1u);
    EXPECT_EQ(script->generator()->GetNodes().size(), 2u);
    Tick(0.5);
    EXPECT_NE(script->movingObjects[1]->transform()->position(), glm::vec3(5, 5, 0));
}

TEST(DiagramWalk, AWalkOverADamagedCycleStopsAfterAsManyStepsAsHalfEdges) {
    // A loop that never returns to its first half-edge: the second and third point at each other.
    qv::VoronoiGenerator::SiteList sites{std::make_shared<qv::VectorNode>(0.0f, 0.0f),
                                         std::make_shared<qv::VectorNode>(10.0f, 0.0f),
                                         std::make_shared<qv::VectorNode>(5.0f, 9.0f)};
    qv::VoronoiGenerator generator(sites);
    ASSERT_TRUE(generator.CreateDiagram());
    const auto& edges = generator.GetEventTree().halfEdges;
    ASSERT_GE(edges.size(), 4u);
    qv::HalfEdge* a = sites[0]->halfEdge;
    ASSERT_NE(a, nullptr);
    // Two half-edges other than a and its twin, so that a itself stays drawable.
    std::vector<qv::HalfEdge*> others;
    for (qv::HalfEdge* e : edges)
        if (e != a && e != a->Twin() && e->Twin() != a) others.push_back(e);
    ASSERT_GE(others.size(), 2u);
    qv::HalfEdge* b = others[0];
    qv::HalfEdge* c = others[1];
    for (const auto& s : sites) s->halfEdge = nullptr;
    sites[0]->halfEdge = a;
    a->SetNext(b);
    b->SetNext(c);
    c->SetNext(b);
    int drawn = qv::DiagramLines::Draw(generator);
    EXPECT_LE(drawn, static_cast<int>(edges.size()));
    EXPECT_GT(drawn, 0);
    // A half-edge without a target ends the walk before it is drawn.
    b->SetTarget(nullptr);
    EXPECT_EQ(qv::DiagramLines::Draw(generator), 1);
}

class PhysicsDemoTest : public DemoTest {
protected:
    qv::Body* MakeBody(const char* name, glm::vec3 at, float mass = 1.0f) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return go->AddComponent<qv::Body>();
    }
};

TEST(BodyPull, TheTableOfPulls) {
    struct Case {
        glm::vec3 from, to;
        float m, other;
        glm::vec3 pull;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, 1, 1, {3, 0, 0}},       // 600 / 4 × 0.02
        {{2, 0, 0}, {0, 0, 0}, 1, 1, {-3, 0, 0}},
        {{0, 0, 0}, {0, 4, 0}, 2, 3, {0, 4.5f, 0}},    // 6 / 16 × 600 × 0.02
        {{1, 1, 1}, {1, 1, 1}, 1, 1, {0, 0, 0}},       // same place: no direction, skipped
    };
    for (const Case& c : cases) {
        glm::vec3 p = qv::Body::Pull(c.from, c.m, c.to, c.other, 0.02f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.pull[i], 1e-5f);
    }
}

TEST_F(PhysicsDemoTest, TwoUnitMassesTwoApartPullEachOtherWithThreePerStep) {
    auto* a = MakeBody("A", {0, 0, 0});
    auto* b = MakeBody("B", {2, 0, 0});
    auto* same = MakeBody("Same", {0, 0, 5});
    auto* twin = MakeBody("Twin", {0, 0, 5});
    engine::GameObject::Destroy(same->gameObject());
    engine::GameObject::Destroy(twin->gameObject());
    Tick(0);  // start; no step yet
    EXPECT_EQ(qv::Body::Bodies().size(), 2u);
    Tick(0.02);
    // Force 3 on mass 1 over 0.02 s: 0.06 towards the other.
    EXPECT_NEAR(a->rb()->velocity.x, 0.06f, 1e-6f);
    EXPECT_NEAR(b->rb()->velocity.x, -0.06f, 1e-6f);
    EXPECT_EQ(a->rb()->velocity.y, 0.0f);
    EXPECT_GT(a->transform()->position().x, 0.0f);
}

TEST_F(PhysicsDemoTest, BodiesOnOnePlaceGetNoForceAndStayFinite) {
    auto* a = MakeBody("A", {1, 1, 1});
    auto* b = MakeBody("B", {1, 1, 1});
    TickFrames(5, 0.02);
    for (qv::Body* body : {a, b}) {
        EXPECT_EQ(body->rb()->velocity, glm::vec3(0.0f));
        EXPECT_EQ(body->transform()->position(), glm::vec3(1, 1, 1));
    }
}

TEST_F(PhysicsDemoTest, TheSpawnerCopiesEveryTwoSecondsAtHalfARateAndPushesOnlyBodies) {
    auto* ball = GameObject::Create("Ball");
    ball->AddComponent<engine::Rigidbody>();
    auto* rock = GameObject::Create("Rock");
    auto* spawnerObject = GameObject::Create("Spawner");
    spawnerObject->transform()->SetPosition({3, 4, 5});
    auto* spawner = spawnerObject->AddComponent<qv::Spawner>();
    spawner->obj = engine::Ref<GameObject>(ball);
    spawner->spawnRate = 0.5f;
    spawner->forceMultiplier = 3.0f;
    auto* plain = GameObject::Create("PlainSpawner")->AddComponent<qv::Spawner>();
    plain->obj = engine::Ref<GameObject>(rock);
    plain->spawnRate = 0.5f;

    Tick(0.25);
    ASSERT_EQ(spawner->copies().size(), 1u);
    GameObject* copy = spawner->copies()[0].get();
    auto* rb = copy->GetComponent<engine::Rigidbody>();
    // The push was applied by the frame's fixed steps: an impulse on mass 1 is the speed, and the
    // copy left the spawner's place at that speed.
    float push = glm::length(rb->velocity);
    const float moved = engine::Time::fixedStepsThisFrame * engine::Time::fixedDeltaTime;
    EXPECT_LT(glm::length(copy->transform()->position() - (glm::vec3(3, 4, 5) + rb->velocity * moved)), 1e-4f);
    EXPECT_GE(push, 1.0f - 1e-5f);
    EXPECT_LE(push, 3.0f + 1e-5f);
    ASSERT_EQ(plain->copies().size(), 1u);
    EXPECT_EQ(plain->copies()[0]->GetComponent<engine::Rigidbody>(), nullptr);

    // Copies at 0.25 s, 2.25 s, 4.25 s, 6.25 s.
    struct Step {
        int frames;
        size_t copies;
    } steps[] = {{7, 1}, {2, 2}, {6, 2}, {2, 3}, {8, 4}};
    for (const Step& s : steps) {
        TickFrames(s.frames, 0.25);
        EXPECT_EQ(spawner->copies().size(), s.copies) << engine::Time::time;
        EXPECT_EQ(plain->copies().size(), s.copies) << engine::Time::time;
    }
}

TEST_F(PhysicsDemoTest, ASpawnerWithoutAPositiveRateMakesOneCopy) {
    auto* ball = GameObject::Create("Ball");
    for (float rate : {0.0f, -2.0f, NAN}) {
        auto* s = GameObject::Create("Spawner")->AddComponent<qv::Spawner>();
        s->obj = engine::Ref<GameObject>(ball);
        s->spawnRate = rate;
        TickFrames(30, 0.1);
        EXPECT_EQ(s->copies().size(), 1u) << rate;
    }
    EXPECT_EQ(log.Count("[Spawner] spawn rate"), 3u);
}

TEST_F(PhysicsDemoTest, StartForcePushesOnceAndWorldChangesTheTimeScale) {
    auto* go = GameObject::Create("Pushed");
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(2.0f);
    go->AddComponent<qv::StartForce>()->force = {4, 0, 0};
    Tick(0.02);
    EXPECT_NEAR(rb->velocity.x, 2.0f, 1e-6f);
    TickFrames(3, 0.02);
    EXPECT_NEAR(rb->velocity.x, 2.0f, 1e-6f);

    auto* world = GameObject::Create("World")->AddComponent<qv::World>();
    world->ChangeTime(0.5f);
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    world->ChangeTime(-1.0f);
    world->ChangeTime(NAN);
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    world->ChangeTime(0.0f);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(log.Count("[World]"), 2u);
}

TEST_F(PhysicsDemoTest, TheClockShowsTheScaledTimeWithTwoDecimalsInCyanSize30) {
    EXPECT_EQ(qv::Clock::Text(0), "0.00");
    EXPECT_EQ(qv::Clock::Text(3.14159f), "3.14");
    EXPECT_EQ(qv::Clock::Text(12.5f), "12.50");
    GameObject::Create("Clock")->AddComponent<qv::Clock>();
    engine::Time::timeScale = 2.0f;
    TickFrames(10, 0.1);
    auto drawn = engine::GUI::Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, engine::GUIRecord::Kind::Label);
    EXPECT_EQ(drawn[0].text, "2.00");
    EXPECT_EQ(drawn[0].position, engine::Rect(10, 10, 300, 50));
    EXPECT_EQ(drawn[0].style.fontSize, 30);
    EXPECT_EQ(drawn[0].style.normal.textColor, engine::Color(0, 1, 1, 1));
}

TEST_F(PhysicsDemoTest, TheRandomDiagramUsesTheTwoFixedSitesAndOneCubeEach) {
    for (int max : {0, 2}) {
        auto* script = GameObject::Create("Voronoi")->AddComponent<qv::TestScript>();
        script->max = max;
        Tick(0.02);
        ASSERT_EQ(script->sites().size(), 2u) << max;
        EXPECT_EQ(script->sites()[0]->position(), glm::vec3(12, 58, 0));
        EXPECT_EQ(script->sites()[1]->position(), glm::vec3(46, 55, 0));
        ASSERT_EQ(script->cubes().size(), 2u);
        EXPECT_EQ(script->cubes()[1]->transform()->position(), glm::vec3(46, 55, 0));
        EXPECT_NE(script->cubes()[0]->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_EQ(script->linesLastFrame(), 2);
        engine::GameObject::Destroy(script->gameObject());
        Tick(0.02);
    }
    auto* big = GameObject::Create("Voronoi")->AddComponent<qv::TestScript>();
    big->max = 12;
    Tick(0.02);
    ASSERT_EQ(big->sites().size(), 12u);
    for (size_t i = 2; i < 12; ++i) {
        EXPECT_LE(std::abs(big->sites()[i]->x()), 45.5f);
        EXPECT_LE(std::abs(big->sites()[i]->y()), 45.5f);
    }
    // Every site's walk draws at least its first half-edge.
    EXPECT_GE(big->linesLastFrame(), 12);
    EXPECT_EQ(static_cast<int>(engine::DebugLines::DrawnThisFrame().size()), big->linesLastFrame());
}

TEST_F(PhysicsDemoTest, SceneDataBuildsTheComponentsWithTheirReferences) {
    qv::RegisterDiagnosticsComponents();
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "Root", "children": [
        {"name": "Ball", "id": 2, "components": [{"type": "Rigidbody", "data": {"mass": 4}}]},
        {"name": "Spawner", "components": [{"type": "Spawner", "data": {"obj": {"ref": 2}, "spawnRate": 0.5}}]},
        {"name": "Voronoi", "components": [{"type": "TestScript2", "data": {"movingObjects": [{"ref": 2}]}}]},
        {"name": "Push", "components": [{"type": "Rigidbody"}, {"type": "StartForce", "data": {"force": [1, 2, 3]}}]}]})");
    GameObject* root = engine::ObjectTree::Build(tree);
    ASSERT_NE(root, nullptr);
    auto* spawner = root->transform()->Find("Spawner")->gameObject()->GetComponent<qv::Spawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->obj.get(), root->transform()->Find("Ball")->gameObject());
    EXPECT_EQ(spawner->spawnRate, 0.5f);
    EXPECT_EQ(spawner->obj->GetComponent<engine::Rigidbody>()->mass(), 4.0f);
    auto* moving = root->transform()->Find("Voronoi")->gameObject()->GetComponent<qv::TestScript2>();
    ASSERT_EQ(moving->movingObjects.size(), 1u);
    EXPECT_EQ(moving->movingObjects[0].get(), spawner->obj.get());
    EXPECT_EQ(root->transform()->Find("Push")->gameObject()->GetComponent<qv::StartForce>()->force, glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace qvtest
