#include "resources/AssetBundleModule.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

std::unique_ptr<AssetBundleModule>& Slot() {
    return engine::SessionSlot<std::unique_ptr<AssetBundleModule>>();
}

}  // namespace

AssetBundleModule* AssetBundleModule::GetInst() { return Slot().get(); }

AssetBundleModule& AssetBundleModule::Create() {
    if (!Slot()) Slot() = std::make_unique<AssetBundleModule>();
    return *Slot();
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadLua(const std::string& /*name*/) const {
    return std::nullopt;
}

void AssetBundleModule::AssetBundleModuleReset() {
    loadingBundles_.clear();
    loadingAssets_.clear();
    variants_.fill(std::string());
}

}  // namespace qv
