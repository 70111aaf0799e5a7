// The pool of render-texture cameras that draw models into interface textures: one camera per
// key (a doll's instance id), each on an object of its own under the root "RTCameraRoot" (kept
// across scene loads), side by side OneOffset apart and 200 units below the root, seeing only
// the layer "UIRT". Slots only grow while any camera lives and start again at 1 once the pool
// is empty. The texture settings are for the callers that create the textures. The runtime
// reset empties the pool and restores the settings. Main thread only.
#pragma once

#include <map>

#include "engine/assets/RenderTextureFormat.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"

namespace engine {
class GameObject;
}

namespace qv {

class RTCameraInfo {
public:
    int InstanceID = 0;
    engine::Ref<engine::GameObject> RTCameraObj;
    engine::Ref<engine::Camera> RTCamera;
};

class RTCameraCtrl {
public:
    static int OneOffset;
    static int CamFov;
    static int SlotIndex;
    static int antiAliasing;
    static int texture_depth;
    static engine::RenderTextureFormat texture_format;

    static void AddRTCamrea(int instanceID);
    // The camera object kept for the key, made on first request; none (logged
    // "GetRTCamreaObj Error:<key>") when it cannot be made.
    static engine::GameObject* GetRTCamreaObj(int instanceID);
    static engine::Camera* GetRTCamrea(int instanceID);
    static void HideRTCameraObj(int instanceID);
    static void DeleteRTCameraObj(int instanceID);
    // The format callers give their textures. Written: kept on OpenGL ES 3, 32-bit ARGB elsewhere.
    static engine::RenderTextureFormat rt_texture_format() { return texture_format; }
    static void set_rt_texture_format(engine::RenderTextureFormat format);

    // The root, none before the first camera.
    static engine::GameObject* RootObj();
    static size_t CameraCount();
    static const RTCameraInfo* Info(int instanceID);
};

}  // namespace qv
