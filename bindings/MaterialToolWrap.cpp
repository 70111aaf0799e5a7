// The material effects for scripts: MaterialTool's statics, MaterialHolder's switch, the
// highlight reference and the town's hologram material.
#include "bindings/Bindings.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "render/GameTownShaderControl.h"
#include "render/MaterialTool.h"

namespace qv {

// Registers four classes: one reached through statics alone, two components, and the town control,
// which has both.
void BindMaterialTool(lua_State* L) {
    using T = MaterialTool;
    // The material is handed to scripts and taken back as a shared_ptr, so the by-value parameter
    // keeps it alive for the length of the call.
    engine::lua::Class<T>(L, "MaterialTool")
        .Static("LoadFromResource", [](const std::string& name) { return T::LoadFromResource(name); })
        .Static("AddMaterial", [](engine::GameObject* object, std::shared_ptr<engine::Material> material) {
            T::AddMaterial(object, material);
        })
        .Static("RemoveMaterial", [](engine::GameObject* object, std::shared_ptr<engine::Material> material) {
            T::RemoveMaterial(object, material);
        });
    // The index is passed on as the script gave it, with no shift between Lua's counting from 1
    // and C++'s from 0.
    engine::lua::Class<MaterialHolder>(L, "MaterialHolder")
        .Base<engine::Component>()
        .Method("SetRenderMat", [](MaterialHolder& h, int index) { h.SetRenderMat(index); });
    // Read only: the getter gives the raw pointer behind the reference.
    engine::lua::Class<HighLightHelper>(L, "HighLightHelper")
        .Base<engine::Component>()
        .Property("highlight_obj", [](const HighLightHelper& h) { return h.highlight_obj.get(); });
    using G = GameTownShaderControl;
    // Scripts fetch the control with the static GetInst and then call the two instance methods on
    // what it returns.
    engine::lua::Class<G>(L, "GameTownShaderControl")
        .Base<engine::Component>()
        .Static("GetInst", [] { return G::GetInst(); })
        .Method("AddHologramMaterial", [](G& g, engine::GameObject* object) { g.AddHologramMaterial(object); })
        .Method("RemoveHologramMaterial", [](G& g, engine::GameObject* object) { g.RemoveHologramMaterial(object); });
}

}  // namespace qv
