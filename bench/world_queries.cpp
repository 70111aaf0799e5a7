// The engine world's hot paths, each beside its baseline in one run:
//   RaycastAll over 1,000 mixed colliders vs a bare loop of the same shape tests on shapes
//   transformed beforehand (target: within 2x), in a still world and with one unrelated
//   object moved before every cast (only moved colliders rebuild their shapes);
//   the trigger phase with one body among 500 volumes, and one frame of 200 clip players and
//   50 state machines (each under 1% of a 16.7 ms frame);
//   sampling plus a path on a 200 x 200 box town vs the same raw Detour calls (at least 0.8
//   of raw speed).
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/runtime/Runtime.h"
#include "bench/support/PairReport.h"

namespace {

using namespace engine;

// Must run before any object is created. Each benchmark that calls it, directly or through
// BakedTown, ends with Runtime::Shutdown, on its error paths too, so one benchmark's objects do
// not stay in the world of the next.
void Start() {
    Debug::SetConsoleEnabled(false);
    Runtime::Initialize();
}

// 1,000 colliders of the three kinds in a 100-unit cube, a tenth under rotated, scaled parents.
void MixedColliders() {
    // The fixed seed gives all three raycast benchmarks the same colliders, so their "hits"
    // counters can be checked against one another.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.5f, 3);
    std::vector<Transform*> parents;
    for (int i = 0; i < 10; ++i) {
        auto* p = GameObject::Create("parent");
        // The parents are turned in steps of 36 degrees, tilted by 10 and scaled unevenly, so the
        // children's shapes depend on a full parent transform and not just on a position.
        p->transform()->SetEulerAngles({0, 36.0f * i, 10});
        p->transform()->SetLocalScale({1.5f, 1, 2});
        parents.push_back(p->transform());
    }
    for (int i = 0; i < 1000; ++i) {
        auto* go = GameObject::Create("c");
        // Every tenth collider gets a parent, and dividing by 10 first spreads them evenly: i = 0
        // goes to parent 0, 10 to parent 1, 100 to parent 0 again, ten children each. The position
        // is set after the parenting, so it is applied with the parent already in place.
        if (i % 10 == 0) go->transform()->SetParent(parents[(i / 10) % 10], false);
        go->transform()->SetPosition({pos(rng), pos(rng), pos(rng)});
        // Gives 334 boxes, 333 spheres and 333 capsules. Multiples of 10 leave every remainder by
        // 3, so the parented tenth holds all three kinds as well.
        switch (i % 3) {
            case 0:
                go->AddComponent<BoxCollider>()->size = glm::vec3(size(rng));
                break;
            case 1:
                go->AddComponent<SphereCollider>()->radius = size(rng);
                break;
            default:
                go->AddComponent<CapsuleCollider>()->radius = size(rng) * 0.5f;
                break;
        }
    }
}

// Starts outside the cube and crosses it on the diagonal, climbing slightly: from x = -60 to x =
// 50 the height goes from 0.5 to 2.7, so the ray stays near the middle. Its 1,000-unit reach goes
// far past the other side.
const glm::vec3 kRayOrigin(-60, 0.5f, -60), kRayDir = glm::normalize(glm::vec3(1, 0.02f, 1));

void BM_RaycastAll(benchmark::State& state) {
    Start();
    MixedColliders();
    size_t hits = 0;
    for (auto _ : state) {
        auto all = Physics::RaycastAll(kRayOrigin, kRayDir, 1000, Physics::AllLayers);
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    Runtime::Shutdown();
}

void BM_RaycastAll_AfterOneMove(benchmark::State& state) {
    Start();
    MixedColliders();
    // The walker carries no collider, so moving it changes the world without changing any shape
    // the ray could hit.
    Transform* walker = GameObject::Create("walker")->transform();
    size_t hits = 0;
    float x = 0;
    for (auto _ : state) {
        // Moves by 0.01 a round and returns to 0 after passing 10, so the position differs from
        // the round before. The move sits inside the timed loop, so its own cost counts too.
        x = x > 10 ? 0 : x + 0.01f;
        walker->SetPosition({x, 0, 0});
        auto all = Physics::RaycastAll(kRayOrigin, kRayDir, 1000, Physics::AllLayers);
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    Runtime::Shutdown();
}

void BM_RaycastAll_BareShapeLoop(benchmark::State& state) {
    Start();
    MixedColliders();
    std::vector<Shape> shapes;
    // The world shapes are copied out before timing, which leaves the baseline with nothing but
    // the ray tests.
    for (Collider* c : Collider::ActiveColliders()) shapes.push_back(c->WorldShape());
    size_t hits = 0;
    for (auto _ : state) {
        // Made anew in every round so the baseline also pays for growing a result list, as a call
        // that returns its hits must. The hits stay in loop order, with null where no object is
        // known.
        std::vector<RaycastHit> all;
        for (const Shape& s : shapes) {
            float t;
            glm::vec3 n;
            if (s.Raycast(kRayOrigin, kRayDir, 1000, t, n))
                all.push_back({nullptr, kRayOrigin + kRayDir * t, n, t, nullptr});
        }
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
    Runtime::Shutdown();
}

// Calls TriggerContacts::Step directly instead of ticking the engine, so no other phase is in the
// time.
void BM_TriggerPhase_OneBody500Volumes(benchmark::State& state) {
    Start();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(-100, 100);
    for (int i = 0; i < 500; ++i) {
        auto* v = GameObject::Create("volume");
        v->transform()->SetPosition({pos(rng), 0, pos(rng)});
        auto* box = v->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // The volumes lie on one plane, 6 by 6 units each over a 200 by 200 square, so they
        // overlap only by chance and a point is inside 0.45 of them on average (500 x 36 /
        // 40,000).
        box->size = {6, 3, 6};
    }
    auto* body = GameObject::Create("body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // Without gravity and with every axis frozen the body stays put, so the set of contacts is the
    // same in each timed step.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->height = 1.7f;
    // Stand inside a few of them.
    body->transform()->SetPosition(Collider::ActiveColliders()[0]->transform()->position());
    // This untimed step finds the first contacts, so the loop measures the steady state and not
    // the moment of entering.
    TriggerContacts::Step();
    for (auto _ : state) TriggerContacts::Step();
    state.counters["contacts"] = static_cast<double>(TriggerContacts::ContactCount());
    Runtime::Shutdown();
}

void BM_ClipPlayersAndStateMachines_OneFrame(benchmark::State& state) {
    Start();
    // The clips are shared: all 200 players hold the same three objects, while each has its own
    // states.
    auto idle = std::make_shared<AnimationClip>("Ani_Idle", 2.0f, 30.0f, WrapMode::Loop);
    auto run = std::make_shared<AnimationClip>("Ani_Run", 0.8f, 30.0f, WrapMode::Loop);
    auto hurt = std::make_shared<AnimationClip>("Ani_Hurt", 0.5f, 30.0f, WrapMode::Once);
    for (int i = 0; i < 200; ++i) {
        auto* a = GameObject::Create("model")->AddComponent<Animation>();
        a->AddClip(idle);
        a->AddClip(run);
        a->AddClip(hurt);
        // The hurt clip goes on a layer apart from idle and run. It is registered but not played,
        // so it adds a state to each player and no motion.
        a->GetState("Ani_Hurt")->layer = 1;
        a->Play("Ani_Idle");
        if (i % 2) a->CrossFade("Ani_Run", 1e6f);  // half of them stay in a fade
    }
    // Nothing here sets DoorOpen or DoorClose, so the machines keep the parameters they start
    // with, and the loop measures checking transitions rather than taking them.
    auto door = AnimatorController::FromJson("Door", nlohmann::json::parse(R"({
      "parameters": {"DoorOpen": false, "DoorClose": false},
      "layers": [{"defaultState": "Default",
                  "states": [{"name": "Default", "length": 1, "loop": true}, {"name": "Opening", "length": 0.5},
                             {"name": "DoorOpen", "length": 2, "loop": true}],
                  "transitions": [{"from": "Default", "to": "Opening", "conditions": ["DoorOpen"]},
                                  {"from": "Opening", "to": "DoorOpen", "exitTime": 1.0, "duration": 0.25},
                                  {"from": "DoorOpen", "to": "Default", "conditions": ["DoorClose"]}]}]})"));
    for (int i = 0; i < 50; ++i) {
        auto* an = GameObject::Create("door")->AddComponent<Animator>();
        an->SetRuntimeAnimatorController(door);
    }
    // The two systems are advanced directly by one 60 Hz step, so a round is the animation share
    // of a frame with nothing else in it.
    for (auto _ : state) {
        Animation::AdvanceAll(1.0f / 60);
        Animator::AdvanceAll(1.0f / 60);
    }
    Runtime::Shutdown();
}

// --- navigation ------------------------------------------------------------------------

struct Town {
    // Both pointers refer to components owned by their game objects, so a Town must not be used
    // after Runtime::Shutdown.
    NavMeshSurface* surface = nullptr;
    NavMeshAgent* agent = nullptr;
};

// Built afresh by every run: the other cases shut the runtime down, and repetitions interleave.
Town BakedTown() {
    Start();
    Town t;
    auto* root = GameObject::Create("town");
    // The root stays inactive while the boxes and the surface are added, so activating it below
    // brings up the whole town at once instead of a half-built one.
    root->SetActive(false);
    auto box = [&](glm::vec3 c, glm::vec3 s) {
        auto* go = GameObject::Create("b");
        go->transform()->SetParent(root->transform(), false);
        go->transform()->SetPosition(c);
        go->AddComponent<BoxCollider>()->size = s;
    };
    // The ground is 1 thick and centred at -0.5, which puts its top at y = 0, the height the agent
    // and the goal use.
    box({0, -0.5f, 0}, {200, 1, 200});
    // A grid of 10 x 10 houses with streets between them.
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) box({-90.0f + 20 * x, 2, -90.0f + 20 * z}, {10, 4, 10});
    t.surface = root->AddComponent<NavMeshSurface>();
    root->SetActive(true);
    // Created after the town is active, so there is a surface to stand on. The spot is the outer
    // corner of the first house, which covers -95 to -85 on both axes, so the agent depends on
    // being placed at a nearby point of the mesh.
    auto* a = GameObject::Create("agent");
    a->transform()->SetPosition({-95, 0, -95});
    t.agent = a->AddComponent<NavMeshAgent>();
    return t;
}

// The sample hangs 0.6 above a street: houses cover x from 25 to 35 and from 45 to 55, and 41 lies
// between. The goal is the outer corner of the last house, diagonally opposite the agent, so the
// path crosses the whole town.
const glm::vec3 kSample(41, 0.6f, -12), kGoal(95, 0, 95);

void BM_SampleAndPath(benchmark::State& state) {
    const Town t = BakedTown();
    // Checked before timing, because without a mesh or a placed agent the loop would time early
    // failures. The early return needs its own Shutdown.
    if (!t.surface->query() || !t.agent->isOnNavMesh()) {
        state.SkipWithError("the town did not bake");
        Runtime::Shutdown();
        return;
    }
    for (auto _ : state) {
        NavMeshHit hit;
        benchmark::DoNotOptimize(NavMesh::SamplePosition(kSample, hit, 2.0f, NavMesh::AllAreas));
        benchmark::DoNotOptimize(t.agent->SetDestination(kGoal));
    }
    // Read before Shutdown, which ends the agent's life.
    state.counters["path_m"] = t.agent->remainingDistance();
    Runtime::Shutdown();
}

void BM_SampleAndPath_RawDetour(benchmark::State& state) {
    const Town t = BakedTown();
    dtNavMeshQuery* q = t.surface->query();
    if (!q) {
        state.SkipWithError("the town did not bake");
        Runtime::Shutdown();
        return;
    }
    dtQueryFilter filter;
    // Detour takes half extents, so these boxes are 4 x 4 x 4 and 2 x 4 x 2. The first matches the
    // 2.0 distance given to SamplePosition in the engine benchmark.
    const float ext[3] = {2, 2, 2}, placeExt[3] = {1, 2, 1};
    glm::vec3 start = t.agent->transform()->position();
    dtPolyRef startRef = 0;
    float startPos[3];
    // Done once outside the loop, since the engine's agent is also placed before its loop. Passing
    // &start.x works because a glm::vec3 is three floats in a row.
    q->findNearestPoly(&start.x, placeExt, &filter, &startRef, startPos);
    for (auto _ : state) {
        dtPolyRef ref = 0, endRef = 0;
        float nearest[3], end[3];
        q->findNearestPoly(&kSample.x, ext, &filter, &ref, nearest);
        q->findNearestPoly(&kGoal.x, placeExt, &filter, &endRef, end);
        dtPolyRef polys[512];
        int npolys = 0;
        // Detour's path comes in two stages: findPath gives the corridor of polygons,
        // findStraightPath its corner points. Both are capped at 512 entries, and the corners take
        // three floats each. The null arguments leave out per-corner flags and polygon references.
        q->findPath(startRef, endRef, startPos, end, &filter, polys, &npolys, 512);
        float straight[512 * 3];
        int nstraight = 0;
        q->findStraightPath(startPos, end, polys, npolys, straight, nullptr, nullptr, &nstraight, 512);
        benchmark::DoNotOptimize(straight);
        benchmark::DoNotOptimize(nearest);
    }
    Runtime::Shutdown();
}

}  // namespace

BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll_AfterOneMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll_BareShapeLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerPhase_OneBody500Volumes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipPlayersAndStateMachines_OneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleAndPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleAndPath_RawDetour)->Unit(benchmark::kMicrosecond);
QV_BENCH_PAIR("BM_RaycastAll", "BM_RaycastAll_BareShapeLoop", TimeAtMost, 2.0);
QV_BENCH_PAIR("BM_RaycastAll_AfterOneMove", "BM_RaycastAll_BareShapeLoop", TimeAtMost, 2.0);
// At least 0.8 of the raw speed means at most 1 / 0.8 = 1.25 times the raw time. The names must
// match the registered benchmarks exactly, as pairs are given by string.
QV_BENCH_PAIR("BM_SampleAndPath", "BM_SampleAndPath_RawDetour", TimeAtMost, 1.25);
QV_BENCH_MAIN()
