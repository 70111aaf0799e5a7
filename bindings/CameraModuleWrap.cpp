// The camera module for scripts: its world-space pose properties, offsets and the operations
// scripts call. The animation slot and ResetModule stay native.
#include "bindings/Bindings.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "frame/GameModule.h"
#include "render/CameraModule.h"

namespace qv {

// Registers CameraModule on top of GameModule, so that scripts can drive the camera's pose, field
// of view and black camera. The pose is exposed as properties that run the module's getters and
// setters, while the offsets, Fov and Enable are plain fields that a script writes directly.
void BindCameraModule(lua_State* L) {
    using M = CameraModule;
    // The pose getters return their vector or quaternion by value, so changing one component of a
    // value that was read does not move the camera. To shift Pos.x from 1 to 5, a script reads
    // Pos, changes x and assigns the whole vector back, which runs SetPos.
    engine::lua::Class<M>(L, "CameraModule")
        .Base<GameModule>()
        .Method("OnStart", [](M& m) { m.OnStart(); })
        .Method("GetCamera", [](M& m) { return m.GetCamera(); })
        .Method("ActiveCamera", [](M& m, bool active) { m.ActiveCamera(active); })
        .Method("OnLateUpdate", [](M& m) { m.OnLateUpdate(); })
        .Method("GetFinalRot", [](const M& m) { return m.GetFinalRot(); })
        .Method("SaveFov", [](M& m) { m.SaveFov(); })
        .Method("LoadFov", [](const M& m) { return m.LoadFov(); })
        .Method("CreateBlackCamera", [](M& m) { m.CreateBlackCamera(); })
        .Method("ShowBlackCamera", [](M& m, bool show) { m.ShowBlackCamera(show); })
        .Field("Enable", &M::Enable)
        .Property(
            "ParentPos", [](M& m) { return m.ParentPos(); }, [](M& m, const glm::vec3& v) { m.SetParentPos(v); })
        .Property(
            "ParentScale", [](M& m) { return m.ParentScale(); }, [](M& m, const glm::vec3& v) { m.SetParentScale(v); })
        .Property(
            "ParentRot", [](M& m) { return m.ParentRot(); }, [](M& m, const glm::quat& q) { m.SetParentRot(q); })
        .Property(
            "Pos", [](M& m) { return m.Pos(); }, [](M& m, const glm::vec3& v) { m.SetPos(v); })
        .Field("ParentPosOffset", &M::ParentPosOffset)
        .Property(
            "Rot", [](M& m) { return m.Rot(); }, [](M& m, const glm::quat& q) { m.SetRot(q); })
        .Field("RotOffset", &M::RotOffset)
        .Field("Fov", &M::Fov)
        .Field("FovOffset", &M::FovOffset);
}

}  // namespace qv
