// MapCameraCtrl: the map scenes' touch control, a plain settings object held by the map-scene
// controller. A tap hands the scene object under the finger to the scripts; a pan drags the
// follow camera's look point over the map, kept inside the map rectangle, by writing the look
// offset of the holder's configuration. Between Begin and End its recognisers are live and the
// follow camera's shared zoom percentage is held at 0. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace engine {
class Camera;
class GameObject;
class PanRecognizer;
class SerializeReader;
class SerializeWriter;
class TapRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class HeadLookCamera;
class HeadLookCameraConfig;
class HeadLookCameraConfigObj;

// Scripts hold it by reference through its owner.
class MapCameraCtrl : public engine::lua::Referenced {
public:
    MapCameraCtrl();
    ~MapCameraCtrl();
    MapCameraCtrl(const MapCameraCtrl&) = delete;
    MapCameraCtrl& operator=(const MapCameraCtrl&) = delete;

    uint32_t EventLayer = 0;
    float DragSpeed = 0.008f;
    glm::vec3 _playerLookPoint{0, 1, 0};
    std::function<void(engine::GameObject*)> OnTapAction;
    std::function<void(float, float)> OnPanAction;
    engine::Ref<HeadLookCameraConfigObj> _headLookObj;
    engine::Ref<HeadLookCamera> _camFollow;
    engine::Ref<engine::Transform> Target;
    glm::vec3 BoundsOffset{0.0f};

    // The scene settings, as its owner's component data carries them: "EventLayer" (a layer mask,
    // a 32-bit number), "DragSpeed", "_playerLookPoint", "_headLookObj", "_camFollow" (references)
    // and "BoundsOffset". Missing or mistyped keys keep the current values.
    void ReadSettings(const nlohmann::json& in, engine::SerializeReader& reader);
    void WriteSettings(nlohmann::json& out, engine::SerializeWriter& writer) const;

    void Begin();
    void End();
    // (x, z) pairs; the rectangle spans their smallest and largest x and z, shifted by
    // BoundsOffset. Fewer than one pair is logged and keeps the rectangle.
    void InitSceneBound(const std::vector<float>& points);
    void CameraFollowTarget(engine::Transform* target);
    void MoveCameraOffset(const glm::vec3& offset, float duration, std::function<void()> onComplete);
    engine::Camera* SceneCamera();
    HeadLookCameraConfig* HeadLook() const;

    const glm::vec3& MinCorner() const { return _minCorner; }
    const glm::vec3& MaxCorner() const { return _maxCorner; }
    engine::TapRecognizer& TapRecognizer() { return *_tapRecognizer; }
    engine::PanRecognizer& PanRecognizer() { return *_panRecognizer; }

    // The recognisers' handlers (public so a scene driver can feed them).
    void OnTap(engine::TapRecognizer& tap);
    void OnPan(engine::PanRecognizer& pan);

private:
    float _pathDistance = 0;
    std::shared_ptr<engine::TapRecognizer> _tapRecognizer;
    std::shared_ptr<engine::PanRecognizer> _panRecognizer;
    engine::Ref<engine::Camera> _sceneCam;
    glm::quat _dragRot{0, 0, 0, 0};
    glm::vec3 _minCorner{0.0f};
    glm::vec3 _maxCorner{0.0f};
};

}  // namespace qv
