/*
 * Turns a game object tree into JSON and back, keeping references between its objects. Write
 * numbers every object and component first, then writes the nodes one by one and nests them. Build
 * works in stages: it creates all objects below an inactive root, reads the component data, sets
 * the active flags, attaches the tree to its parent, and activates the root last. Both directions
 * keep their own stack or loop in place of recursion, so depth is not bound by the call stack.
 */
#include "engine/core/ObjectTree.h"

#include <map>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace engine {
namespace {

// The subtree in preorder (parents first, siblings in order), walked without recursion.
std::vector<const GameObject*> Preorder(const GameObject* root) {
    std::vector<const GameObject*> order;
    std::vector<const GameObject*> todo{root};
    while (!todo.empty()) {
        const GameObject* go = todo.back();
        todo.pop_back();
        order.push_back(go);
        const auto children = go->ChildObjects();
        // Pushed in reverse so that the first child is popped next: for A with children B and C,
        // and D below B, the order is A, B, D, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return order;
}

// One node without its children.
nlohmann::json WriteNode(const GameObject* go, SerializeWriter& w) {
    nlohmann::json node;
    node["name"] = go->name();
    node["active"] = go->activeSelf();
    node["layer"] = go->layer();
    node["tag"] = go->tag();
    // at() throws on an object without a number, so Write must have numbered the whole tree before
    // the first node is written.
    node["id"] = w.localIds.at(go);
    nlohmann::json transform = nlohmann::json::object();
    go->transform()->Serialize(transform, w);
    transform["type"] = go->transform()->TypeName();
    transform["id"] = w.localIds.at(go->transform());
    node["transform"] = std::move(transform);
    nlohmann::json comps = nlohmann::json::array();
    for (const Component* c : go->components()) {
        // The transform has its own entry in the node; listing it here too would make CreateNode
        // add it as a second component.
        if (c == go->transform()) continue;
        nlohmann::json data = nlohmann::json::object();
        c->Serialize(data, w);
        comps.push_back({{"type", c->TypeName()}, {"enabled", c->enabled()}, {"id", w.localIds.at(c)}, {"data", data}});
    }
    node["components"] = std::move(comps);
    node["children"] = nlohmann::json::array();
    return node;
}

// What Build still has to do for a created object. The data pointers lead into the caller's JSON,
// which must stay alive and unchanged until Build has read them.
struct Pending {
    GameObject* go;
    bool active;
    std::vector<std::pair<Component*, const nlohmann::json*>> data;
};

// Maps the number in the data to the new object, so references can be resolved while the
// components are read. A node without a whole-number id is still built, but nothing can refer to
// it.
void ReadId(const nlohmann::json& node, Object* obj, SerializeReader& r) {
    auto it = node.find("id");
    if (it != node.end() && it->is_number_integer()) r.objects[it->get<int>()] = obj;
}

// One node without its children.
GameObject* CreateNode(const nlohmann::json& node, Transform* parent, Scene scene, SerializeReader& r,
                       std::vector<Pending>& built) {
    // Build catches this and gives up the whole tree. A field of the wrong type, such as text for
    // the layer, does the same through value(), while a missing field takes its default.
    if (!node.is_object()) throw std::runtime_error("node is not an object");
    GameObject* go = GameObject::Create(node.value("name", std::string("GameObject")), scene);
    if (!parent)
        go->SetActive(false);  // the root stays inactive until the tree is complete
    else
        go->transform()->SetParent(parent, false);
    go->SetLayer(node.value("layer", 0));
    go->SetTag(node.value("tag", std::string("Untagged")));
    ReadId(node, go, r);
    Pending p{go, node.value("active", true), {}};

    // Static because its address is kept in the pending entry after this function returns. A
    // component without data is thus still deserialized, from an empty object.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    if (auto t = node.find("transform"); t != node.end() && t->is_object()) {
        std::string type = t->value("type", std::string("Transform"));
        if (type != "Transform") {
            // The replacement comes before the id is recorded and before children are attached,
            // since both use the address of the final transform. If the type is unknown or not a
            // transform, the existing one stays and still reads the data.
            auto made = ComponentRegistry::Create(type);
            auto* asTransform = dynamic_cast<Transform*>(made.get());
            if (asTransform) {
                // Released only after the cast succeeded; otherwise the first owner frees the
                // component.
                made.release();
                go->ReplaceTransform(std::unique_ptr<Transform>(asTransform));
            } else {
                Debug::LogError("[ObjectTree] unknown transform type '" + type + "' on '" + go->name() + "'");
            }
        }
        ReadId(*t, go->transform(), r);
        p.data.emplace_back(go->transform(), &*t);
    }
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (const auto& c : *comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Debug::LogError("[ObjectTree] component without a type on '" + go->name() + "'");
                continue;
            }
            Component* comp = go->AddComponent(c["type"].get<std::string>());
            // A component that could not be added is left out, and the rest of the object is still
            // built.
            if (!comp) continue;
            comp->SetEnabled(c.value("enabled", true));
            ReadId(c, comp, r);
            auto d = c.find("data");
            p.data.emplace_back(comp, d != c.end() && d->is_object() ? &*d : &kEmpty);
        }
    }
    built.push_back(std::move(p));
    return go;
}

// The whole tree, parents before children and siblings in order. The walk keeps its own stack:
// a tree from outside data may nest deeper than the C stack allows.
GameObject* CreateTree(const nlohmann::json& root, Scene scene, SerializeReader& r, std::vector<Pending>& built) {
    // Pairs each node with the transform it goes under; only the root has null there, which is how
    // CreateNode recognises it.
    std::vector<std::pair<const nlohmann::json*, Transform*>> todo{{&root, nullptr}};
    GameObject* top = nullptr;
    while (!todo.empty()) {
        auto [node, parent] = todo.back();
        todo.pop_back();
        GameObject* go = CreateNode(*node, parent, scene, r, built);
        if (!top) top = go;
        auto children = node->find("children");
        // A node whose children are missing or not an array counts as a leaf.
        if (children == node->end() || !children->is_array()) continue;
        for (auto it = children->rbegin(); it != children->rend(); ++it) todo.emplace_back(&*it, go->transform());
    }
    return top;
}

}  // namespace

nlohmann::json ObjectTree::Write(const GameObject* root) {
    if (!root) return nullptr;
    const std::vector<const GameObject*> order = Preorder(root);
    SerializeWriter w;
    int next = 1;
    // Numbering is a pass of its own because a component may refer to an object that comes later
    // in the order. A root with two components gets 1, they get 2 and 3, and the next object gets
    // 4.
    for (const GameObject* go : order) {
        w.localIds[go] = next++;
        for (const Component* c : go->components()) w.localIds[c] = next++;
    }
    std::vector<nlohmann::json> nodes;
    nodes.reserve(order.size());
    std::map<const GameObject*, size_t> index;
    for (const GameObject* go : order) {
        index[go] = nodes.size();
        nodes.push_back(WriteNode(go, w));
    }
    // Last node first: each one is complete when it moves into its parent, whose children array
    // is then filled back to front.
    for (size_t i = nodes.size(); i-- > 1;) {
        const GameObject* parent = order[i]->transform()->parent()->gameObject();
        // The array itself: nlohmann's insert copies even a moved value, deeply.
        auto& children = nodes[index.at(parent)]["children"].get_ref<nlohmann::json::array_t&>();
        children.insert(children.begin(), std::move(nodes[i]));
    }
    // Without the move, returning an element of the vector would copy the whole tree.
    return std::move(nodes.front());
}

GameObject* ObjectTree::Build(const nlohmann::json& node, Transform* parent, Scene scene,
                              const std::function<void(GameObject*)>& beforeActivate) {
    SerializeReader r;
    std::vector<Pending> built;
    GameObject* root = nullptr;
    try {
        root = CreateTree(node, scene, r, built);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[ObjectTree] malformed object tree: ") + e.what());
        // Parents are created first, so the first entry is the root.
        if (!built.empty()) Object::DestroyImmediate(built.front().go);
        return nullptr;
    }
    // Starts only when every object exists and has its id recorded, so a reference can point
    // forward as well as back. Data that throws costs only its own component, not the tree.
    for (auto& p : built) {
        for (auto& [comp, data] : p.data) {
            try {
                comp->Deserialize(*data, r);
            } catch (const std::exception& e) {
                Debug::LogError("[ObjectTree] bad data for " + comp->TypeName() + " on '" + p.go->name() +
                                "': " + e.what());
            }
        }
    }
    // Starts at 1 to leave out the root: the flags below it are set while it is still inactive, so
    // the tree comes alive in one step at the end.
    for (size_t i = 1; i < built.size(); ++i) built[i].go->SetActive(built[i].active);
    if (parent) root->transform()->SetParent(parent, false);
    // Runs after the parent is set, so a world pose set by the callback is not shifted by
    // attaching afterwards.
    if (beforeActivate) beforeActivate(root);
    root->SetActive(built.front().active);
    return root;
}

}  // namespace engine
