// GameObject for scripts: created, found and destroyed by name; active flag, layer, tag,
// transform and components by type name. Held weakly: a destroyed object reads nil-like.
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaClass.h"

namespace qv {
namespace {

// " (File.lua:12)", the script line that made the call, for messages.
std::string Caller() {
    const std::string where = engine::lua::RunningScriptWhere();
    return where.empty() ? "" : " (" + where + ")";
}

// A name GetComponent can find: a type templates can create, or a component class bound for
// scripts (native components made by code, such as the script host).
bool IsComponentType(const std::string& type) {
    if (engine::ComponentRegistry::Has(type)) return true;
    const engine::lua::ClassInfo* info = engine::lua::BoundClassNamed(type);
    return info && info->IsA(&engine::lua::ClassOf<engine::Component>());
}

}  // namespace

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
        .Args({"name"})
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Args({"path"}, "an active object by name, or by a path of names from a root (\"Root/Child\"); nil when none")
        .Static("Destroy", [](Object* o) { Object::Destroy(o); })
        .Args({"object"}, "at the end of the frame")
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
        .Args({"active"})
        .Method("GetComponent",
                [](GameObject& g, const std::string& type) {
                    Component* c = g.GetComponent(type);
                    if (!c && !IsComponentType(type))
                        engine::Debug::LogError("[GameObject] GetComponent: unknown component type '" + type +
                                                "' on '" + g.name() + "'" + Caller());
                    return c;
                })
        .Method("AddComponent", [](GameObject& g, const std::string& type) {
            if (!engine::ComponentRegistry::Has(type)) {
                engine::Debug::LogError("[GameObject] AddComponent: unknown component type '" + type + "' on '" +
                                        g.name() + "'" + Caller());
                return static_cast<Component*>(nullptr);
            }
            return g.AddComponent(type);
        });
}

}  // namespace qv
