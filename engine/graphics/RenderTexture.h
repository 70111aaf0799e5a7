// RenderTexture: a render target recorded as state (size, depth bits, created flag); a camera
// with a target texture takes its pixel size from it. Main thread only.
#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace engine {

class RenderTexture : public Asset {
public:
    RenderTexture(int w, int h, int depthBits = 24, std::string name = "RenderTexture")
        : Asset(std::move(name)), width(w), height(h), depth(depthBits) {}
    std::string AssetType() const override { return "RenderTexture"; }

    bool Create() { created_ = width > 0 && height > 0; return created_; }
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }

    int width;
    int height;
    int depth;
    int antiAliasing = 1;

private:
    bool created_ = false;
};

}  // namespace engine
