// Device capabilities and screen resolution. Main thread only.
#pragma once

namespace qv {

class DeviceTool {
public:
    // When a target resolution is configured (both sides at least 1) and the screen differs
    // from it in width and in height, logs "ResolutionScale:" with the size and sets it.
    static void KeepResolution();
    static void SetTargetResolution(int width, int height);
    // The device levels of resolution, shader detail and texture quality follow the graphic
    // level; this platform has none of them, so the level is only logged and kept.
    static void ApplyGraphicLevel(int level);
    static int GraphicLevel();
};

}  // namespace qv
