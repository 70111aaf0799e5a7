#include "render/CameraComponents.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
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

void CameraDepthMode::OnDisable() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->depthTextureMode = engine::DepthTextureMode::None;
}

void EnableDepthBuffer::Start() {
    auto* camera = GetComponent<engine::Camera>();
    if (camera && enable) camera->depthTextureMode |= engine::DepthTextureMode::Depth;
}

void AdjustSplitCamera::Adjust() {
    auto* camera = GetComponent<engine::Camera>();
    if (done_ || !camera) return;
    float design = DefaultWidth / DefaultHeight;
    float screen = AspectFovAdjuster::ScreenAspect();
    // The module's widening without its remembered scale.
    if (design > screen) camera->fieldOfView = AspectFovAdjuster::WidenedFov(camera->fieldOfView, design / screen);
    done_ = true;
}

void CameraRotate::Update() {
    engine::Transform* t = target.get();
    if (!t) return;
    lastTargetPos_ = t->position();
    transform()->LookAt(lastTargetPos_);
    transform()->RotateAround(lastTargetPos_, glm::vec3(0, 1, 0), engine::Time::deltaTime * 20.0f * speedMod);
}

void Rotate::Start() { angles_ = transform()->eulerAngles(); }

void Rotate::Update() {
    angles_.y += engine::Time::deltaTime * 100.0f;
    transform()->SetEulerAngles(angles_);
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
    if (NearPlane.Raycast(probe_, enter) && enter > 0.0f) {
        result = probe_.GetPoint(enter);
        return true;
    }
    return false;
}

}  // namespace qv
