// Shader: the program a material names, as state: its name, pass count and tags (such as
// "RenderType" or "Queue"). Nothing is compiled headless. Shader::Find looks through the
// shaders the session knows (added from the package, bundles or code). Main thread only.
#pragma once

#include <climits>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

class Shader : public Asset {
public:
    explicit Shader(std::string name, int passCount = 1, std::map<std::string, std::string> tags = {})
        : Asset(std::move(name)), passCount_(passCount), tags_(std::move(tags)) {}
    std::string AssetType() const override { return "Shader"; }

    int passCount() const { return passCount_; }
    // The tag's value; empty when the shader has no such tag.
    std::string GetTag(const std::string& tag) const;
    const std::map<std::string, std::string>& tags() const { return tags_; }
    bool isSupported() const { return true; }

    // The known shader of that name, or null.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Makes a shader known to Find (replacing one of the same name); returns it.
    static std::shared_ptr<Shader> Add(std::shared_ptr<Shader> shader);

    // The highest shader level of detail drawn; the default sets no limit. The runtime resets it.
    static constexpr int kDefaultGlobalMaximumLOD = INT_MAX;
    static int globalMaximumLOD;
    static void ResetGlobals() { globalMaximumLOD = kDefaultGlobalMaximumLOD; }

private:
    int passCount_;
    std::map<std::string, std::string> tags_;
};

}  // namespace engine
