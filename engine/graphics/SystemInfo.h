// SystemInfo: what the graphics device and the machine report: device kind and formats, the
// installed memory (read from the operating system), the device model, the graphics device's
// name and the operating-system text. Every field is settable so tests and the device stand-in
// can play a phone; the runtime resets them to what this machine reports. Main thread only.
#pragma once

#include <set>
#include <string>

#include "engine/assets/RenderTextureFormat.h"

namespace engine {

enum class GraphicsDeviceType { OpenGLES2 = 8, OpenGLES3 = 11, OpenGLCore = 17, Vulkan = 21, Null = 4 };

class SystemInfo {
public:
    static GraphicsDeviceType graphicsDeviceType;
    static bool supportsImageEffects;
    static bool supportsRenderTextures;
    // Formats a render texture may take; every format by default.
    static std::set<RenderTextureFormat> renderTextureFormats;
    // Installed memory in megabytes.
    static int systemMemorySize;
    static std::string deviceModel;
    static std::string graphicsDeviceName;
    static std::string operatingSystem;

    static bool SupportsRenderTextureFormat(RenderTextureFormat format) {
        return supportsRenderTextures && renderTextureFormats.count(format) > 0;
    }
    static bool isOpenGLES3() { return graphicsDeviceType == GraphicsDeviceType::OpenGLES3; }

    static void Reset();
};

}  // namespace engine
