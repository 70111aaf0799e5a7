// Device capabilities and screen resolution. Main thread only.
#pragma once

namespace qv {

class DeviceTool {
public:
    // When a target resolution is configured (both sides at least 1) and the screen differs
    // from it in width and in height, logs "ResolutionScale:" with the size and sets it.
    static void KeepResolution();
    static void SetTargetResolution(int width, int height);
};

}  // namespace qv
