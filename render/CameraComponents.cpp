/*
 * Sets depth-texture modes, field of view, pose and render target directly on engine cameras and
 * transforms. The depth switches and the split-screen widening look up the camera on their own
 * object, while the preview holds a reference to one; all of them do nothing while that camera is
 * absent. CameraNearPlane keeps a snapshot of the camera's plane, so SetCamera has to run before
 * ProjectPoint and again after the camera moves.
 */
#include "render/CameraComponents.h"

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "render/CameraModule.h"

namespace qv {

void CameraDepthMode::Start() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->depthTextureMode = engine::DepthTextureMode::Depth;
}

void CameraDepthMode::OnEnable() { Start(); }

// Assigns None rather than clearing one bit, so depth-texture modes set by other components on
// this camera go too.
void CameraDepthMode::OnDisable() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->depthTextureMode = engine::DepthTextureMode::None;
}

void EnableDepthBuffer::Serialize(nlohmann::json& out, engine::SerializeWriter&) const { out["enable"] = enable; }

void EnableDepthBuffer::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    enable = r.Read(in, "enable", enable);
}

void EnableDepthBuffer::Start() {
    auto* camera = GetComponent<engine::Camera>();
    // Or-ing keeps the modes already set on the camera, where CameraDepthMode replaces them.
    if (camera && enable) camera->depthTextureMode |= engine::DepthTextureMode::Depth;
}

void AdjustSplitCamera::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["DefaultWidth"] = DefaultWidth;
    out["DefaultHeight"] = DefaultHeight;
}

void AdjustSplitCamera::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    for (auto [key, field] : {std::pair{"DefaultWidth", &DefaultWidth}, std::pair{"DefaultHeight", &DefaultHeight}}) {
        const float value = r.Read(in, key, *field);
        // NaN fails the comparison and infinity fails isfinite, so Adjust can divide by the stored
        // height.
        if (value > 0.0f && std::isfinite(value)) {
            *field = value;
        } else {
            engine::Debug::LogWarning(std::string("[AdjustSplitCamera]") + key + " " + std::to_string(value) +
                                      " is not a positive size: kept " + std::to_string(*field));
        }
    }
}

void AdjustSplitCamera::Adjust() {
    auto* camera = GetComponent<engine::Camera>();
    // Without a camera done_ stays false, so a later call can still do the widening.
    if (done_ || !camera) return;
    float design = DefaultWidth / DefaultHeight;
    // With 1334 x 750 on a 1024 x 768 screen, design is about 1.779 and screen 1.333, so the width
    // scale is about 1.334.
    float screen = AspectFovAdjuster::ScreenAspect();
    // The module's widening without its remembered scale.
    if (design > screen) camera->fieldOfView = AspectFovAdjuster::WidenedFov(camera->fieldOfView, design / screen);
    done_ = true;
}

void CameraRotate::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["target"] = w.WriteRef(target.get());
    out["speedMod"] = speedMod;
}

void CameraRotate::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (engine::Transform* t = r.ReadTransformRef(in, "target")) target = t;
    speedMod = r.Read(in, "speedMod", speedMod);
}

void CameraRotate::Update() {
    engine::Transform* t = target.get();
    if (!t) return;
    lastTargetPos_ = t->position();
    transform()->LookAt(lastTargetPos_);
    // With speedMod 0.1 and a frame of 0.02 s the step is 0.02 * 20 * 0.1 = 0.04 degrees.
    transform()->RotateAround(lastTargetPos_, glm::vec3(0, 1, 0), engine::Time::deltaTime * 20.0f * speedMod);
}

// The angles are read once and then accumulated here; each Update writes all three back, so a turn
// made elsewhere is overwritten.
void Rotate::Start() { angles_ = transform()->eulerAngles(); }

void Rotate::Update() {
    angles_.y += engine::Time::deltaTime * 100.0f;
    transform()->SetEulerAngles(angles_);
}

void CameraPreview::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["ObjectCamera"] = w.WriteRef(ObjectCamera.get());
}

void CameraPreview::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (auto* camera = r.ReadRef<engine::Camera>(in, "ObjectCamera")) ObjectCamera = camera;
}

void CameraPreview::Start() {
    texture_ = std::make_shared<engine::RenderTexture>(1920, 1080, 0);
    texture_->filterMode = engine::FilterMode::Point;
    Bind();
}

void CameraPreview::SetCamera(engine::Camera* camera) {
    if (!camera) return;
    ObjectCamera = camera;
    Bind();
}

// Runs from both Start and SetCamera, so either may come first: a camera set before the texture
// exists is only remembered, and Start binds it.
void CameraPreview::Bind() {
    engine::Camera* camera = ObjectCamera.get();
    if (!camera || !texture_) return;
    camera->targetTexture = texture_;
    if (auto* image = GetComponent<engine::RawImage>()) image->SetTexture(texture_);
}

void CameraNearPlane::SetCamera(engine::Camera* camera) {
    if (!camera) return;
    Forward = camera->transform()->forward();
    Center = camera->transform()->position() + Forward * camera->nearClipPlane;
    NearPlane = engine::Plane(Forward, Center);
    probe_.direction = Forward;
}

bool CameraNearPlane::ProjectPoint(const glm::vec3& point, glm::vec3& result) {
    result = glm::vec3(0.0f);
    probe_.origin = point;
    float enter = 0;
    // With Forward (0, 0, 1) and the plane at z = 0.3, a point at z = 0.1 meets it after 0.2 and
    // lands on z = 0.3.
    if (NearPlane.Raycast(probe_, enter) && enter > 0.0f) {
        result = probe_.GetPoint(enter);
        return true;
    }
    return false;
}

}  // namespace qv
