/*
 * Draws height and distance fog over a camera's picture and holds small components for fading,
 * ambient light and lightmap data. UnderWaterFog sends the camera's frustum and the fog settings
 * to a material in OnRenderImage and draws one quad with it. FogControl, on the same object,
 * raises fogColor.a while the camera is at or below the fog's height, lowers it above, and turns
 * the fog component off once it has faded. EnvLightingUpdater writes the global ambient light on
 * each Update, and SerializedLightmapSetting saves and loads lightmap lists and object references.
 */
#include "render/UnderWaterFog.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SystemInfo.h"

namespace qv {
namespace {

// The clamp on t matters because FogControl passes twice its fade factor, which can exceed 1:
// Lerp(0.5, 0, 1.4) gives 0, not -0.2.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

template <class T>
void WriteAssets(nlohmann::json& out, const char* key, const std::vector<std::shared_ptr<T>>& list,
                 engine::SerializeWriter& w) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& t : list) a.push_back(w.WriteAsset(t));
    out[key] = std::move(a);
}

template <class T>
void ReadAssets(const nlohmann::json& in, const char* key, std::vector<std::shared_ptr<T>>& list,
                engine::SerializeReader& r) {
    // A missing key or a value that is not an array leaves the list as it was. An entry of another
    // type becomes null but keeps its place, so the indexes still match the saved list.
    auto it = in.find(key);
    if (it == in.end() || !it->is_array()) return;
    list.clear();
    for (const auto& v : *it) list.push_back(std::dynamic_pointer_cast<T>(r.ReadAsset(v)));
}

}  // namespace

void UnderWaterFog::OnEnable() { CheckResources(); }

// OnRenderImage calls this again for each picture, so the shader and material are made only while
// they are missing. The depth flag is added with |= to keep whatever other flags the camera has.
bool UnderWaterFog::CheckResources() {
    if (!fogShader) fogShader = engine::Shader::Find(kShaderName);
    if (!m_FogMaterial) {
        m_FogMaterial = fogShader ? std::make_shared<engine::Material>(fogShader)
                                  : std::make_shared<engine::Material>(kShaderName, kShaderName);
    }
    if (!engine::SystemInfo::supportsImageEffects || !engine::SystemInfo::supportsRenderTextures ||
        !engine::SystemInfo::SupportsRenderTextureFormat(engine::RenderTextureFormat::Depth))
        return false;
    if (auto* camera = gameObject()->GetComponent<engine::Camera>())
        camera->depthTextureMode |= engine::DepthTextureMode::Depth;
    return true;
}

// Returns the rays from the camera to the far-plane corners, one per row, clockwise from top left.
// With near 1, far 100, a 90 degree view and aspect 1, the first near corner is (-1, 1, 1) in
// camera axes, its length 1.732, the scale 173.2 and the row (-100, 100, 100). A near plane of 0
// gives a matrix of zeros.
glm::mat4 UnderWaterFog::FrustumCorners(const engine::Camera& camera) {
    const float n = camera.nearClipPlane, f = camera.farClipPlane, a = camera.aspect();
    engine::Transform* t = camera.transform();
    const float h = std::tan(camera.fieldOfView * 0.5f * 0.017453292f);
    const glm::vec3 toRight = t->right() * n * h * a;
    const glm::vec3 toTop = t->up() * n * h;
    const glm::vec3 ahead = t->forward() * n;
    glm::vec3 corners[4] = {ahead - toRight + toTop, ahead + toRight + toTop, ahead + toRight - toTop,
                            ahead - toRight - toTop};
    const float scale = n != 0 ? glm::length(corners[0]) * f / n : 0.0f;
    glm::mat4 m(0.0f);
    for (int row = 0; row < 4; ++row) {
        const glm::vec3 c = glm::length(corners[row]) > 0 ? glm::normalize(corners[row]) * scale : glm::vec3(0);
        // glm is column-major: element [column][row].
        m[0][row] = c.x;
        m[1][row] = c.y;
        m[2][row] = c.z;
        m[3][row] = 0;
    }
    return m;
}

void UnderWaterFog::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                  const std::shared_ptr<engine::RenderTexture>& destination) {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    if (!CheckResources() || !camera) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    engine::Material& material = *m_FogMaterial;
    const glm::vec3 position = camera->transform()->position();
    const float above = position.y - height;
    material.SetColor("_Color", fogColor);
    material.SetMatrix("_FrustumCornersWS", FrustumCorners(*camera));
    material.SetVector("_CameraWS", glm::vec4(position, 0));
    // With height 10, a camera at y 4 sends above = -6 and a flag of 1; at y 12 it sends 2 and 0.
    // Exactly at the height counts as under.
    material.SetVector("_HeightParams", glm::vec4(height, above, above <= 0 ? 1.0f : 0.0f, heightDensity * 0.5f));
    material.SetVector("_DistanceParams", glm::vec4(-std::max(startDistance, 0.0f), 1, 0, 0));
    const auto mode = engine::RenderSettings::fogMode;
    float k = 0, end = 0;
    if (mode == engine::FogMode::Linear) {
        end = engine::RenderSettings::fogEndDistance;
        const float d = end - engine::RenderSettings::fogStartDistance;
        // Fog from 20 to 120 gives k = 0.01, so the last two parameters are -0.01 and 1.2, and
        // distance * -0.01 + 1.2 falls from 1 at 20 to 0 at 120. Nearly equal distances give k = 0
        // rather than a huge or infinite value.
        k = std::abs(d) > 0.0001f ? 1.0f / d : 0.0f;
    }
    material.SetVector("_SceneFogParams", glm::vec4(heightDensity * 1.2011224f, heightDensity * 1.442695f, -k, end * k));
    material.SetVector("_SceneFogMode", glm::vec4(static_cast<float>(mode), 0, 0, 0));
    FrustumCornersBlit(source, destination, material, 0);
}

void UnderWaterFog::FrustumCornersBlit(const std::shared_ptr<engine::RenderTexture>& source,
                                       const std::shared_ptr<engine::RenderTexture>& destination,
                                       engine::Material& material, int pass) {
    engine::RenderTexture::SetActive(destination);
    material.SetRenderTexture("_MainTex", source);
    engine::GL::PushMatrix();
    engine::GL::LoadOrtho();
    engine::GL::SetPass(material, pass);
    engine::GL::Begin(engine::GL::QUADS);
    // Each vertex's z names the row of its frustum corner.
    engine::GL::TexCoord2(0, 0);
    // The numbers must match the rows of FrustumCorners: the vertex at (0, 0) is bottom left and
    // carries 3, the row built from ahead - toRight - toTop.
    engine::GL::Vertex3(0, 0, 3);
    engine::GL::TexCoord2(1, 0);
    engine::GL::Vertex3(1, 0, 2);
    engine::GL::TexCoord2(1, 1);
    engine::GL::Vertex3(1, 1, 1);
    engine::GL::TexCoord2(0, 1);
    engine::GL::Vertex3(0, 1, 0);
    engine::GL::End();
    engine::GL::PopMatrix();
    // Headless the shader does not run: the quad shows the frame as the camera drew it.
    const engine::PixelBuffer* from = source ? source->pixelBuffer() : nullptr;
    engine::PixelBuffer* to = destination ? destination->pixelBuffer() : &engine::FrameBuffer::Screen();
    if (from && to && from != to) from->CopyScaledTo(*to);
    engine::RenderTexture::SetActive(nullptr);
}

void UnderWaterFog::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["fogColor"] = w.Vec(fogColor);
    out["height"] = height;
    out["heightDensity"] = heightDensity;
    out["startDistance"] = startDistance;
    if (fogShader) out["fogShader"] = fogShader->name();
}

void UnderWaterFog::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    fogColor = r.ReadVec4(in, "fogColor", fogColor);
    height = r.Read(in, "height", height);
    heightDensity = r.Read(in, "heightDensity", heightDensity);
    startDistance = r.Read(in, "startDistance", startDistance);
    // The shader is saved by name. A missing or empty name keeps the present one, as the reads
    // above fall back to their present values.
    if (std::string name = r.Read(in, "fogShader", std::string()); !name.empty()) fogShader = engine::Shader::Find(name);
}

void FogControl::Take() {
    if (!m_Camera) m_Camera = gameObject()->GetComponent<engine::Camera>();
    if (!m_Fog) m_Fog = gameObject()->GetComponent<UnderWaterFog>();
    engine::Camera* camera = m_Camera.get();
    UnderWaterFog* fog = m_Fog.get();
    if (camera && fog && camera->transform()->position().y >= fog->height) fog->fogColor.a = 0;
}

void FogControl::OnEnable() { Take(); }
void FogControl::Start() { Take(); }

void FogControl::Update() {
    engine::Camera* camera = m_Camera.get();
    UnderWaterFog* fog = m_Fog.get();
    // The factor gains deltaTime / FadeSpeed per frame, up to FadeSpeed. At a factor of 0.5, alpha
    // under water runs 0, 0.5, 0.75, 0.875; above, 2 * 0.5 = 1 clears it in one frame. A FadeSpeed
    // of 0 holds the factor at 0, so alpha stays put.
    m_FadeFactor = std::clamp(m_FadeFactor + (FadeSpeed != 0 ? engine::Time::deltaTime / FadeSpeed : 0.0f), 0.0f,
                              FadeSpeed);
    if (!camera || !fog) return;
    if (camera->transform()->position().y <= fog->height) {
        if (!fog->enabled()) fog->SetEnabled(true);
        fog->fogColor.a = Lerp(fog->fogColor.a, 1.0f, m_FadeFactor);
    } else {
        fog->fogColor.a = Lerp(fog->fogColor.a, 0.0f, 2.0f * m_FadeFactor);
        // With t below 1 each step only shortens the distance to 0, so a small limit ends the
        // fade.
        if (fog->fogColor.a <= 0.01f) fog->SetEnabled(false);
    }
}

void FogControl::Serialize(nlohmann::json& out, engine::SerializeWriter&) const { out["FadeSpeed"] = FadeSpeed; }
void FogControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    FadeSpeed = r.Read(in, "FadeSpeed", FadeSpeed);
}

// Must run before Update overwrites the ambient light. The setting is global, so without the
// restore in OnDisable the colour would outlast this component.
void EnvLightingUpdater::OnEnable() { m_SavedAmbient = engine::RenderSettings::ambientLight; }
void EnvLightingUpdater::Update() { engine::RenderSettings::ambientLight = AmbientColor; }
void EnvLightingUpdater::OnDisable() {
    if (ResetWhenDisable) engine::RenderSettings::ambientLight = m_SavedAmbient;
}

void EnvLightingUpdater::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["AmbientColor"] = w.Vec(AmbientColor);
    out["ResetWhenDisable"] = ResetWhenDisable;
}
void EnvLightingUpdater::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    AmbientColor = r.ReadVec4(in, "AmbientColor", AmbientColor);
    ResetWhenDisable = r.Read(in, "ResetWhenDisable", ResetWhenDisable);
}

void SerializedLightmapSetting::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    WriteAssets(out, "lightmapFar", lightmapFar, w);
    WriteAssets(out, "lightmapNear", lightmapNear, w);
    out["mode"] = mode;
    nlohmann::json objs = nlohmann::json::array();
    for (const auto& o : m_ModifyObjs) objs.push_back(w.WriteRef(o.get()));
    out["m_ModifyObjs"] = std::move(objs);
}

void SerializedLightmapSetting::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    ReadAssets(in, "lightmapFar", lightmapFar, r);
    ReadAssets(in, "lightmapNear", lightmapNear, r);
    mode = r.Read(in, "mode", mode);
    if (auto it = in.find("m_ModifyObjs"); it != in.end() && it->is_array()) {
        // Replaced only when the key holds an array; the references keep the saved order.
        m_ModifyObjs.clear();
        for (const auto& v : *it) m_ModifyObjs.emplace_back(r.ReadRef<engine::GameObject>(v));
    }
}

}  // namespace qv
