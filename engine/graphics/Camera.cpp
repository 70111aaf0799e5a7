/*
 * Keeps the list of enabled cameras, converts points between world, viewport and screen space, and
 * renders cameras into pixel buffers. The conversions rest on pixelRect and on the half extents of
 * the view at a depth, so both directions agree. RenderAll begins the frame, renders the cameras
 * by depth and queues the overlay; Render logs, clears, draws canvases through the installed
 * drawers and passes the result along the image effects. Drawing to the screen is deferred, while
 * drawing to textures happens at once.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SystemInfo.h"

namespace engine {
namespace {
// Cameras in enabling order. The list is allocated once and never freed, so a camera destroyed
// during static destruction can still erase itself from it.
std::vector<Camera*>& Enabled() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}
int g_enableCounter = 0;
}  // namespace

Camera::Camera() = default;
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    enableOrder_ = ++g_enableCounter;
    // A camera is listed once even if enabled twice. OnDisable erases it, so enabling it again
    // moves it to the end, behind the others of equal depth.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    for (Camera* c : Enabled()) {
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled()) {
        if (c->isActiveAndEnabled()) out.push_back(c);
    }
    // The sort must be stable, or cameras of equal depth would lose their enabling order. With
    // depths 1, 0, 1 for the first, second and third camera enabled, the result is second, first,
    // third.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->width) : static_cast<float>(Screen::width);
    float h = targetTexture ? static_cast<float>(targetTexture->height) : static_cast<float>(Screen::height);
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Both edges are clamped, not the size, so a rectangle partly outside keeps only its visible
    // part: x = -0.25 and width = 0.5 on an 800 pixel target give edges 0 and 0.25, a width of
    // 200.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspectSet_) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::PoseMatrix() const {
    Transform* t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t->position());
    return m * glm::mat4_cast(t->rotation());
}

// The flip is applied after the inverse pose: a point 10 units ahead has local z = 10 and ends at
// z = -10, as the GL projection expects. The pose has no scale, so a scaled object does not
// stretch the view.
glm::mat4 Camera::worldToCameraMatrix() const {
    // Eye space looks down -z: flip the forward axis of the camera's pose.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(PoseMatrix());
}

glm::mat4 Camera::cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
    if (projectionSet_) return projection_;
    float a = aspect();
    if (orthographic) {
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::GetGPUProjectionMatrix(const glm::mat4& proj, bool) { return proj; }

glm::vec2 Camera::HalfExtentsAt(float distance) const {
    if (orthographic) return {orthographicSize * aspect(), orthographicSize};
    // Half the vertical angle gives the half height: 60 degrees at distance 10 gives tan(30
    // degrees) * 10, about 5.77, and at aspect 2 a half width of about 11.55.
    const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f) * distance;
    return {halfH * aspect(), halfH};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    Transform* t = transform();
    // Camera-local coordinates (x right, y up, z forward), without scale.
    glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    float depthAlong = local.z;
    const glm::vec2 half = HalfExtentsAt(depthAlong);
    // At depth 0 a perspective view has no extent, so the centre is returned instead of dividing
    // by zero.
    if (half.y == 0 || half.x == 0) return {0.5f, 0.5f, depthAlong};
    // Maps -half..half to 0..1: with half.y = 5, local.y = 2.5 becomes 2.5 / 5 * 0.5 + 0.5 = 0.75.
    return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, depthAlong};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
    Transform* t = transform();
    const glm::vec2 half = HalfExtentsAt(vp.z);
    // Undoes WorldToViewportPoint: vp.y = 0.75 with half.y = 5 gives 2.5. vp.z has to be a real
    // depth; at 0 every perspective point collapses onto the camera position.
    glm::vec3 local((vp.x - 0.5f) * 2.0f * half.x, (vp.y - 0.5f) * 2.0f * half.y, vp.z);
    return t->position() + t->rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    Rect r = pixelRect();
    // A rectangle with no width or height gives 0 on that axis. With r.x = 400 and r.width = 400,
    // s.x = 600 gives 0.5; z passes through unchanged.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& vp) const {
    // From the near plane: away from the eye (perspective) or along the forward axis (orthographic).
    glm::vec3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::CopyFrom(const Camera* o) {
    if (!o || o == this) return;
    orthographic = o->orthographic;
    orthographicSize = o->orthographicSize;
    fieldOfView = o->fieldOfView;
    nearClipPlane = o->nearClipPlane;
    farClipPlane = o->farClipPlane;
    depth = o->depth;
    cullingMask = o->cullingMask;
    clearFlags = o->clearFlags;
    backgroundColor = o->backgroundColor;
    rect = o->rect;
    targetTexture = o->targetTexture;
    allowHDR = o->allowHDR;
    allowMSAA = o->allowMSAA;
    useOcclusionCulling = o->useOcclusionCulling;
    depthTextureMode = o->depthTextureMode;
    // Each override travels with its flag, so a computed aspect or projection stays computed in
    // the copy.
    aspect_ = o->aspect_;
    aspectSet_ = o->aspectSet_;
    projection_ = o->projection_;
    projectionSet_ = o->projectionSet_;
    replacementShader_ = o->replacementShader_;
    replacementTag_ = o->replacementTag_;
    if (transform() && o->transform()) {
        transform()->SetLocalPosition(o->transform()->localPosition());
        transform()->SetLocalRotation(o->transform()->localRotation());
        transform()->SetLocalScale(o->transform()->localScale());
    }
    if (gameObject() && o->gameObject()) gameObject()->SetLayer(o->gameObject()->layer());
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
    replacementShader_ = std::move(shader);
    replacementTag_ = std::move(tag);
}

void Camera::ResetReplacementShader() {
    replacementShader_.reset();
    replacementTag_.clear();
}

namespace {
Camera::CanvasDrawers& Drawers() {
    static auto* d = new Camera::CanvasDrawers();
    return *d;
}

// The viewport's pixels: rounded edges, clamped to the target.
struct PixelBox {
    int x0, y0, x1, y1;
};
// Edges are rounded rather than sizes, so neighbouring viewports meet: on a 101 pixel width split
// in halves both round the shared edge 50.5 to 51, leaving no gap or overlap.
PixelBox BoxOf(const Rect& r) {
    return {static_cast<int>(std::lround(r.xMin())), static_cast<int>(std::lround(r.yMin())),
            static_cast<int>(std::lround(r.xMax())), static_cast<int>(std::lround(r.yMax()))};
}

void ClearViewport(PixelBuffer& target, const Rect& r, const Color& c) {
    // Clamping comes before the conversion because a value outside 0..1 would not fit a byte; 0.5
    // becomes 127.5, rounded to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    const uint8_t px[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    PixelBox b = BoxOf(r);
    target.FillRect(b.x0, b.y0, b.x1, b.y1, px);
}

void ClearStencil(PixelBuffer& target, const Rect& r) {
    PixelBox b = BoxOf(r);
    target.ClearStencilRect(b.x0, b.y0, b.x1, b.y1);
}
}  // namespace

void Camera::SetCanvasDrawers(CanvasDrawers drawers) { Drawers() = std::move(drawers); }

void Camera::Render() {
    RenderRecord r;
    r.kind = RenderRecord::Kind::Camera;
    r.source = objectName();
    r.target = targetTexture ? targetTexture->name() : "screen";
    r.cullingMask = cullingMask;
    r.clearFlags = static_cast<int>(clearFlags);
    if (replacementShader_) r.replacementShader = replacementShader_->name();
    r.replacementTag = replacementTag_;
    RenderLog::Add(std::move(r));

    std::vector<ImageEffect*> effects;
    if (gameObject() && SystemInfo::supportsImageEffects) {
        for (Component* c : gameObject()->GetComponents<Component>()) {
            auto* effect = dynamic_cast<ImageEffect*>(c);
            if (effect && c->isActiveAndEnabled()) effects.push_back(effect);
        }
    }
    // With image effects the camera draws into a temporary; each effect reads the previous stage
    // and writes the next, the last one the camera's target (null: the screen).
    std::shared_ptr<RenderTexture> source;
    if (!effects.empty()) {
        source = RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 24);
        if (!source) return;
    }
    // A temporary holds just this camera's pixels, so its viewport starts at 0, 0; drawing
    // straight to the target needs the offset of pixelRect.
    const Rect viewport =
        source ? Rect(0, 0, static_cast<float>(source->width), static_cast<float>(source->height)) : pixelRect();
    // Clears the viewport by the flags, then draws the canvases, as the camera is now.
    auto draw = [viewport, flags = clearFlags, background = backgroundColor](const Camera& camera,
                                                                             PixelBuffer& target) {
        // SolidColor and Color share the value 2, so both land here. Depth clears only the
        // stencil, and Nothing leaves colour and stencil as they were.
        if (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor)
            ClearViewport(target, viewport, background);
        if (flags != CameraClearFlags::Nothing) ClearStencil(target, viewport);
        if (Drawers().camera) Drawers().camera(camera, target);
    };
    if (source) {
        if (source->pixelBuffer()) draw(*this, *source->pixelBuffer());
    } else if (targetTexture) {
        if (targetTexture->IsCreated() || targetTexture->Create()) draw(*this, *targetTexture->pixelBuffer());
    } else {
        // The screen draw runs later, when the camera may be gone: the Ref then yields null and
        // the draw is skipped. Viewport, flags and background were captured by value and stay as
        // they were at this call.
        Ref<Camera> self(this);
        FrameBuffer::Defer([self, draw](PixelBuffer& screen) {
            if (const Camera* camera = self.get()) draw(*camera, screen);
        });
    }
    if (effects.empty()) return;
    // With two effects, the camera draws into one temporary, the first effect reads it and writes
    // a second, the first is released, then the second effect reads the second temporary and
    // writes the target. The target itself is not released here, since the loop ends once it
    // becomes the source.
    for (size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        std::shared_ptr<RenderTexture> destination =
            last ? targetTexture : RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 24);
        auto* component = dynamic_cast<Component*>(effects[i]);
        Lifecycle::Invoke(
            component, [&] { effects[i]->OnRenderImage(source, destination); }, "OnRenderImage");
        RenderTexture::ReleaseTemporary(source);
        source = destination;
        if (!last && !source) return;
    }
}

void Camera::RenderAll() {
    FrameBuffer::BeginFrame();
    for (Camera* c : allCameras()) {
        // An earlier camera's effect may have disabled a later one.
        if (c->isActiveAndEnabled()) c->Render();
    }
    // Queued after the cameras' own deferred draws; the overlay drawer is looked up only when this
    // runs.
    FrameBuffer::Defer([](PixelBuffer& screen) {
        if (Drawers().overlay) Drawers().overlay(screen);
    });
}

void Camera::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["orthographic"] = orthographic;
    out["orthographicSize"] = orthographicSize;
    out["fieldOfView"] = fieldOfView;
    out["nearClipPlane"] = nearClipPlane;
    out["farClipPlane"] = farClipPlane;
    out["depth"] = depth;
    out["cullingMask"] = cullingMask;
    // Stored as its number, so the enum values are part of the saved format; renumbering them
    // would change the meaning of saved cameras.
    out["clearFlags"] = static_cast<int>(clearFlags);
    out["backgroundColor"] = w.Vec(backgroundColor);
    out["rect"] = {rect.x, rect.y, rect.width, rect.height};
    out["allowHDR"] = allowHDR;
    out["allowMSAA"] = allowMSAA;
    out["depthTextureMode"] = depthTextureMode;
}

void Camera::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    orthographic = r.Read(in, "orthographic", orthographic);
    orthographicSize = r.Read(in, "orthographicSize", orthographicSize);
    fieldOfView = r.Read(in, "fieldOfView", fieldOfView);
    nearClipPlane = r.Read(in, "nearClipPlane", nearClipPlane);
    farClipPlane = r.Read(in, "farClipPlane", farClipPlane);
    depth = r.Read(in, "depth", depth);
    cullingMask = r.Read(in, "cullingMask", cullingMask);
    clearFlags = static_cast<CameraClearFlags>(r.Read(in, "clearFlags", static_cast<int>(clearFlags)));
    backgroundColor = r.ReadVec4(in, "backgroundColor", backgroundColor);
    glm::vec4 rc = r.ReadVec4(in, "rect", {rect.x, rect.y, rect.width, rect.height});
    rect = Rect(rc.x, rc.y, rc.z, rc.w);
    allowHDR = r.Read(in, "allowHDR", allowHDR);
    allowMSAA = r.Read(in, "allowMSAA", allowMSAA);
    depthTextureMode = r.Read(in, "depthTextureMode", depthTextureMode);
}

}  // namespace engine
