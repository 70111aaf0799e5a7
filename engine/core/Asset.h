// Base of the assets (texts, templates, textures, sprites, audio clips, materials). Assets are
// shared: holders keep a std::shared_ptr; unloading a bundle with Unload(true) invalidates its
// assets, so weak references (Ref<T>) read null even while a holder keeps the memory.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object, public std::enable_shared_from_this<Asset> {
public:
    explicit Asset(std::string name = {}) : Object(std::move(name)) {}
    virtual std::string AssetType() const = 0;
    // The bundle the asset came from; empty for package resources.
    const std::string& bundleName() const { return bundleName_; }
    void SetBundleName(std::string name) { bundleName_ = std::move(name); }
    bool IsValid() const { return handle()->object != nullptr; }
    void InvalidateAsset() { Invalidate(); }

protected:
    // Assets are owned by their holders; destroying one only invalidates it.
    void DestroySelf() override { Invalidate(); }

private:
    std::string bundleName_;
};

}  // namespace engine
