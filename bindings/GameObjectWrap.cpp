// GameObject for scripts: created, found and destroyed by name; active flag, layer, tag,
// transform and components by type name. Held weakly: a destroyed object reads nil-like.
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindGameObject(lua_State* L) {
    using engine::Component;
    using engine::GameObject;
    using engine::Object;
    engine::lua::Class<Component>(L, "Component")
        .Base<Object>()
        .Property("gameObject", [](Component& c) { return c.gameObject(); })
        .Property("transform", [](Component& c) { return c.transform(); })
        .Property(
            "enabled", [](Component& c) { return c.enabled(); }, [](Component& c, bool v) { c.SetEnabled(v); });

    engine::lua::Class<GameObject>(L, "GameObject")
        .Base<Object>()
        .Static("New", [] { return GameObject::Create(); })
        .Static("New", [](const std::string& name) { return GameObject::Create(name); })
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Static("Destroy", [](Object* o) { Object::Destroy(o); })
        .Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
        .Property(
            "name", [](GameObject& g) { return g.name(); }, [](GameObject& g, const std::string& n) { g.SetName(n); })
        .Property("activeSelf", [](GameObject& g) { return g.activeSelf(); })
        .Property("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); })
        .Property(
            "layer", [](GameObject& g) { return g.layer(); }, [](GameObject& g, int l) { g.SetLayer(l); })
        .Property(
            "tag", [](GameObject& g) { return g.tag(); }, [](GameObject& g, const std::string& t) { g.SetTag(t); })
        .Property("transform", [](GameObject& g) { return g.transform(); })
        .Method("SetActive", [](GameObject& g, bool v) { g.SetActive(v); })
        .Method("GetComponent", [](GameObject& g, const std::string& type) { return g.GetComponent(type); })
        .Method("AddComponent", [](GameObject& g, const std::string& type) { return g.AddComponent(type); });
}

}  // namespace qv
