#include "diagnostics/QVProfiler.h"

#include "engine/core/Time.h"
#include "engine/runtime/Profiler.h"

namespace qv {

float QVProfiler::ToMiB(std::size_t bytes) { return static_cast<float>(bytes) / 1048576.0f; }

float QVProfiler::TotalAllocMemory() const { return ToMiB(engine::Profiler::GetTotalReservedMemory()); }
float QVProfiler::TotalUsedMemory() const { return ToMiB(engine::Profiler::GetTotalAllocatedMemory()); }
float QVProfiler::ManagedAllocMemory() const { return ToMiB(engine::Profiler::GetManagedHeapSize()); }
float QVProfiler::ManagedUsedMemory() const { return ToMiB(engine::Profiler::GetManagedUsedSize()); }

void QVProfiler::OnEnable() { engine::Profiler::enabled = true; }

void QVProfiler::OnDisable() { engine::Profiler::enabled = false; }

void QVProfiler::Update() { Measure(engine::Time::unscaledDeltaTime); }

void QVProfiler::Measure(float dt) {
    // A frame of no length (a paused clock) says nothing about the rate and would divide by 0.
    if (dt <= 0.0f) return;
    if (RefreshInterval < dt) {
        // One frame outlasts the window: it alone is the rate; the window keeps its contents.
        fps_ = 1.0f / dt;
    } else {
        ++frames_;
        accumulated_ += dt;
        if (accumulated_ < RefreshInterval) return;
        fps_ = static_cast<float>(frames_) / accumulated_;
        frames_ = 0;
        accumulated_ -= RefreshInterval;
    }
    if (RefreshAction) RefreshAction();
}

}  // namespace qv
