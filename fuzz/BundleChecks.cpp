/*
 * Takes an open bundle through its whole life and aborts at the first broken property.
 * CheckOpenBundle tests the name and the lookup, loads each listed asset and passes it to
 * CheckAsset, then unloads the bundle and tests what remains. The assets collected in held link
 * the two halves: they are loaded before the unload and examined after it.
 */
#include "fuzz/BundleChecks.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/assets/Template.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/GameObject.h"
#include "fuzz/FuzzSupport.h"

namespace qvfuzz {
namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void CheckTexture(const engine::Texture2D& t) {
    QV_FUZZ_CHECK(t.width() > 0 && t.height() > 0, "a texture without pixels was handed out");
    // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and slip under the
    // cap. The buffer holds four bytes per pixel, so a 2 by 3 texture needs 24.
    const uint64_t pixels = static_cast<uint64_t>(t.width()) * static_cast<uint64_t>(t.height());
    QV_FUZZ_CHECK(pixels <= kMaxImagePixels, "a texture above the size cap was decoded");
    QV_FUZZ_CHECK(t.pixels().size() == pixels * 4, "a texture's pixel buffer does not match its size");
}

void CheckAsset(engine::AssetBundle& bundle, const std::string& name, const std::shared_ptr<engine::Asset>& asset) {
    QV_FUZZ_CHECK(bundle.LoadAsset(name) == asset, "loading '" + name + "' again gave another object");
    QV_FUZZ_CHECK(bundle.LoadAsset(Upper(name)) == asset, "asset names are not matched without case");
    // A listed asset may fail to load, but the two checks above still require the repeated loads
    // to give null as well.
    if (!asset) return;
    QV_FUZZ_CHECK(asset->bundleName() == bundle.name(), "an asset does not name its bundle");
    QV_FUZZ_CHECK(bundle.LoadAsset(name, asset->AssetType()) == asset, "the type filter refuses the asset's own type");
    if (auto t = std::dynamic_pointer_cast<engine::Texture2D>(asset)) CheckTexture(*t);
    if (auto s = std::dynamic_pointer_cast<engine::Sprite>(asset)) {
        QV_FUZZ_CHECK(s->texture() != nullptr, "a sprite without its texture");
        CheckTexture(*s->texture());
    }
    if (auto tpl = std::dynamic_pointer_cast<engine::Template>(asset)) {
        // A null result is accepted. A copy is destroyed at once so that instances do not pile up
        // over many inputs.
        if (engine::GameObject* copy = tpl->Instantiate()) engine::Object::DestroyImmediate(copy);
    }
    if (auto m = std::dynamic_pointer_cast<engine::AssetBundleManifest>(asset)) {
        const auto& all = m->GetAllAssetBundles();
        // The results are ignored; the calls only have to survive whatever the manifest holds. The
        // limit of 64 bounds the time spent on a very long list.
        for (size_t i = 0; i < all.size() && i < 64; ++i) {
            m->GetAllDependencies(all[i]);
            m->GetAssetBundleHash(all[i]);
        }
    }
}

}  // namespace

void CheckOpenBundle(const std::shared_ptr<engine::AssetBundle>& bundle) {
    // Copied because the lookup after the unload needs it again.
    const std::string name = bundle->name();
    QV_FUZZ_CHECK(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); }),
                  "the bundle name '" + name + "' is not lower case");
    QV_FUZZ_CHECK(engine::AssetBundle::FindLoaded(name) == bundle, "an open bundle is not found by its name");
    QV_FUZZ_CHECK(!bundle->isUnloaded(), "a bundle just opened reads as unloaded");

    // Shares ownership of the loaded assets, so the objects still exist after the unload and
    // IsValid can be asked of them. Assets that loaded as null are left out.
    std::vector<std::shared_ptr<engine::Asset>> held;
    for (const std::string& asset : bundle->GetAllAssetNames()) {
        QV_FUZZ_CHECK(bundle->Contains(asset), "a listed asset '" + asset + "' is not contained");
        auto loaded = bundle->LoadAsset(asset);
        CheckAsset(*bundle, asset, loaded);
        if (loaded) held.push_back(loaded);
    }
    for (const auto& asset : bundle->LoadAllAssets()) {
        // Compares pointers, so LoadAllAssets must hand out the very objects LoadAsset gave, not
        // equal copies; a null entry fails too.
        QV_FUZZ_CHECK(std::find(held.begin(), held.end(), asset) != held.end(),
                      "LoadAllAssets gave an object LoadAsset did not");
    }
    for (const std::string& scene : bundle->GetAllScenePaths()) {
        QV_FUZZ_CHECK(bundle->Contains(scene), "a listed scene '" + scene + "' is not contained");
        bundle->LoadSceneData(scene);
    }

    bundle->Unload(true);
    QV_FUZZ_CHECK(bundle->isUnloaded(), "an unloaded bundle still reads as open");
    QV_FUZZ_CHECK(engine::AssetBundle::FindLoaded(name) == nullptr, "an unloaded bundle is still found by name");
    for (const auto& asset : held) {
        QV_FUZZ_CHECK(!asset->IsValid(), "an asset of a bundle unloaded with true is still valid");
        // The bundle object outlives its unload through the caller's pointer, and loading from it
        // must then give null.
        QV_FUZZ_CHECK(bundle->LoadAsset(asset->name()) == nullptr, "an unloaded bundle still loads assets");
    }
}

}  // namespace qvfuzz
