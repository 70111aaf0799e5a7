#include "engine/graphics/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/graphics/RenderStats.h"
#include "engine/runtime/SessionSlot.h"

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
    if (created_ && session_ == g_session) --RenderStats::liveTextures;
    created_ = false;
    released_ = true;
    pixels_ = PixelBuffer();
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return ThePool().active; }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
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
        t->Release();
        return true;
    });
}

}  // namespace engine
