/*
 * Collects the renderers of registered objects and, in each late-frame pass, fits an orthographic
 * camera around them and copies its frustum to the projector. Registering the first caster or
 * changing a texture setting only sets a dirty flag; the next LateUpdate with casters builds the
 * texture and switches camera and projector on. Clearing the casters releases the texture and
 * switches both off again. The static entry points all work on one instance cached in a session
 * slot.
 */
#include "render/ShadowProjector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SystemInfo.h"
#include "foundation/Util.h"
#include "render/RenderLinks.h"

namespace qv {

// Scratch space that each SetLightCamera call overwrites; nothing is kept in it between fits.
std::array<glm::vec3, 8> ShadowUtils::s_Corners{};

namespace {

// Emptying the slot makes the next GetInstance search the scene again.
struct InstanceSlot {
    engine::Ref<ShadowProjector> instance;
    void reset() { instance = nullptr; }
};

engine::Ref<ShadowProjector>& Cached() { return engine::SessionSlot<InstanceSlot>().instance; }

// A hook set in RenderLinks replaces the engine's search completely: if it finds nothing, there is
// no second try through GameObject::Find.
engine::GameObject* FindSceneObject(const std::string& name) {
    if (auto& find = RenderLinks::Get().findSceneObject) return find(name);
    return engine::GameObject::Find(name);
}

// Lets through only numbers that are enumerators, so the cast cannot produce an unnamed value. A
// width of 300 logs a warning and returns the fallback, for which the callers pass the current
// size.
TextureWidthEnum ToWidthEnum(int value, TextureWidthEnum fallback) {
    for (int allowed : {16, 32, 64, 128, 256, 512}) {
        if (value == allowed) return static_cast<TextureWidthEnum>(value);
    }
    engine::Debug::LogWarning("[ShadowProjector] texture size " + std::to_string(value) + " is not one of 16..512");
    return fallback;
}

}  // namespace

// The camera's rotation is an input: it must already match the light, because the corners are
// measured along the camera's own axes.
void ShadowUtils::SetLightCamera(const engine::Bounds& bounds, engine::Camera* camera) {
    if (!camera) return;
    engine::Transform* t = camera->transform();
    t->SetPosition(bounds.center);
    const glm::vec3 lo = bounds.min(), hi = bounds.max();
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the low or high side per axis: 0 is the lowest corner, and 5
        // (binary 101) takes hi.x, lo.y, hi.z.
        s_Corners[i] = glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    }
    float maxX = -FLT_MAX, maxY = -FLT_MAX, farZ = -FLT_MAX, nearZ = FLT_MAX;
    for (const glm::vec3& corner : s_Corners) {
        const glm::vec3 local = t->InverseTransformPoint(corner);
        // The camera sits at the box's centre at this point, so the largest absolute x and y are
        // the half-width and half-height to cover.
        maxX = std::max(maxX, std::abs(local.x));
        maxY = std::max(maxY, std::abs(local.y));
        farZ = std::max(farZ, local.z);
        nearZ = std::min(nearZ, local.z);
    }
    if (nearZ < 0) {
        // Moving back along the view axis leaves x and y as measured and shifts only the depths.
        // With depths from -3 to 3 the camera backs off by 3 and farZ becomes 3 - (-3) = 6, which
        // puts the nearest corner on the near plane at 0.
        t->SetPosition(t->position() - t->forward() * std::abs(nearZ));
        farZ -= nearZ;
    }
    camera->orthographic = true;
    // A flat box seen edge-on has no height: keep a square frustum rather than divide by zero.
    camera->SetAspect(maxY > 0 ? maxX / maxY : 1.0f);
    // The aspect was taken before the margin, so the width grows in proportion. With maxX 4 and
    // maxY 2 the aspect is 2, the half-height 4 and the half-width 8.
    camera->orthographicSize = maxY + 2.0f;
    camera->nearClipPlane = 0;
    // A box with no depth would put the far plane on the near plane at 0; 0.1 keeps some depth
    // between them.
    camera->farClipPlane = std::abs(farZ) == 0 ? 0.1f : std::abs(farZ);
}

ShadowProjector* ShadowProjector::GetInstance(bool refresh) {
    engine::Ref<ShadowProjector>& cached = Cached();
    if (!cached || refresh) {
        if (engine::GameObject* object = FindSceneObject(kObjectName)) {
            if (auto* component = object->GetComponent<ShadowProjector>()) cached = component;
        }
    }
    return cached.get();
}

bool ShadowProjector::AddShadowCasterList(engine::GameObject* root, bool hideShadowObject, bool refresh) {
    if (!root) {
        engine::Debug::LogWarning("[ShadowProjector] AddShadowCasterList without a root");
        return false;
    }
    ShadowProjector* instance = GetInstance(refresh);
    if (!instance) return false;
    if (!instance->SetShadowCasterList(root, hideShadowObject)) return false;
    auto& list = instance->m_ShadowProjectorList;
    // The instance enters itself in its own list, which is what RemoveAllShadowCasterList walks to
    // find the projectors to clear.
    if (std::find(list.begin(), list.end(), instance) == list.end()) list.emplace_back(instance);
    return true;
}

void ShadowProjector::RemoveAllShadowCasterList() {
    // Tested before GetInstance, which would search the scene on an empty cache; clearing when
    // nothing was cached stays free of a lookup.
    if (!Cached()) return;
    ShadowProjector* instance = GetInstance(false);
    if (!instance) return;
    // Copied: a projector of the list may be this one, whose list is cleared below.
    auto projectors = instance->m_ShadowProjectorList;
    for (auto& projector : projectors) {
        if (projector) projector->RemoveShadowCasterList();
    }
    instance->m_ShadowProjectorList.clear();
    // RemoveShadowCasterList does not touch the hidden objects, so they are shown again here.
    for (auto& shadow : instance->m_ShadowObjList) {
        if (shadow) shadow->SetActive(true);
    }
    instance->m_ShadowObjList.clear();
}

void ShadowProjector::SetLightObject(engine::GameObject* light) {
    // The refresh makes the light go to the projector found in the scene now, not to one cached
    // earlier, as long as the lookup succeeds.
    if (ShadowProjector* instance = GetInstance(true)) instance->_SetLightObject(light);
}

bool ShadowProjector::SetShadowCasterList(engine::GameObject* root, bool hideShadowObject) {
    if (!root) return false;
    // Looked up before anything changes, so a failure leaves layers, lists and the "Shadow" object
    // as they were.
    const int casterLayer = engine::LayerMask::NameToLayer(m_CasterLayerName);
    if (casterLayer < 0) {
        engine::Debug::LogError("[ShadowProjector] no layer named \"" + m_CasterLayerName + "\"");
        return false;
    }
    // The roots are remembered so that RemoveShadowCasterList can move them off the caster layer
    // later.
    if (std::find(m_CasterRoots.begin(), m_CasterRoots.end(), root) == m_CasterRoots.end())
        m_CasterRoots.emplace_back(root);
    // The shadow camera's culling mask holds only the caster layer, so an object left on another
    // layer would cast nothing.
    Util::SetLayer(root, casterLayer);
    if (hideShadowObject) {
        if (engine::Transform* shadow = root->transform()->Find("Shadow")) {
            engine::GameObject* object = shadow->gameObject();
            if (std::find(m_ShadowObjList.begin(), m_ShadowObjList.end(), object) == m_ShadowObjList.end())
                m_ShadowObjList.emplace_back(object);
            // Hidden first, so the blob shadow's renderer is not collected as a caster below.
            object->SetActive(false);
        }
    }
    if (root->layer() != casterLayer) return true;
    // Inactive objects are passed over, so a part that is activated later counts towards the
    // bounds only once the root is registered again.
    for (engine::Renderer* renderer : root->GetComponentsInChildren<engine::Renderer>(false)) {
        if (std::find(m_shadowCasterList.begin(), m_shadowCasterList.end(), renderer) != m_shadowCasterList.end())
            continue;
        m_shadowCasterList.emplace_back(renderer);
        // Only going from no casters to one needs a texture. Later casters share it and merely
        // widen the bounds in LateUpdate.
        if (m_shadowCasterList.size() == 1) m_TextureDirty = true;
    }
    return true;
}

// Drops this projector's casters, texture and roots. Objects hidden by hideShadowObject stay
// hidden; RemoveAllShadowCasterList brings them back.
void ShadowProjector::RemoveShadowCasterList() {
    m_shadowCasterList.clear();
    if (m_ShadowTexture) {
        if (engine::Camera* camera = m_ShadowCamera.get()) {
            // The camera gives up the texture before DestroyTexture releases it. Camera and
            // projector then stay off until CreateShadowTexture enables them.
            camera->targetTexture.reset();
            camera->SetEnabled(false);
            if (engine::Projector* projector = m_Projector.get()) projector->SetEnabled(false);
        }
        DestroyTexture();
    }
    const int characterLayer = engine::LayerMask::NameToLayer("Character");
    for (auto& root : m_CasterRoots) {
        if (root && characterLayer >= 0) Util::SetLayer(root.get(), characterLayer);
    }
    m_CasterRoots.clear();
}

void ShadowProjector::_SetLightObject(engine::GameObject* light) {
    m_LightObject = light;
    // The rotation is copied once, not followed: if the light turns later, this has to be called
    // again.
    if (light) transform()->SetRotation(light->transform()->rotation());
}

void ShadowProjector::SetTextureWidth(int width) {
    // A size that is not allowed comes back as the current one, so the next test ends the call
    // without a rebuild.
    TextureWidthEnum value = ToWidthEnum(width, m_TextureWidth);
    if (value == m_TextureWidth) return;
    m_TextureWidth = value;
    m_TextureDirty = true;
}

void ShadowProjector::SetTextureHeight(int height) {
    TextureWidthEnum value = ToWidthEnum(height, m_TextureHeight);
    if (value == m_TextureHeight) return;
    m_TextureHeight = value;
    m_TextureDirty = true;
}

void ShadowProjector::SetShadowFactor(float factor) {
    if (factor == m_ShadowFactor) return;
    m_ShadowFactor = factor;
    // The factor reaches the material only inside CreateShadowTexture, so a change has to go
    // through a rebuild to be seen.
    m_TextureDirty = true;
}

void ShadowProjector::SetBulerWidth(float width) {
    if (width == m_BulerWidth) return;
    m_BulerWidth = width;
    m_TextureDirty = true;
}

void ShadowProjector::Start() {
    m_Projector = gameObject()->GetComponent<engine::Projector>();
    if (!m_ShadowCamera) {
        auto* camera = gameObject()->AddComponent<engine::Camera>();
        m_ShadowCamera = camera;
        camera->orthographic = true;
        const int casterLayer = engine::LayerMask::NameToLayer(m_CasterLayerName);
        // An unknown caster layer gives an empty mask, so the camera draws nothing.
        camera->cullingMask = casterLayer >= 0 ? static_cast<int>(engine::LayerMask::Bit(casterLayer)) : 0;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // Texels that no caster covers stay at zero in every channel.
        camera->backgroundColor = engine::Color(0, 0, 0, 0);
        camera->SetReplacementShader(shadowReplaceShader, "RenderType");
        // Off until there is a texture to draw into; CreateShadowTexture enables it.
        camera->SetEnabled(false);
        camera->orthographicSize = 1;
        camera->nearClipPlane = 0;
        camera->farClipPlane = 0.1f;
        camera->allowHDR = false;
        camera->allowMSAA = false;
        if (engine::Projector* projector = m_Projector.get()) {
            projector->SetEnabled(false);
            const int receive = engine::LayerMask::NameToLayer("ShadowReceive");
            // The mask names the layers to leave out, so every bit except the receiving layer's is
            // set. If that layer is unknown, all layers are ignored and no shadow lands anywhere.
            projector->ignoreLayers =
                static_cast<int>(receive >= 0 ? ~engine::LayerMask::Bit(receive) : engine::LayerMask::kAllLayers);
        }
    }
    // With no light assigned, the first child of the same parent that bears kLightName is used;
    // with none found, the object keeps its own rotation.
    if (!m_LightObject) {
        if (engine::Transform* parent = transform()->parent()) {
            for (int i = 0; i < parent->childCount(); ++i) {
                engine::GameObject* sibling = parent->GetChild(i)->gameObject();
                if (sibling->name() == kLightName) {
                    m_LightObject = sibling;
                    break;
                }
            }
        }
    }
    if (engine::GameObject* light = m_LightObject.get()) transform()->SetRotation(light->transform()->rotation());
}

// Both early returns leave m_TextureDirty set, so LateUpdate tries again on its next pass with
// casters.
void ShadowProjector::CreateShadowTexture() {
    engine::Projector* projector = m_Projector.get();
    engine::Camera* camera = m_ShadowCamera.get();
    if (!projector || !camera) return;
    if (m_ShadowTexture) {
        camera->targetTexture.reset();
        DestroyTexture();
    }
    // The 16-bit format halves the memory: 256 x 256 texels take 128 KB instead of 256 KB.
    const auto format = engine::SystemInfo::isOpenGLES3() ? engine::RenderTextureFormat::ARGB4444
                                                           : engine::RenderTextureFormat::ARGB32;
    auto texture = std::make_shared<engine::RenderTexture>(TextureWidth(), TextureHeight(), 0, format,
                                                           engine::RenderTextureReadWrite::Linear, "ShadowTexture");
    texture->antiAliasing = 1;
    texture->useMipMap = false;
    texture->filterMode = engine::FilterMode::Bilinear;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    if (!texture->Create()) return;
    m_ShadowTexture = texture;
    ++m_TextureBuilds;
    if (projector->material) {
        projector->material->SetRenderTexture("_ShadowTex", texture);
        projector->material->SetFloat("_bulerWidth", m_BulerWidth);
        projector->material->SetFloat("_shadowfactor", m_ShadowFactor);
    }
    camera->targetTexture = texture;
    camera->Render();
    camera->SetEnabled(true);
    projector->SetEnabled(true);
    m_TextureDirty = false;
}

void ShadowProjector::DestroyTexture() {
    if (!m_ShadowTexture) return;
    // The material's slot is emptied only while it still holds this texture; one that was put
    // there by other code stays.
    if (engine::Projector* projector = m_Projector.get(); projector && projector->material &&
                                                           projector->material->GetRenderTexture("_ShadowTex") ==
                                                               m_ShadowTexture)
        projector->material->SetRenderTexture("_ShadowTex", nullptr);
    m_ShadowTexture->Release();
    m_ShadowTexture.reset();
}

void ShadowProjector::LateUpdate() {
    engine::Camera* camera = m_ShadowCamera.get();
    // With no casters a pending rebuild simply waits, so settings can change without a texture
    // being made.
    if (!camera || !camera->gameObject()->activeInHierarchy() || m_shadowCasterList.empty()) return;
    if (m_TextureDirty) CreateShadowTexture();
    bool any = false;
    engine::Bounds bounds;
    for (auto& renderer : m_shadowCasterList) {
        if (!renderer) continue;
        // The first live renderer starts the box, so the default-constructed one never takes part
        // in the union.
        if (!any) {
            bounds = renderer->bounds();
            any = true;
        } else {
            bounds.Encapsulate(renderer->bounds());
        }
    }
    if (!any) return;
    bounds.extents += glm::vec3(boundsOffset);
    ShadowUtils::SetLightCamera(bounds, camera);
    // Has to follow the fit: the projector must use the very frustum the texture is drawn with, or
    // the shadow would land shifted or scaled.
    if (engine::Projector* projector = m_Projector.get()) {
        projector->aspectRatio = camera->aspect();
        projector->orthographic = true;
        projector->orthographicSize = camera->orthographicSize;
        projector->nearClipPlane = camera->nearClipPlane;
        projector->farClipPlane = camera->farClipPlane;
    }
}

void ShadowProjector::OnDestroy() {
    DestroyTexture();
    // Only its own entry is cleared, so destroying an old projector does not drop a newer one from
    // the cache.
    if (Cached() == this) Cached() = nullptr;
}

void ShadowProjector::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    if (m_LightObject) out["m_LightObject"] = w.WriteRef(m_LightObject.get());
    // The shader is stored by name, and Deserialize finds it again through Shader::Find.
    if (shadowReplaceShader) out["shadowReplaceShader"] = shadowReplaceShader->name();
    out["m_TextureWidth"] = TextureWidth();
    out["m_TextureHeight"] = TextureHeight();
    out["m_ShadowFactor"] = m_ShadowFactor;
    out["boundsOffset"] = boundsOffset;
}

// Each current value serves as the default, so a missing key changes nothing. Sizes pass through
// ToWidthEnum, so a number outside the allowed set is logged and the present size stays.
void ShadowProjector::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (auto* light = r.ReadRef<engine::GameObject>(in, "m_LightObject")) m_LightObject = light;
    if (std::string shader = r.Read(in, "shadowReplaceShader", std::string()); !shader.empty())
        shadowReplaceShader = engine::Shader::Find(shader);
    m_TextureWidth = ToWidthEnum(r.Read(in, "m_TextureWidth", TextureWidth()), m_TextureWidth);
    m_TextureHeight = ToWidthEnum(r.Read(in, "m_TextureHeight", TextureHeight()), m_TextureHeight);
    m_ShadowFactor = r.Read(in, "m_ShadowFactor", m_ShadowFactor);
    boundsOffset = r.Read(in, "boundsOffset", boundsOffset);
}

}  // namespace qv
