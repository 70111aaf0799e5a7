// A template (the engine's prefab): an object tree as data, instantiated into live objects.
// See engine/core/ObjectTree.h for the encoding. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

namespace engine {

class GameObject;
class Transform;

class Template : public Asset {
public:
    Template(std::string name, nlohmann::json tree) : Asset(std::move(name)), tree_(std::move(tree)) {}
    std::string AssetType() const override { return "GameObject"; }
    const nlohmann::json& tree() const { return tree_; }
    // A live copy under `parent` (or a root of the active scene); null (logged) on bad data.
    GameObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;

private:
    nlohmann::json tree_;
};

}  // namespace engine
