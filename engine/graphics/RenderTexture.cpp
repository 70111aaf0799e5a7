/*
 * Creates, pools and reads back render targets held in main memory, and keeps their allocation
 * counters. GetTemporary hands out a free pooled texture that matches the whole request, or adds a
 * new one; ReleaseTemporary only marks it free and leaves its storage for the next match. The
 * active target sits in the same session slot as the pool, and ReadPixels copies from it, or from
 * the screen when none is set.
 */
#include "engine/graphics/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderStats.h"

namespace engine {

int RenderStats::liveTextures = 0;
int RenderStats::heldTemporaries = 0;
int RenderStats::blits = 0;

namespace {

// Counted allocations belong to a session: a texture that outlives the runtime's reset is no
// longer counted when it is released.
int g_session = 0;

struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> textures;
    std::shared_ptr<RenderTexture> active;
    // The order matters: dropping textures may run destructors that still count down, so the
    // counters are zeroed after that, and the session number rises last so that survivors no
    // longer match it.
    void reset() {
        textures.clear();
        active.reset();
        RenderStats::Reset();
        ++g_session;
    }
};

Pool& ThePool() { return SessionSlot<Pool>(); }

}  // namespace

RenderTexture::RenderTexture(int w, int h, int depthBits, RenderTextureFormat fmt, RenderTextureReadWrite rw,
                             std::string name)
    : Asset(std::move(name)), width(w), height(h), depth(depthBits), format(fmt), readWrite(rw) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
    if (created_) return true;
    if (width <= 0 || height <= 0) {
        Debug::LogError("[RenderTexture] refused to create \"" + name() + "\" of size " + std::to_string(width) + "x" +
                        std::to_string(height));
        return false;
    }
    // Fetched before the session number and the counter are used, so a reset run by this access
    // cannot wipe the count made below.
    ThePool();
    created_ = true;
    released_ = false;
    session_ = g_session;
    pixels_.Resize(width, height);
    pixels_.Clear(Color(0));
    ++RenderStats::liveTextures;
    return true;
}

void RenderTexture::Release() {
    // A second Release finds created_ false and leaves the counter alone. A texture made in
    // session 0 and released in session 1 is skipped too, otherwise the fresh count of 0 would
    // drop to -1.
    if (created_ && session_ == g_session) --RenderStats::liveTextures;
    created_ = false;
    released_ = true;
    pixels_ = PixelBuffer();
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return ThePool().active; }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
    // A texture that cannot be created becomes null, which makes the screen the source for
    // ReadPixels.
    if (texture && !texture->IsCreated() && !texture->Create()) texture.reset();
    ThePool().active = std::move(texture);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int depthBits, RenderTextureFormat fmt,
                                                           RenderTextureReadWrite rw, int aa) {
    if (w <= 0 || h <= 0) {
        Debug::LogError("[RenderTexture] refused a temporary of size " + std::to_string(w) + "x" + std::to_string(h));
        return nullptr;
    }
    ThePool();  // counters of a fresh session start at zero
    auto& pool = ThePool().textures;
    for (auto& t : pool) {
        // Every property must match exactly. A reused texture normally still has its storage, so
        // Create and its clearing are skipped and the pixels of the last use remain; only a new
        // one starts cleared.
        if (!t->held_ && t->width == w && t->height == h && t->depth == depthBits && t->format == fmt &&
            t->readWrite == rw && t->antiAliasing == aa) {
            t->held_ = true;
            t->released_ = false;
            if (!t->created_) t->Create();
            ++RenderStats::heldTemporaries;
            return t;
        }
    }
    auto t = std::make_shared<RenderTexture>(w, h, depthBits, fmt, rw, "TempBuffer " + std::to_string(pool.size()));
    t->antiAliasing = aa;
    t->temporary_ = true;
    t->held_ = true;
    t->Create();
    pool.push_back(t);
    ++RenderStats::heldTemporaries;
    return t;
}

bool RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture || !texture->temporary_ || !texture->held_) {
        Debug::LogError("[RenderTexture] ReleaseTemporary of \"" + (texture ? texture->name() : std::string("null")) +
                        "\", which is not a held temporary");
        return false;
    }
    texture->held_ = false;
    // Back in the pool the contents are gone: blits to or from it are refused until reused.
    texture->released_ = true;
    --RenderStats::heldTemporaries;
    return true;
}

void RenderTexture::ReleaseFreeTemporaries() {
    auto& pool = ThePool().textures;
    std::erase_if(pool, [](const std::shared_ptr<RenderTexture>& t) {
        if (t->held_) return false;
        // Released explicitly because a caller may still share ownership, and erasing the pool's
        // pointer alone would then keep the pixels and the live count.
        t->Release();
        return true;
    });
}

// A texture reading back a render target: defined here, beside the targets it reads, so that the
// assets below need not know them.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool /*recalculateMipMaps*/) {
    const std::shared_ptr<RenderTexture>& active = RenderTexture::active();
    const PixelBuffer* from = active ? active->pixelBuffer() : &FrameBuffer::Screen();
    if (!from) {
        Debug::LogError("[Texture2D] ReadPixels: the active render texture '" + active->name() + "' has no pixels");
        return;
    }
    // The corner rounds down and the size to the nearest whole number: x 2.7 with width 3.5 reads
    // four columns, 2 to 5.
    int sx = static_cast<int>(std::floor(source.xMin())), sy = static_cast<int>(std::floor(source.yMin()));
    int sw = static_cast<int>(std::lround(source.width)), sh = static_cast<int>(std::lround(source.height));
    // Only reported: the loop below still copies the part that lies inside.
    if (sx < 0 || sy < 0 || sx + sw > from->width() || sy + sh > from->height())
        Debug::LogError("[Texture2D] ReadPixels: rectangle (" + std::to_string(sx) + ", " + std::to_string(sy) + ", " +
                        std::to_string(sw) + ", " + std::to_string(sh) + ") reaches outside the " +
                        std::to_string(from->width()) + "x" + std::to_string(from->height()) + " source");
    for (int row = 0; row < sh; ++row) {
        int fy = sy + row, ty = destY + row;
        if (fy < 0 || fy >= from->height() || ty < 0 || ty >= height_) continue;
        // Columns present in both the source row and this texture's row.
        int c0 = std::max({0, -sx, -destX});
        // With sx -2, sw 8, a source 4 wide, destX 0 and a texture 16 wide, c0 is 2 and c1 is 6,
        // so source columns 0 to 3 land in columns 2 to 5.
        int c1 = std::min({sw, from->width() - sx, width_ - destX});
        if (c1 <= c0) continue;
        const uint8_t* src = from->Row(fy) + static_cast<size_t>(sx + c0) * 4;
        uint8_t* dst = &pixels_[(static_cast<size_t>(ty) * width_ + destX + c0) * 4];
        std::memcpy(dst, src, static_cast<size_t>(c1 - c0) * 4);
        // RGB24 texels are also stored as four bytes, so the alpha copied from the target is
        // overwritten with opaque.
        if (format_ == TextureFormat::RGB24)
            for (int c = 0; c < c1 - c0; ++c) dst[c * 4 + 3] = 255;
    }
}

}  // namespace engine
