// One pass of the timeline clock over 64 playing timelines of 16 commands each (every command
// inside its window, the timelines looping so the run never ends) beside as many bare virtual
// calls on the same command objects through plain pointers, the least a pass over them could
// cost (target: within 3x), both when nothing changed and when one command's window changed
// before the pass. The pass must not allocate: "allocs/pass" counts every operator new in it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/PairReport.h"
#include "cinematics/TimelineModule.h"
#include "cinematics/VantaCmtBase.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr int kTimelines = 64;
constexpr int kCommands = 16;

// 64 looping timelines of 16 commands, every command inside its window and playing after the
// first pass, all ticked by one clock.
struct Battle {
    Battle() {
        engine::Debug::SetConsoleEnabled(false);
        engine::Runtime::Initialize();
        for (int t = 0; t < kTimelines; ++t) {
            auto* timeline = engine::GameObject::Create("Skill_Bench")->AddComponent<qv::VantaCmtTimeLineCtrl>();
            timeline->Length = 300;
            timeline->IsLoop = true;
            timeline->LoopStart = 10;
            timeline->LoopEnd = 200;
            for (int c = 0; c < kCommands; ++c) {
                auto* cmd = timeline->gameObject()->AddComponent<qv::VantaCmtBase>();
                cmd->Start = 0;
                cmd->End = 9.0f;
                timeline->TimeLines.emplace_back(cmd);
                commands.push_back(cmd);
            }
            timeline->SetReleaseFunc([](engine::GameObject*) { return true; });
            timeline->Initialize(nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
            clock.RegisterUpdate(
                std::make_shared<const std::function<void()>>([timeline] { timeline->UpdateFrame(); }));
        }
        clock.OnScaledFixedUpdate(step += 2);  // warm: every command playing
    }
    ~Battle() { engine::Runtime::Shutdown(); }

    qv::TimelineModule clock;
    std::vector<qv::VantaCmtBase*> commands;
    uint64_t step = 0;
};

void BM_TimelinePass(benchmark::State& state) {
    Battle battle;
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        battle.clock.OnScaledFixedUpdate(battle.step += 2);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_TimelinePass);

// The same pass after one command's end moved before it, a different command each pass in turn
// (its window still holds every frame of the loop, so the pass calls nothing either way).
void BM_TimelinePass_AfterOneWindowChange(benchmark::State& state) {
    Battle battle;
    long allocations = 0;
    size_t next = 0;
    for (auto _ : state) {
        qv::VantaCmtBase* command = battle.commands[next];
        next = next + 1 < battle.commands.size() ? next + 1 : 0;
        command->End = command->End == 9.0f ? 9.5f : 9.0f;
        const long before = g_allocations.load(std::memory_order_relaxed);
        battle.clock.OnScaledFixedUpdate(battle.step += 2);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_TimelinePass_AfterOneWindowChange);

// One virtual call on each of the same command objects, through plain pointers.
void BM_BareVirtualCalls(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        for (qv::VantaCmtBase* command : battle.commands) {
            benchmark::DoNotOptimize(command);
            command->Show(true);
        }
    }
}
BENCHMARK(BM_BareVirtualCalls);

QV_BENCH_PAIR("BM_TimelinePass", "BM_BareVirtualCalls", TimeAtMost, 3.0);
QV_BENCH_PAIR("BM_TimelinePass_AfterOneWindowChange", "BM_BareVirtualCalls", TimeAtMost, 3.0);

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// These replace the global pair, so what they free did come from malloc above; the compiler only
// sees a free of something an operator new returned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

QV_BENCH_MAIN()
