// RenderTexture: a render target recorded as state (size, depth bits, format and sampling
// settings, created flag); a camera with a target texture takes its pixel size from it. A
// created texture is a counted allocation (RenderStats). Temporaries come from a pool keyed by
// their description and go back to it on ReleaseTemporary. A texture of zero or negative size
// is refused, and so is a second release of a temporary. A created texture holds pixels the
// canvas rasteriser draws into and ReadPixels reads while it is the active one. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/RenderTextureFormat.h"
#include "engine/core/Asset.h"
#include "engine/graphics/PixelBuffer.h"

namespace engine {

class RenderTexture : public Asset {
public:
    RenderTexture(int w, int h, int depthBits = 24, RenderTextureFormat fmt = RenderTextureFormat::Default,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                  std::string name = "RenderTexture");
    RenderTexture(int w, int h, int depthBits, std::string name)
        : RenderTexture(w, h, depthBits, RenderTextureFormat::Default, RenderTextureReadWrite::Default,
                        std::move(name)) {}
    ~RenderTexture() override;
    std::string AssetType() const override { return "RenderTexture"; }

    // Allocates the texture; false (logged) for a size of zero or less.
    bool Create();
    // Frees the allocation; the texture may be created again.
    void Release();
    bool IsCreated() const { return created_; }
    // The pixels of a created texture; null before Create and after Release.
    PixelBuffer* pixelBuffer() { return created_ ? &pixels_ : nullptr; }
    const PixelBuffer* pixelBuffer() const { return created_ ? &pixels_ : nullptr; }

    // The target ReadPixels reads from and GL draws into; null is the screen. Making a texture
    // active creates it; one that cannot be created (logged) leaves the screen active.
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

    // Released and not created again: blits to or from it are refused.
    bool released() const { return released_; }
    // The contents are no longer needed (a hint; counted so tests see it).
    void DiscardContents() { ++discardCount_; }
    int discardCount() const { return discardCount_; }

    int width;
    int height;
    int depth;
    int antiAliasing = 1;
    RenderTextureFormat format;
    RenderTextureReadWrite readWrite;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    bool useMipMap = false;
    bool autoGenerateMips = true;
    // Colour space of the contents: sRGB unless created Linear.
    bool sRGB() const { return readWrite != RenderTextureReadWrite::Linear; }

    // A created texture of the description, reused from the pool when one is free; null
    // (logged) for a size of zero or less.
    static std::shared_ptr<RenderTexture> GetTemporary(
        int w, int h, int depthBits = 0, RenderTextureFormat fmt = RenderTextureFormat::Default,
        RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default, int antiAliasing = 1);
    // Gives a temporary back to the pool; a texture that is not a held temporary is logged and
    // left alone.
    static bool ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Frees the pooled temporaries nobody holds (the runtime does it between sessions).
    static void ReleaseFreeTemporaries();

private:
    bool created_ = false;
    bool released_ = false;
    bool temporary_ = false;
    bool held_ = false;  // a temporary handed out and not given back
    int discardCount_ = 0;
    int session_ = 0;
    PixelBuffer pixels_;
};

}  // namespace engine
