// CameraPreview for scripts: the previewed camera.
#include "bindings/Bindings.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaClass.h"
#include "render/CameraComponents.h"

namespace qv {

// Lets scripts choose the camera of a CameraPreview component, by method or by property.
void BindCameraPreview(lua_State* L) {
    using P = CameraPreview;
    // Assigning ObjectCamera stores the reference without running SetCamera, so the two ways are
    // interchangeable only while SetCamera does nothing more.
    engine::lua::Class<P>(L, "CameraPreview")
        .Base<engine::Component>()
        .Method("SetCamera", [](P& p, engine::Camera* camera) { p.SetCamera(camera); })
        .Property(
            "ObjectCamera", [](const P& p) { return p.ObjectCamera.get(); },
            [](P& p, engine::Camera* camera) { p.ObjectCamera = camera; });
}

}  // namespace qv
