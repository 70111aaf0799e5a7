// Transform for scripts: the hierarchy (parent, children, find by path) and the pose.
#include <glm/glm.hpp>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"

namespace qv {

// Exposes the scene hierarchy and the pose of an object to scripts. Positions are read and written
// through the engine's own getters and setters, in local or world space, and lookups return a
// Transform the script can go on with. The parent can be read as a property but is changed only
// through SetParent.
void BindTransform(lua_State* L) {
    using engine::Transform;
    // GetChild checks the range before it asks the engine: with 3 children, indices 0 to 2 are
    // looked up, while -1 and 3 give nil. SetParent with one argument leaves the handling of the
    // world position to the engine's default; the second form states it.
    engine::lua::Class<Transform>(L, "Transform")
        .Base<engine::Component>()
        .Property("parent", [](Transform& t) { return t.parent(); })
        .Property("childCount", [](Transform& t) { return t.childCount(); })
        .Property(
            "localPosition", [](Transform& t) { return t.localPosition(); },
            [](Transform& t, const glm::vec3& p) { t.SetLocalPosition(p); })
        .Property(
            "position", [](Transform& t) { return t.position(); },
            [](Transform& t, const glm::vec3& p) { t.SetPosition(p); })
        .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Args({"parent"}, "nil: a root")
        .Method("SetParent", [](Transform& t, Transform* parent, bool stays) { t.SetParent(parent, stays); })
        .Args({"parent", "worldPositionStays"})
        .Method("GetChild", [](Transform& t, int i) { return i >= 0 && i < t.childCount() ? t.GetChild(i) : nullptr; })
        .Args({"index"}, "from 0; nil out of range")
        .Method("Find", [](Transform& t, const std::string& path) { return t.Find(path); })
        .Args({"path"}, "a child by name or by a path of names below this object (\"Button_Hello/Text_Btn\")");
}

}  // namespace qv
