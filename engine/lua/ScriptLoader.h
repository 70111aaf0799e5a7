// Where script texts come from. A ScriptSource answers a script name (a module path with "/"
// between folders, with or without ".lua") with its text. ScriptLoader is the state's file
// loader: in bundle mode it reads only through its bundle source (the Lua bundles), otherwise
// from its search folders. The loader made last is the current one. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace engine::lua {

class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    virtual std::optional<std::string> Read(const std::string& name) = 0;
};

// Scripts held in memory (tests, generated chunks).
class MemoryScriptSource : public ScriptSource {
public:
    void Add(const std::string& name, std::string text);
    std::optional<std::string> Read(const std::string& name) override;

private:
    std::map<std::string, std::string> scripts_;
};

// Loose files under a folder: name + ".lua". Names that climb out of the folder are refused.
class DirectoryScriptSource : public ScriptSource {
public:
    explicit DirectoryScriptSource(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> Read(const std::string& name) override;

private:
    std::string root_;
};

// Where a script lives in the Lua bundles: the bundle file ("Lua.vanta3d", "Lua_Base_64.vanta3d")
// and the text asset in it ("Game_C.lua").
struct LuaBundleAddress {
    std::string bundle;
    std::string asset;
};

// The bundle is "Lua" for a top-level name, else "Lua_" + the folder path with every "/" made
// "_"; "_64" goes before the ".vanta3d" extension for 64-bit scripts.
LuaBundleAddress LuaBundleFor(const std::string& name, bool is64);

// Scripts read out of the Lua bundles through a bundle reader (bundle file, asset → bytes).
class BundleScriptSource : public ScriptSource {
public:
    using Reader =
        std::function<std::optional<std::vector<uint8_t>>(const std::string& bundle, const std::string& asset)>;
    BundleScriptSource(Reader reader, bool is64) : reader_(std::move(reader)), is64_(is64) {}
    std::optional<std::string> Read(const std::string& name) override;

private:
    Reader reader_;
    bool is64_;
};

// Scripts from a function that does its own lookup by script name (the bundle manager's LoadLua).
class FunctionScriptSource : public ScriptSource {
public:
    using Reader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;
    explicit FunctionScriptSource(Reader reader) : reader_(std::move(reader)) {}
    std::optional<std::string> Read(const std::string& name) override;

private:
    Reader reader_;
};

// Scripts of one open bundle, by asset name (the last path element + ".lua").
class AssetBundleScriptSource : public ScriptSource {
public:
    explicit AssetBundleScriptSource(std::shared_ptr<engine::AssetBundle> bundle) : bundle_(std::move(bundle)) {}
    std::optional<std::string> Read(const std::string& name) override;

private:
    std::shared_ptr<engine::AssetBundle> bundle_;
};

// Scripts from the Lua bundles that are open in the engine (the resident preloads), found by
// the bundle naming rule.
std::shared_ptr<ScriptSource> MakeOpenBundlesSource(bool is64);

class ScriptLoader {
public:
    ScriptLoader();
    virtual ~ScriptLoader();
    ScriptLoader(const ScriptLoader&) = delete;
    ScriptLoader& operator=(const ScriptLoader&) = delete;

    // The loader made last that is still alive, or null.
    static ScriptLoader* Current();

    // Bundle mode: scripts come from the bundle source, never from loose files.
    bool beZip = false;
    void AddSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Bundles searched by name when no bundle source is set.
    void AddSearchBundle(const std::string& name, std::shared_ptr<ScriptSource> bundle);
    const std::map<std::string, std::shared_ptr<ScriptSource>>& searchBundles() const { return searchBundles_; }
    void SetBundleSource(std::shared_ptr<ScriptSource> source) { bundleSource_ = std::move(source); }

    // The script's text, or none; a refused name gives none and sets `error`.
    virtual std::optional<std::string> ReadFile(const std::string& name, std::string* error);

protected:
    std::optional<std::string> ReadFromBundles(const std::string& name);
    std::optional<std::string> ReadFromFolders(const std::string& name);

private:
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::shared_ptr<ScriptSource>> searchBundles_;
    std::shared_ptr<ScriptSource> bundleSource_;
};

// "Base/Game_C.lua" and "Base/Game_C" are the same script.
std::string StripLuaExtension(const std::string& name);

}  // namespace engine::lua
