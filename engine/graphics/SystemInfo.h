// SystemInfo: what the graphics device reports. The headless device is settable so tests and
// the device stand-in can play an OpenGL ES 3 phone or another device; the runtime resets it.
// Main thread only.
#pragma once

#include <set>

#include "engine/graphics/RenderTextureFormat.h"

namespace engine {

enum class GraphicsDeviceType { OpenGLES2 = 8, OpenGLES3 = 11, OpenGLCore = 17, Vulkan = 21, Null = 4 };

class SystemInfo {
public:
    static GraphicsDeviceType graphicsDeviceType;
    static bool supportsImageEffects;
    static bool supportsRenderTextures;
    // Formats a render texture may take; every format by default.
    static std::set<RenderTextureFormat> renderTextureFormats;

    static bool SupportsRenderTextureFormat(RenderTextureFormat format) {
        return supportsRenderTextures && renderTextureFormats.count(format) > 0;
    }
    static bool isOpenGLES3() { return graphicsDeviceType == GraphicsDeviceType::OpenGLES3; }

    static void Reset();
};

}  // namespace engine
