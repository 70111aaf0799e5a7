// Object trees as data: the encoding of templates and scene files, and the road Instantiate
// takes. A node is
//   {"name": "...", "active": true, "layer": 0, "tag": "Untagged", "id": 1,
//    "transform": {"type": "Transform", "position": [x,y,z], "rotation": [x,y,z,w] | "euler": [x,y,z], "scale": [x,y,z]},
//    "components": [{"type": "Name", "enabled": true, "id": 2, "data": {...}}],
//    "children": [ nodes ]}
// Every key is optional. Ids are local to the tree and are what {"ref": id} points at.
// A tree is built inactive, its component data read with every local id resolvable, and only
// then activated, so Awake sees a complete tree. Main thread only.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Transform;

class ObjectTree {
public:
    // Writes a game object and its subtree.
    static nlohmann::json Write(const GameObject* root);
    // Builds a tree under `parent` (or as a root of `scene`); null (logged) on malformed data.
    // `beforeActivate` runs on the complete, still inactive root.
    static GameObject* Build(const nlohmann::json& node, Transform* parent = nullptr, Scene scene = Scene(),
                             const std::function<void(GameObject*)>& beforeActivate = {});
};

}  // namespace engine
