// GestraForLua for scripts: the tap camera and named taps on scene objects.
#include "actors/input/GestraForLua.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindGestraForLua(lua_State* L) {
    engine::lua::Class<GestraForLua>(L, "GestraForLua")
        .Static("SetMainCamera",
                [](engine::GameObject* go) {
                    if (!GestraForLua::SetMainCamera(go)) {
                        throw engine::lua::ScriptError("GestraForLua.SetMainCamera: no camera object given");
                    }
                })
        .Static("AddClick",
                [](const std::string& name, engine::lua::LuaFunction fun) {
                    if (!GestraForLua::AddClick(name, std::move(fun))) {
                        throw engine::lua::ScriptError("GestraForLua.AddClick: the name \"" + name +
                                                       "\" is registered already");
                    }
                })
        .Static("RemoveClick", [](const std::string& name) { GestraForLua::RemoveClick(name); });
}

}  // namespace qv
