// The render-texture cameras of the interface previews, one per preview id, kept under one
// shared root and drawing only the layer "UIRT", with the render-texture settings the previews
// use for their textures. Main thread only.
#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTextureFormat.h"

namespace engine {
class GameObject;
}

namespace qv {

class RTCameraCtrl {
public:
    static constexpr int texture_depth = 16;
    static constexpr int antiAliasing = 1;
    static constexpr engine::RenderTextureFormat texture_format = engine::RenderTextureFormat::ARGB32;

    // The camera object kept for the id, made on first request; none (logged
    // "GetRTCamreaObj Error:<id>") when it cannot be made.
    static engine::GameObject* GetRTCamreaObj(int id);
    static engine::Camera* GetRTCamrea(int id);
    static void DeleteRTCameraObj(int id);
    // The shared root of the cameras (found or made, kept across scene loads).
    static engine::GameObject* Root();
    static size_t CameraCount();
};

}  // namespace qv
