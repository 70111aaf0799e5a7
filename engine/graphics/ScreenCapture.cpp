/*
 * Copies the screen's frame buffer into a texture, and for a file encodes that texture as PNG and
 * writes it.
 */
#include "engine/graphics/ScreenCapture.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/io/Files.h"

namespace engine {

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    const PixelBuffer& screen = FrameBuffer::Screen();
    if (screen.empty()) {
        Debug::LogError("[ScreenCapture] nothing has been rendered yet");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(screen.width(), screen.height(), TextureFormat::RGB24, false, "Screenshot");
    // The screen, whatever render texture happens to be active.
    std::shared_ptr<RenderTexture> active = RenderTexture::active();
    // ReadPixels takes its pixels from the active target, so the screen has to be active during
    // the read. The previous target was copied into a shared_ptr of its own, which keeps it alive
    // and lets it be put back afterwards.
    RenderTexture::SetActive(nullptr);
    tex->ReadPixels(Rect(0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())), 0, 0);
    RenderTexture::SetActive(active);
    tex->Apply();
    return tex;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    auto tex = CaptureScreenshotAsTexture();
    if (!tex) return false;
    std::vector<uint8_t> png = tex->EncodeToPNG();
    // With nothing encoded it stops here, before any file is touched.
    if (png.empty()) return false;
    if (!Files::WriteFileAtomic(path, png)) {
        Debug::LogError("[ScreenCapture] can't write '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace engine
