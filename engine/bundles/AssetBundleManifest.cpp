/*
 * Turns the manifest's JSON into lookup tables and back, and answers which bundles another bundle
 * needs. FromJson and AddBundle fill the same four containers, which ToJson writes and the getters
 * read. A bundle without an entry in the dependency or hash table is ordinary, so lookups give an
 * empty result for it.
 */
#include "engine/bundles/AssetBundleManifest.h"

#include <functional>
#include <set>

#include "engine/core/Debug.h"

namespace engine {

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(const nlohmann::json& json) {
    auto strings = [](const nlohmann::json& j, std::vector<std::string>& out) {
        if (!j.is_array()) return false;
        for (const auto& e : j) {
            if (!e.is_string()) return false;
            out.push_back(e.get<std::string>());
        }
        return true;
    };
    auto manifest = std::make_shared<AssetBundleManifest>();
    // The object test must come first, because value() throws on JSON that is not an object. A
    // missing key counts as an empty list.
    if (!json.is_object() || !strings(json.value("bundles", nlohmann::json::array()), manifest->bundles_) ||
        !strings(json.value("variants", nlohmann::json::array()), manifest->variants_)) {
        Debug::LogError("[AssetBundleManifest] damaged manifest: bundles and variants must be lists of names");
        return nullptr;
    }
    const auto deps = json.value("deps", nlohmann::json::object());
    const auto hashes = json.value("hash", nlohmann::json::object());
    if (!deps.is_object() || !hashes.is_object()) {
        Debug::LogError("[AssetBundleManifest] damaged manifest: deps and hash must be objects");
        return nullptr;
    }
    for (const auto& [bundle, list] : deps.items()) {
        std::vector<std::string> names;
        if (!strings(list, names)) {
            Debug::LogError("[AssetBundleManifest] damaged dependency list of " + bundle);
            return nullptr;
        }
        manifest->deps_[bundle] = std::move(names);
    }
    for (const auto& [bundle, hash] : hashes.items()) {
        // A hash that is not a string is skipped without failing the load, so GetAssetBundleHash
        // gives "" for that bundle.
        if (hash.is_string()) manifest->hashes_[bundle] = hash.get<std::string>();
    }
    return manifest;
}

nlohmann::json AssetBundleManifest::ToJson() const {
    // Starts as an object so that an empty table is written as {}; a null here would be refused by
    // FromJson.
    nlohmann::json deps = nlohmann::json::object();
    for (const auto& [b, d] : deps_) deps[b] = d;
    nlohmann::json hashes = nlohmann::json::object();
    for (const auto& [b, h] : hashes_) hashes[b] = h;
    return {{"bundles", bundles_}, {"variants", variants_}, {"deps", deps}, {"hash", hashes}};
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
    auto it = deps_.find(bundle);
    return it == deps_.end() ? std::vector<std::string>{} : it->second;
}

// Depth-first walk that appends a name after its own dependencies. With a needing b and c, and b
// needing c, the result is c, b. The bundle itself starts in `seen`, so a cycle back to it never
// lists it.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
    std::vector<std::string> out;
    std::set<std::string> seen{bundle};
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        for (const auto& dep : GetDirectDependencies(name)) {
            if (!seen.insert(dep).second) continue;
            visit(dep);
            out.push_back(dep);
        }
    };
    visit(bundle);
    return out;
}

std::string AssetBundleManifest::GetAssetBundleHash(const std::string& bundle) const {
    auto it = hashes_.find(bundle);
    return it == hashes_.end() ? std::string() : it->second;
}

// Names are not checked for duplicates: adding one twice lists it twice, while non-empty deps or
// hash replace the earlier ones.
void AssetBundleManifest::AddBundle(const std::string& bundle, std::vector<std::string> deps, std::string hash) {
    bundles_.push_back(bundle);
    if (!deps.empty()) deps_[bundle] = std::move(deps);
    if (!hash.empty()) hashes_[bundle] = std::move(hash);
}

}  // namespace engine
