/*
 * Connects a map scene's data to its MapCameraCtrl. Deserialize fills the marker references and
 * passes the camera settings on, Start turns the two markers into bounds, and enabling or
 * disabling the component begins or ends the control. Each step that uses the control first checks
 * that there is one.
 */
#include "scenes/controllers/GenericMapSceneCtrl.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "render/MapCameraCtrl.h"

namespace qv {

// Created here so that Deserialize has a control to read the settings into.
GenericMapSceneCtrl::GenericMapSceneCtrl() : CameraCtrl(std::make_shared<MapCameraCtrl>()) {}

GenericMapSceneCtrl::~GenericMapSceneCtrl() = default;

void GenericMapSceneCtrl::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    out["ModelRoot"] = writer.WriteRef(ModelRoot.get());
    out["_PointLB"] = writer.WriteRef(_PointLB.get());
    out["_PointRT"] = writer.WriteRef(_PointRT.get());
    if (CameraCtrl) {
        nlohmann::json settings = nlohmann::json::object();
        CameraCtrl->WriteSettings(settings, writer);
        out["CameraCtrl"] = std::move(settings);
    }
}

void GenericMapSceneCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    if (!in.is_object()) return;
    // A reference that yields nothing leaves the current value in place.
    if (auto* t = reader.ReadTransformRef(in, "ModelRoot")) ModelRoot = t;
    if (auto* t = reader.ReadTransformRef(in, "_PointLB")) _PointLB = t;
    if (auto* t = reader.ReadTransformRef(in, "_PointRT")) _PointRT = t;
    auto settings = in.find("CameraCtrl");
    if (settings != in.end() && settings->is_object() && CameraCtrl) CameraCtrl->ReadSettings(*settings, reader);
}

void GenericMapSceneCtrl::Start() {
    engine::Transform* lb = _PointLB.get();
    engine::Transform* rt = _PointRT.get();
    if (!lb || !rt || !CameraCtrl) return;
    const glm::vec3 a = lb->position();
    const glm::vec3 b = rt->position();
    // The order is x, z of the first marker, then x, z of the second; height is dropped. Markers
    // at (-10, 0, -20) and (30, 5, 40) give {-10, -20, 30, 40}.
    CameraCtrl->InitSceneBound(std::vector<float>{a.x, a.z, b.x, b.z});
}

void GenericMapSceneCtrl::OnEnable() {
    if (CameraCtrl) CameraCtrl->Begin();
}

void GenericMapSceneCtrl::OnDisable() {
    if (CameraCtrl) CameraCtrl->End();
}

void GenericMapSceneCtrl::SetRayActions(std::function<void(engine::GameObject*)> onTap,
                                        std::function<void(float, float)> onPan) {
    if (!CameraCtrl) return;
    CameraCtrl->OnTapAction = std::move(onTap);
    CameraCtrl->OnPanAction = std::move(onPan);
}

}  // namespace qv
