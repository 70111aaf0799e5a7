// Small camera components that scenes put on camera objects: the depth-texture switches, the
// one-time split-screen widening, two turning components, the interface preview of a camera,
// and CameraNearPlane, a helper that moves points behind a camera's near plane onto it. None
// of them writes the camera module. Their named fields are scene settings, read and written with
// the template. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Ray.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

namespace qv {

// Depth texture on while enabled, off while disabled.
class CameraDepthMode : public engine::Component {
public:
    std::string TypeName() const override { return "CameraDepthMode"; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Adds the depth flag to the camera's depth-texture modes when it starts.
class EnableDepthBuffer : public engine::Component {
public:
    std::string TypeName() const override { return "EnableDepthBuffer"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    bool enable = true;

protected:
    void Start() override;
};

// Widens the camera's field of view once when the screen is narrower than the design.
class AdjustSplitCamera : public engine::Component {
public:
    std::string TypeName() const override { return "AdjustSplitCamera"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    // A design size that is not positive (it divides) is logged and keeps the default.
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    float DefaultWidth = 1334.0f;
    float DefaultHeight = 750.0f;
    bool Done() const { return done_; }
    // The wake-time widening; runs once.
    void Adjust();

protected:
    void Awake() override { Adjust(); }

private:
    bool done_ = false;
};

// Looks at the target and orbits it about the vertical axis at 20 × speedMod degrees a second.
class CameraRotate : public engine::Component {
public:
    std::string TypeName() const override { return "CameraRotate"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    engine::Ref<engine::Transform> target;
    float speedMod = 0.1f;

protected:
    void Update() override;

private:
    glm::vec3 lastTargetPos_{0.0f};
};

// Turns its object about the vertical axis at 100 degrees a second.
class Rotate : public engine::Component {
public:
    std::string TypeName() const override { return "Rotate"; }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 angles_{0.0f};
};

// Shows what a camera sees in the raw image of its interface object.
class CameraPreview : public engine::Component {
public:
    std::string TypeName() const override { return "CameraPreview"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
    engine::Ref<engine::Camera> ObjectCamera;
    // None is ignored.
    void SetCamera(engine::Camera* camera);
    const std::shared_ptr<engine::RenderTexture>& PreviewTexture() const { return texture_; }

protected:
    void Start() override;

private:
    void Bind();
    std::shared_ptr<engine::RenderTexture> texture_;
};

class CameraNearPlane {
public:
    CameraNearPlane() = default;
    explicit CameraNearPlane(engine::Camera* camera) { SetCamera(camera); }

    void SetCamera(engine::Camera* camera);
    // Moves a point that lies behind the near plane onto it along the forward axis; points on
    // or beyond the plane give false and the zero vector.
    bool ProjectPoint(const glm::vec3& point, glm::vec3& result);

    engine::Plane NearPlane;
    glm::vec3 Center{0.0f};
    glm::vec3 Forward{0.0f, 0.0f, 1.0f};

private:
    engine::Ray probe_;
};

}  // namespace qv
