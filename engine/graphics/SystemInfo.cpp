#include "engine/graphics/SystemInfo.h"

namespace engine {
namespace {

constexpr GraphicsDeviceType kDevice = GraphicsDeviceType::OpenGLCore;

std::set<RenderTextureFormat> AllFormats() {
    return {RenderTextureFormat::ARGB32, RenderTextureFormat::Depth, RenderTextureFormat::ARGB4444,
            RenderTextureFormat::ARGB1555, RenderTextureFormat::Default};
}

}  // namespace

GraphicsDeviceType SystemInfo::graphicsDeviceType = kDevice;
bool SystemInfo::supportsImageEffects = true;
bool SystemInfo::supportsRenderTextures = true;
std::set<RenderTextureFormat> SystemInfo::renderTextureFormats = AllFormats();

void SystemInfo::Reset() {
    graphicsDeviceType = kDevice;
    supportsImageEffects = true;
    supportsRenderTextures = true;
    renderTextureFormats = AllFormats();
}

}  // namespace engine
