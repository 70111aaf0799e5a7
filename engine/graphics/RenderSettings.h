// RenderSettings: the scene-wide lighting and fog state the renderers would read. Nothing is
// lit headless; effects set and read these values. The runtime resets them. Main thread only.
#pragma once

#include "engine/graphics/Color.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static Color ambientLight;
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;

    static void Reset();
};

}  // namespace engine
