// One frame of the actors at the scale of a busy town: 200 dolls whose pooled models follow
// them and play their idle, and 50 movers walking over a baked ground with 25 pets following,
// each measured as a whole runtime frame (budget: 2% of a 16.7 ms frame each).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "actors/ActorsSetup.h"
#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/animation/Animation.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"

namespace {

// MakeDoll passes this name to CreateDoll, and SetUpRuntime gives it to both the template and the
// pool. The JSON spells it out again for the root node, so change both together.
constexpr const char* kModel = "BenchModel";

// A runtime with a pool of a small character model whose clips are added after each spawn.
void SetUpRuntime() {
    // Both benchmarks call this on entry and end with Shutdown. The library may enter a benchmark
    // function several times while it looks for an iteration count, so no engine pointer may be
    // kept from one entry to the next.
    engine::Runtime::Initialize();
    qv::RegisterActorsWithFrame();
    auto tree = nlohmann::json::parse(R"({"name": "BenchModel", "components": [{"type": "Animation", "data": {}}],
        "children": [{"name": "Root"}, {"name": "Body", "children": [{"name": "Socket_Head"}]}]})");
    qv::PoolModule::Get()->CreatePool(kModel, std::make_shared<engine::Template>(kModel, tree), 1, false,
                                      qv::ResourcesLinks::ActorRoot(), nullptr);
}

// The agent flag decides whether the doll can be driven over the ground: BM_MoverFrame passes true
// because it uses NavAgent() right afterwards, while BM_DollFrame moves its dolls by transform and
// passes false. Callers keep the raw pointer and never delete it.
qv::DollControl* MakeDoll(const std::string& name, glm::vec3 at, bool agent) {
    qv::DollControl* doll =
        qv::DollControl::CreateDoll(kModel, 100, name, nullptr, qv::DollTypeEnum::OtherPlayer, agent, false, false);
    // Used without a null check, so the model must be attached as soon as CreateDoll returns and
    // must carry an Animation on its root, as the pooled template does.
    auto* player = doll->ModelObj()->GetComponent<engine::Animation>();
    for (const char* clip : {"Ani_B001_Idle_01", "Ani_B001_Run_01", "Ani_B001_Hurt_01"})
        player->AddClip(std::make_shared<engine::AnimationClip>(clip, 1.0f, 30, engine::WrapMode::Loop));
    doll->ActorCtrl()->Initialize(1, 1);  // clip names from the clips just added
    doll->transform()->SetPosition(at);
    return doll;
}

void BM_DollFrame(benchmark::State& state) {
    SetUpRuntime();
    std::vector<qv::DollControl*> dolls;
    // Integer division lays the dolls out in 20 columns and 10 rows: doll 45 stands at x 5, z 2.
    for (int i = 0; i < 200; ++i)
        dolls.push_back(MakeDoll("Doll_" + std::to_string(i), glm::vec3(i % 20, 0, i / 20), false));
    // One untimed frame keeps work that happens only on the first frame out of the measurement.
    engine::Runtime::Tick(1.0 / 60);
    float t = 0;
    for (auto _ : state) {
        // The shift grows every iteration, so each doll has really moved before each Tick and its
        // model has something to follow. These position writes are part of the measured time.
        t += 0.01f;
        for (size_t i = 0; i < dolls.size(); ++i)
            dolls[i]->transform()->SetPosition(glm::vec3(i % 20, 0, i / 20) + glm::vec3(t, 0, 0));
        engine::Runtime::Tick(1.0 / 60);
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_DollFrame)->Unit(benchmark::kMicrosecond);

void BM_MoverFrame(benchmark::State& state) {
    SetUpRuntime();
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    // Held inactive until the floor, its collider and the surface are all in place, so the surface
    // first becomes active with the complete ground beneath it.
    ground->SetActive(false);
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->transform()->SetParent(ground->transform(), false);
    // A box 1 high centred at -0.5 has its top at y 0, the height at which the walkers are placed.
    // Its 60 units reach from -30 to 30, which leaves a margin of 5 around the random coordinates.
    floor->transform()->SetPosition(glm::vec3(0, -0.5f, 0));
    floor->AddComponent<engine::BoxCollider>()->size = glm::vec3(60, 1, 60);
    ground->AddComponent<engine::NavMeshSurface>();
    ground->SetActive(true);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-25, 25);
    std::vector<qv::PlayerMoveController*> walkers;
    for (int i = 0; i < 50; ++i) {
        qv::DollControl* doll = MakeDoll("Walker_" + std::to_string(i), glm::vec3(coord(rng), 0, coord(rng)), true);
        auto* mover = doll->gameObject()->AddComponent<qv::PlayerMoveController>();
        mover->Init();
        mover->NavAgent()->Warp(doll->transform()->position());
        walkers.push_back(mover);
        // Even indices 0 to 48 give the 25 pets. They are left out of walkers, so they get no
        // GotoTarget call and have only PetTarget to lead them.
        if (i % 2 == 0) {
            qv::DollControl* petDoll = MakeDoll("Pet_" + std::to_string(i), doll->transform()->position(), true);
            auto* pet = petDoll->gameObject()->AddComponent<qv::PlayerMoveController>();
            pet->Init();
            pet->NavAgent()->Warp(petDoll->transform()->position());
            pet->SetStopDistance(1);
            pet->PetTarget = doll->transform();
        }
    }
    engine::Runtime::Tick(1.0 / 60);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* mover : walkers) {
            // A walker under way keeps its target, and one that has stopped gets a new one, so the
            // crowd does not come to rest during a long run. Choosing targets happens while the
            // timer is paused.
            if (mover->IsWalkingAniPlay()) continue;
            bool arrived = false;
            mover->GotoTarget(glm::vec3(coord(rng), 0, coord(rng)), false, arrived);
        }
        state.ResumeTiming();
        engine::Runtime::Tick(1.0 / 60);
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_MoverFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
