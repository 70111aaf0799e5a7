// QVProfiler: the data source of the scripts' performance overlay. Measures the frame rate over
// `RefreshInterval` seconds of unscaled time (a remainder carries into the next window), reads
// the engine's memory figures in mebibytes, and calls `RefreshAction` at each refresh so the
// overlay can update its texts. While enabled it switches the engine's profiler on.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class QVProfiler : public engine::Component {
public:
    std::string TypeName() const override { return "QVProfiler"; }

    float RefreshInterval = 1.0f;
    std::function<void()> RefreshAction;

    float FPS() const { return fps_; }
    float TotalAllocMemory() const;
    float TotalUsedMemory() const;
    float ManagedAllocMemory() const;
    float ManagedUsedMemory() const;

    // One frame's measurement over `dt` seconds; Update feeds it the unscaled frame time.
    void Measure(float dt);

    // Bytes as mebibytes (2^20).
    static float ToMiB(std::size_t bytes);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float fps_ = 0.0f;
    int32_t frames_ = 0;
    float accumulated_ = 0.0f;
};

}  // namespace qv
