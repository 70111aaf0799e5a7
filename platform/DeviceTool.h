// The device grading and rendering-quality toolbox: the memory level (from the installed memory
// and the phone's platform version, worked out once), graphics levels 0 (richest) to 3 (lightest)
// that pick a resolution fitted to the screen's aspect ratio, a shader level of detail and a
// texture limit, the kept resolution re-applied after a pause, anti-aliasing, the frame-rate
// cap and a few device facts. All static; the runtime reset returns it to its start. Main
// thread only.
#pragma once

#include <string>

#include "resources/ResourcesLinks.h"

namespace qv {

enum class ShaderLodLevel { Low = 0, Medium = 1, High = 2 };
enum class AntiAliasingLevel { Low = 0, Medium = 1, High = 2 };

struct Resolution {
    int width = 0;
    int height = 0;
};

class DeviceTool {
public:
    static constexpr int kMinGraphicLevel = 0;
    static constexpr int kMaxGraphicLevel = 3;
    // What the power-save switch caps the frame rate to, and the rate without it.
    static constexpr int kPowerSaveFrameRate = 30;
    static constexpr int kNormalFrameRate = 60;

    // The highest resolution level (4 unless the scripts change it).
    static int MaxResolutionLv();
    static void SetMaxResolutionLv(int level);

    // Levels outside 0 to 3 are clamped, with a warning.
    static void ApplyGraphicLevel(int level);
    // The resolution of a level 1 to 4 (clamped, with a warning), fitted to the first screen size
    // seen and never larger than it; the scaler's largest size follows.
    static void ResolutionLevel(int level);
    static void SetResolution(int width, int height);
    // Re-applies the kept size when the screen's width or height differs from it.
    static void KeepResolution();
    // 100, 200 or 300; anything else only logs.
    static void SetShaerLodLevel(int lod);
    static void SetTextureQuality(int quality);
    static void SetAntiAliasing(int level);
    static void EnableAntiAliasing(bool on);
    static void PowerSaveMode(bool on);

    static DeviceLevel MemoryLevel();
    static bool IsLowAndroidLevel();
    static int eAALevel();
    static ShaderLodLevel ShaderLevel();
    static Resolution RelResolution();
    static Resolution RawResolution();
    static int RealWidth() { return RelResolution().width; }
    static int RealHeight() { return RelResolution().height; }
    static std::string DeviceModel();
    static std::string GPUName();
    // The first IPv4 or IPv6 address of the machine's own name; "NO IP" without one.
    static std::string IP();
    static std::string iOSGeneration() { return "Unknown"; }

    static const char* LevelName(DeviceLevel level);
};

}  // namespace qv
