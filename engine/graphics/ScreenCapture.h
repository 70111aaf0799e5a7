// ScreenCapture: what the screen's frame buffer shows, as a texture or a PNG file. Main thread
// only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Texture2D;

class ScreenCapture {
public:
    // The whole screen as an applied RGB24 texture; null (logged) when nothing was rendered yet.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    // The screen as a PNG file, written under a temporary name and renamed into place; false
    // (logged) when nothing was rendered yet or the file cannot be written.
    static bool CaptureScreenshot(const std::string& path);
};

}  // namespace engine
