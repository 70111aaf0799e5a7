#include "engine/graphics/SystemInfo.h"

namespace engine {

GraphicsDeviceType SystemInfo::graphicsDeviceType = GraphicsDeviceType::OpenGLCore;
bool SystemInfo::supportsImageEffects = true;
bool SystemInfo::supportsRenderTextures = true;
std::set<RenderTextureFormat> SystemInfo::renderTextureFormats;

void SystemInfo::Reset() {
    graphicsDeviceType = GraphicsDeviceType::OpenGLCore;
    supportsImageEffects = true;
    supportsRenderTextures = true;
    renderTextureFormats = {RenderTextureFormat::ARGB32, RenderTextureFormat::Depth, RenderTextureFormat::ARGB4444,
                            RenderTextureFormat::ARGB1555, RenderTextureFormat::Default};
}

}  // namespace engine
