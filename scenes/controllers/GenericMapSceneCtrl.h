// GenericMapSceneCtrl: the controller of a plain map scene. It hands the map's bounds (two
// corner markers) to its map camera control once at start, lets that control take the touches
// while the component is enabled, and lets the scripts set what a tap and a pan do. Hiding the
// scene disables the component and so ends the touch control. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace qv {

class MapCameraCtrl;

class GenericMapSceneCtrl : public engine::Component {
public:
    GenericMapSceneCtrl();
    ~GenericMapSceneCtrl() override;
    std::string TypeName() const override { return "GenericMapSceneCtrl"; }
    // Scene data: "ModelRoot", "_PointLB", "_PointRT" (references) and "CameraCtrl", the map
    // camera control's settings (MapCameraCtrl::ReadSettings).
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The scene's map camera control; none leaves the component without effect.
    std::shared_ptr<MapCameraCtrl> CameraCtrl;
    engine::Ref<engine::Transform> ModelRoot;
    engine::Ref<engine::Transform> _PointLB;
    engine::Ref<engine::Transform> _PointRT;

    // Replaces both actions; either may be empty.
    void SetRayActions(std::function<void(engine::GameObject*)> onTap, std::function<void(float, float)> onPan);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qv
