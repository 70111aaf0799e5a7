/*
 * Finds the text of a Lua script by name. A ScriptLoader asks either its bundle sources or its
 * search folders, and the first source that has the script wins. Every miss is an empty optional,
 * which lets a search move on to the next source. Live loaders register themselves in one shared
 * list, whose newest entry is the current loader.
 */
#include "engine/lua/ScriptLoader.h"

#include <algorithm>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/io/Files.h"

namespace engine::lua {
namespace {

// Live loaders in the order they were made; the last is the current one.
std::vector<ScriptLoader*>& Loaders() {
    // Built on first use, so a loader constructed during static initialisation finds it ready, and
    // it outlives that loader.
    static std::vector<ScriptLoader*> loaders;
    return loaders;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, since the subtraction would wrap for a text shorter than the
    // tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<std::string> ToText(std::optional<std::vector<uint8_t>> bytes) {
    // Only a missing result is a miss; zero bytes give an empty text that counts as found.
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// A relative path that stays inside its folder.
bool IsContained(const std::string& name) {
    // Checks the text of the name only. Any ".." part refuses it, even in "a/../b", while "a..b"
    // passes.
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    // The bound includes size(), so a trailing slash yields one empty last part and the loop ends
    // at the break.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string StripLuaExtension(const std::string& name) {
    // Removes one suffix, matching case: "a.lua.lua" gives "a.lua".
    return EndsWith(name, ".lua") ? name.substr(0, name.size() - 4) : name;
}

void MemoryScriptSource::Add(const std::string& name, std::string text) {
    // "ui/main" and "ui/main.lua" share one key, and a later Add replaces the earlier text.
    scripts_[StripLuaExtension(name)] = std::move(text);
}

std::optional<std::string> MemoryScriptSource::Read(const std::string& name) {
    auto it = scripts_.find(StripLuaExtension(name));
    if (it == scripts_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> DirectoryScriptSource::Read(const std::string& name) {
    if (!IsContained(name)) return std::nullopt;
    // Stripping and then appending gives exactly one extension for either spelling of the name.
    return Files::ReadAllText(root_ + "/" + StripLuaExtension(name) + ".lua");
}

// The folder picks the bundle and the last part the asset: "ui/main/panel" gives a bundle starting
// "Lua_ui_main" and the asset "panel.lua". A name without a folder, or with only a leading slash,
// goes to "Lua".
LuaBundleAddress LuaBundleFor(const std::string& name, bool is64) {
    std::string path = StripLuaExtension(name);
    LuaBundleAddress a;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::string folder = path.substr(0, slash);
        std::replace(folder.begin(), folder.end(), '/', '_');
        a.bundle = "Lua_" + folder;
        a.asset = path.substr(slash + 1) + ".lua";
    } else {
        a.bundle = "Lua";
        a.asset = (slash == 0 ? path.substr(1) : path) + ".lua";
    }
    a.bundle += is64 ? "_64.vanta3d" : ".vanta3d";
    return a;
}

std::optional<std::string> BundleScriptSource::Read(const std::string& name) {
    if (!reader_) return std::nullopt;
    LuaBundleAddress a = LuaBundleFor(name, is64_);
    return ToText(reader_(a.bundle, a.asset));
}

std::optional<std::string> FunctionScriptSource::Read(const std::string& name) {
    if (!reader_) return std::nullopt;
    // The name is passed on as given, extension included.
    return ToText(reader_(name));
}

std::optional<std::string> AssetBundleScriptSource::Read(const std::string& name) {
    if (!bundle_ || bundle_->isUnloaded()) return std::nullopt;
    std::string path = StripLuaExtension(name);
    size_t slash = path.rfind('/');
    // The folder is dropped, so "ui/main" and "net/main" both read "main.lua" from this bundle.
    std::string asset = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".lua";
    auto text = std::dynamic_pointer_cast<TextAsset>(bundle_->LoadAsset(asset, "TextAsset"));
    // Null both when nothing was loaded and when the asset is not a TextAsset.
    if (!text) return std::nullopt;
    return text->text();
}

std::shared_ptr<ScriptSource> MakeOpenBundlesSource(bool is64) {
    // Open bundles are looked up on each read, so one opened after this source was made is still
    // found.
    return std::make_shared<BundleScriptSource>(
        [](const std::string& bundle, const std::string& asset) -> std::optional<std::vector<uint8_t>> {
            std::string file = bundle;
            // Only the bundle name is lowered; the asset keeps its case. The unsigned char
            // parameter matters because std::tolower is undefined for negative values.
            std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
            auto open = AssetBundle::FindLoaded(file);
            if (!open) return std::nullopt;
            auto text = std::dynamic_pointer_cast<TextAsset>(open->LoadAsset(asset, "TextAsset"));
            if (!text) return std::nullopt;
            return text->bytes();
        },
        is64);
}

ScriptLoader::ScriptLoader() { Loaders().push_back(this); }

// Erases by value, so loaders may die in any order; when the newest goes, the one made before it
// becomes current again.
ScriptLoader::~ScriptLoader() { std::erase(Loaders(), this); }

ScriptLoader* ScriptLoader::Current() { return Loaders().empty() ? nullptr : Loaders().back(); }

void ScriptLoader::AddSearchPath(const std::string& folder) {
    // Folders are searched in the order added, and adding one again keeps its first place.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) == searchPaths_.end())
        searchPaths_.push_back(folder);
}

void ScriptLoader::AddSearchBundle(const std::string& name, std::shared_ptr<ScriptSource> bundle) {
    // A second source under the same name replaces the first; a null one is skipped when reading.
    searchBundles_[name] = std::move(bundle);
}

std::optional<std::string> ScriptLoader::ReadFile(const std::string& name, std::string* /*error*/) {
    // The two modes never mix: a script missing from the bundles is not looked for in the folders.
    return beZip ? ReadFromBundles(name) : ReadFromFolders(name);
}

std::optional<std::string> ScriptLoader::ReadFromBundles(const std::string& name) {
    // The loader's own source is asked before the search bundles, so its copy of a script wins.
    if (bundleSource_) {
        if (auto text = bundleSource_->Read(name)) return text;
    }
    for (auto& [bundleName, bundle] : searchBundles_) {
        if (!bundle) continue;
        if (auto text = bundle->Read(name)) return text;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptLoader::ReadFromFolders(const std::string& name) {
    for (const std::string& folder : searchPaths_) {
        DirectoryScriptSource dir(folder);
        if (auto text = dir.Read(name)) return text;
    }
    return std::nullopt;
}

}  // namespace engine::lua
