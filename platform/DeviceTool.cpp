/*
 * Grades the device and turns a graphics level into engine settings. ApplyGraphicLevel drives the
 * rest: it picks a resolution level, a shader limit and a texture limit, with MemoryLevel able to
 * force the lighter textures. The resolution path runs from ResolutionLevel through SetResolution
 * to KeepResolution, the one place that changes the screen, and then hands the kept size to
 * DynamicResolution. The choices and caches share one DeviceState in the session slot, while the
 * engine's own globals hold the applied values.
 */
#include "platform/DeviceTool.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/io/Dns.h"
#include "engine/platform/AndroidBridge.h"
#include "render/DynamicResolution.h"

namespace qv {
namespace {

constexpr int kResolutionLevels = 4;
// Levels 3 and 4 share one target size, so with the default maximum the graphic levels 0 and 1
// differ in shader limit but not in resolution.
constexpr int kResolutionWidths[kResolutionLevels] = {1040, 1334, 1920, 1920};
constexpr int kResolutionHeights[kResolutionLevels] = {585, 750, 1080, 1080};
constexpr int kLowAndroidSdk = 19;
constexpr const char* kBuildVersionClass = "android/os/Build$VERSION";

// A kept size of 0 means none was chosen yet, which KeepResolution takes as nothing to do.
// Resetting assigns a fresh value, so a new field needs only its default here to be reset too.
struct DeviceState {
    int maxResolutionLv = kResolutionLevels;
    std::optional<Resolution> rawResolutionCache;
    int keptWidth = 0;
    int keptHeight = 0;
    std::optional<DeviceLevel> memoryLevelCache;
    ShaderLodLevel shaderLevel = ShaderLodLevel::Low;
    AntiAliasingLevel aaLevel = AntiAliasingLevel::Low;
    void reset() { *this = DeviceState(); }
};

DeviceState& D() { return engine::SessionSlot<DeviceState>(); }

// The engine's two-component vector text, as the resolution lines show sizes.
std::string VectorText(int x, int y) {
    auto one = [](int v) { return std::to_string(v) + ".0"; };
    return "(" + one(x) + ", " + one(y) + ")";
}

}  // namespace

int DeviceTool::MaxResolutionLv() { return D().maxResolutionLv; }
void DeviceTool::SetMaxResolutionLv(int level) { D().maxResolutionLv = level; }

const char* DeviceTool::LevelName(DeviceLevel level) {
    switch (level) {
        case DeviceLevel::Low:
            return "Low";
        case DeviceLevel::Medium:
            return "Medium";
        case DeviceLevel::High:
            return "High";
    }
    // Reached only by a value outside the enumeration, for instance one cast from an integer.
    return "Low";
}

// With the default maximum of 4, level 0 gives resolution level 4, level 1 gives 3 and shader
// limit 300, level 2 gives 2 and 200, and level 3 gives 1 and 100.
void DeviceTool::ApplyGraphicLevel(int level) {
    if (level < kMinGraphicLevel || level > kMaxGraphicLevel) {
        int clamped = std::clamp(level, kMinGraphicLevel, kMaxGraphicLevel);
        engine::Debug::LogWarning("[DeviceTool] graphic level " + std::to_string(level) + " out of range, using " +
                                  std::to_string(clamped));
        level = clamped;
    }
    // A changed maximum can push the difference out of range; ResolutionLevel clamps it. With a
    // maximum of 3, level 3 gives 0, which becomes 1.
    ResolutionLevel(MaxResolutionLv() - level);
    if (level == kMinGraphicLevel) {
        // The richest level lifts every limit: the engine's default, which no
        // SetShaerLodLevel value reaches.
        engine::Shader::globalMaximumLOD = engine::Shader::kDefaultGlobalMaximumLOD;
        // Set by hand because this branch bypasses SetShaerLodLevel, which otherwise keeps the
        // recorded level in step with the engine's limit.
        D().shaderLevel = ShaderLodLevel::High;
        engine::Debug::Log("[SetShaerLodLevel]" + std::to_string(engine::Shader::globalMaximumLOD));
    } else {
        SetShaerLodLevel((MaxResolutionLv() - level) * 100);
    }
    // Level 0 passes -1, which SetTextureQuality treats like 0 and 1: full textures. Only level 3,
    // or a device of low memory level at any graphic level, reaches 2 and so the reduced ones.
    SetTextureQuality(MemoryLevel() != DeviceLevel::Low ? level - 1 : 2);
}

void DeviceTool::ResolutionLevel(int level) {
    if (level < 1 || level > kResolutionLevels) {
        int clamped = std::clamp(level, 1, kResolutionLevels);
        engine::Debug::LogWarning("[DeviceTool] resolution level " + std::to_string(level) + " out of range, using " +
                                  std::to_string(clamped));
        level = clamped;
    }
    engine::Debug::Log("ResolutionScale:" + std::to_string(level));
    // The fit uses the first size seen, not the current one; otherwise each change would be
    // measured against an already reduced screen and could never grow back.
    const Resolution screen = RawResolution();
    if (screen.width < 1 || screen.height < 1) {
        engine::Debug::LogError("[DeviceTool] no screen size to fit the resolution to");
        return;
    }
    // Single precision throughout: the fit is specified on floats, and doubles round some
    // widened sizes (2340 x 1080 at 750 high) one pixel up.
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    float tw = static_cast<float>(kResolutionWidths[level - 1]);
    float th = static_cast<float>(kResolutionHeights[level - 1]);
    const float aspect = w / h;
    const float ratio = tw / th;
    // Only one side is widened, so the result takes the screen's shape and covers the table size.
    // At level 2 a 2340 x 1080 screen is wider than 1334 x 750 and gets 1625 x 750; a 2048 x 1536
    // screen is narrower and gets 1334 x 1000.5, rounded up to 1001.
    if (ratio < aspect)
        tw = aspect * th;
    else if (ratio > aspect)
        th = tw / aspect;
    // Both sides fall back together, which keeps the aspect ratio. On 2340 x 1080, level 3
    // computes a height of 1080, equal to the screen's, so the raw size is used.
    if (tw >= w || th >= h) {
        tw = w;
        th = h;
    }
    SetResolution(static_cast<int>(std::ceil(tw)), static_cast<int>(std::ceil(th)));
    // Must follow SetResolution, which stores the kept size read here.
    DynamicResolution::SetMaxSize(D().keptWidth, D().keptHeight);
}

// Stores the size before applying it, since KeepResolution takes its target from the state. A
// width or height below 1 is stored too, but then nothing is applied.
void DeviceTool::SetResolution(int width, int height) {
    D().keptWidth = width;
    D().keptHeight = height;
    engine::Debug::Log("Resolution:" + std::to_string(width) + "," + std::to_string(height));
    KeepResolution();
}

void DeviceTool::KeepResolution() {
    const DeviceState& d = D();
    if (d.keptWidth < 1 || d.keptHeight < 1) return;
    const Resolution now = RelResolution();
    // Repeated calls cost only a comparison while the screen still has the kept size.
    if (now.width == d.keptWidth && now.height == d.keptHeight) return;
    engine::Debug::Log("ResolutionScale:" + VectorText(d.keptWidth, d.keptHeight));
    engine::Screen::SetResolution(d.keptWidth, d.keptHeight, true);
}

// The recorded level and the engine's limit change together or not at all; the log line shows the
// limit in force either way.
void DeviceTool::SetShaerLodLevel(int lod) {
    std::optional<ShaderLodLevel> level;
    if (lod == 100) level = ShaderLodLevel::Low;
    if (lod == 200) level = ShaderLodLevel::Medium;
    if (lod == 300) level = ShaderLodLevel::High;
    if (level) {
        D().shaderLevel = *level;
        engine::Shader::globalMaximumLOD = lod;
    }
    engine::Debug::Log("[SetShaerLodLevel]" + std::to_string(engine::Shader::globalMaximumLOD));
}

void DeviceTool::SetTextureQuality(int quality) {
    // The engine gets a limit, not a quality: a higher number here means lighter textures.
    engine::QualitySettings::masterTextureLimit = quality >= 2 ? 1 : 0;
    engine::Debug::Log("[SetTextureQuality]" + std::to_string(engine::QualitySettings::masterTextureLimit));
}

// Levels 1 and 2 both turn anti-aliasing off and differ only in what eAALevel reports; 3 sets it
// to 2. Other values keep the current setting.
void DeviceTool::SetAntiAliasing(int level) {
    switch (level) {
        case 1:
            D().aaLevel = AntiAliasingLevel::Low;
            engine::QualitySettings::antiAliasing = 0;
            break;
        case 2:
            D().aaLevel = AntiAliasingLevel::Medium;
            engine::QualitySettings::antiAliasing = 0;
            break;
        case 3:
            D().aaLevel = AntiAliasingLevel::High;
            engine::QualitySettings::antiAliasing = 2;
            break;
        default:
            break;
    }
    engine::Debug::Log("[SetAntiAliasing]" + std::to_string(engine::QualitySettings::antiAliasing));
}

void DeviceTool::EnableAntiAliasing(bool on) {
    // A temporary switch that leaves the chosen level alone, so turning it back on restores 2. At
    // the lower levels there is nothing to restore and the setting stays as it is.
    if (D().aaLevel == AntiAliasingLevel::High) engine::QualitySettings::antiAliasing = on ? 2 : 0;
    engine::Debug::Log("[EnableAntiAliasing]" + std::to_string(engine::QualitySettings::antiAliasing));
}

void DeviceTool::PowerSaveMode(bool on) {
    engine::Application::targetFrameRate = on ? kPowerSaveFrameRate : kNormalFrameRate;
    engine::Debug::Log("[PowerSaveMode]" + std::to_string(engine::Application::targetFrameRate));
}

DeviceLevel DeviceTool::MemoryLevel() {
    DeviceState& d = D();
    // The first grade holds until the state is reset, so later calls neither query the platform
    // nor log again.
    if (d.memoryLevelCache) return *d.memoryLevelCache;
    const int memory = engine::SystemInfo::systemMemorySize;
    DeviceLevel level = DeviceLevel::Low;
    // A platform version matching IsLowAndroidLevel means Low whatever the memory. Otherwise both
    // bounds are exclusive: 2048 is Medium and 2049 High, 1024 is Low and 1025 Medium.
    if (!IsLowAndroidLevel()) {
        if (memory > 2048)
            level = DeviceLevel::High;
        else if (memory > 1024)
            level = DeviceLevel::Medium;
    }
    engine::Debug::Log(std::string("[DeviceTool]DeviceLevel:") + LevelName(level) +
                       ", memory:" + std::to_string(memory));
    d.memoryLevelCache = level;
    return level;
}

// Both a missing class and an unreadable field end in an error log and false, so MemoryLevel then
// grades by memory alone.
bool DeviceTool::IsLowAndroidLevel() {
    namespace android = engine::android;
    android::Handle cls = android::Bridge::FindClass(kBuildVersionClass);
    std::optional<int32_t> sdk = cls ? android::Bridge::GetStaticInt(cls, "SDK_INT") : std::nullopt;
    if (!sdk) {
        engine::Debug::LogError("[DeviceTool] the platform version cannot be read");
        return false;
    }
    engine::Debug::Log("[DeviceTool]android version:" + std::to_string(*sdk));
    return *sdk == kLowAndroidSdk;
}

int DeviceTool::eAALevel() { return static_cast<int>(D().aaLevel); }
ShaderLodLevel DeviceTool::ShaderLevel() { return D().shaderLevel; }

Resolution DeviceTool::RelResolution() { return {engine::Screen::width, engine::Screen::height}; }

// The first call fixes the answer until the state is reset. It has to come before the first
// resolution change, or the reduced size would be taken for the screen's own.
Resolution DeviceTool::RawResolution() {
    DeviceState& d = D();
    if (!d.rawResolutionCache) {
        d.rawResolutionCache = RelResolution();
        engine::Debug::Log("RawResolution:" + VectorText(d.rawResolutionCache->width, d.rawResolutionCache->height));
    }
    return *d.rawResolutionCache;
}

std::string DeviceTool::DeviceModel() { return engine::SystemInfo::deviceModel; }
std::string DeviceTool::GPUName() { return engine::SystemInfo::graphicsDeviceName; }

std::string DeviceTool::IP() {
    // The resolver's order decides which address wins; entries of other families are skipped.
    for (const engine::HostAddress& a : engine::Dns::GetHostAddresses(engine::Dns::GetHostName())) {
        if (a.family == engine::AddressFamily::InterNetwork || a.family == engine::AddressFamily::InterNetworkV6)
            return a.text;
    }
    return "NO IP";
}

}  // namespace qv
