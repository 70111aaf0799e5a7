// The blurred backdrop behind full-screen views: one capture of the screen at a time, shown as
// a backdrop image under the object it is mounted on. Headless, the capture is recorded as
// state (the blur settings it was taken with) rather than pixels. Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class BlurShotManager {
public:
    static constexpr const char* kBackdropName = "BlurShotBackdrop";
    static constexpr int kDefaultDownSample = 2;
    static constexpr float kDefaultSpread = 1.0f;
    static constexpr int kDefaultIterations = 2;

    // Made on first use; dropped by the runtime reset.
    static BlurShotManager& Instance();

    // Captures the screen with the default down-sampling, spread and iterations; a second
    // capture replaces the first.
    void Snapshot();
    // Adds the backdrop as the object's first child at that local depth, unless the object
    // already holds one or there is no capture.
    void Mount(engine::GameObject* object, int depth);
    // Releases the capture and destroys the mounted backdrop.
    void Remove(int depth);

    bool hasCapture() const { return hasCapture_; }
    int captureCount() const { return captureCount_; }
    engine::GameObject* backdrop() const { return backdrop_.get(); }

private:
    bool hasCapture_ = false;
    int captureCount_ = 0;
    engine::Ref<engine::GameObject> backdrop_;
};

}  // namespace qv
