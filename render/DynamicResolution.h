// The frame-rate driven resolution scaler's class-wide limit: the largest render size it may
// raise the screen to. The device grading sets it each time it applies a resolution level; the
// scaler's own stepping is not part of this client, so the size is only kept. The runtime reset
// clears it. Main thread only.
#pragma once

namespace qv {

class DynamicResolution {
public:
    static void SetMaxSize(int width, int height);
    // 0 x 0 until the first SetMaxSize.
    static int MaxWidth();
    static int MaxHeight();
};

}  // namespace qv
