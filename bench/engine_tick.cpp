// One frame of the player loop with 1,000 objects, each with one updating component.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    // A single addition keeps the component's own work tiny, so the measured time is mostly the
    // loop's cost.
    void Update() override { angle += 1.0f; }
};

// The library may call this several times while settling the iteration count, so each call starts
// and shuts down its own runtime.
void BM_EngineTick(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Initialize();
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) engine::GameObject::Create("obj")->AddComponent<Spinner>();
    engine::Runtime::Tick(1.0 / 60.0);  // runs Start
    for (auto _ : state) engine::Runtime::Tick(1.0 / 60.0);
    // Inverted rate: elapsed time / (iterations * objects), in seconds. A 10 us tick over 1000
    // objects gives 1e-8, or 10 ns.
    state.counters["per_component_ns"] = benchmark::Counter(
        static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Runtime::Shutdown();
}

}  // namespace

BENCHMARK(BM_EngineTick)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
