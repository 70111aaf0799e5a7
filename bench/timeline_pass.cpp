// One pass of the timeline clock over 64 playing timelines of 16 commands each (every command
// inside its window, the timelines looping so the run never ends) beside as many bare virtual
// calls through base pointers, the least a pass over the same commands could cost (target:
// within 3x). The pass must not allocate: "allocs/pass" counts every operator new in it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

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

struct Bare {
    virtual ~Bare() = default;
    virtual bool IsPlaying() const { return playing; }
    bool playing = true;
};

void TimelinePass(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Initialize();
    qv::TimelineModule clock;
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
        }
        timeline->SetReleaseFunc([](engine::GameObject*) { return true; });
        timeline->Initialize(nullptr, nullptr, qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
        clock.RegisterUpdate(std::make_shared<const std::function<void()>>([timeline] { timeline->UpdateFrame(); }));
    }
    uint64_t step = 0;
    clock.OnScaledFixedUpdate(step += 2);  // warm: every command playing
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        clock.OnScaledFixedUpdate(step += 2);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Shutdown();
}
BENCHMARK(TimelinePass);

void BareVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Bare>> owned;
    std::vector<Bare*> calls;
    for (int i = 0; i < kTimelines * kCommands; ++i) {
        owned.push_back(std::make_unique<Bare>());
        calls.push_back(owned.back().get());
    }
    for (auto _ : state) {
        int playing = 0;
        for (Bare* b : calls) {
            benchmark::DoNotOptimize(b);
            playing += b->IsPlaying();
        }
        benchmark::DoNotOptimize(playing);
    }
}
BENCHMARK(BareVirtualCalls);

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
