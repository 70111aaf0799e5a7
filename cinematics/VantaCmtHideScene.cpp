/*
 * Blacks out the battle scene in two phases driven by one elapsed clock: a fade of the plane's
 * tint, then a single pass that deactivates scene roots. Init finds the plane and zeroes the
 * clock, Play arms the effect, and Update feeds frame time to Step. The list of hidden roots is
 * what HideSceneOff uses to undo the pass, so Stop and a pause share that path.
 */
#include "cinematics/VantaCmtHideScene.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "render/CameraModule.h"

namespace qv {
namespace {

// Scratch space for the active scene's roots, shared by every command within one call.
std::vector<engine::GameObject*>& SceneRoots() {
    static std::vector<engine::GameObject*> roots;
    return roots;
}

}  // namespace

void VantaCmtHideScene::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Start = reader.Read<float>(in, "Start", Start);
    End = reader.Read<float>(in, "End", End);
    FadeTime = reader.Read(in, "FadeTime", FadeTime);
}

void VantaCmtHideScene::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    m_Elapsed = 0;
    // Cleared first so that a failed lookup leaves no renderer from an earlier Init; SetBlackAlpha
    // then does nothing, while the roots are still hidden.
    m_Renderer = nullptr;
    CameraModule* module = CameraModule::FromGameManager();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    engine::Transform* plane = camera ? camera->transform()->Find(kPlanePath) : nullptr;
    auto* renderer = plane ? plane->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        engine::Debug::LogError("VantaCmtHideScene can't find Plane001.");
        return;
    }
    m_Renderer = renderer;
    m_Block = engine::MaterialPropertyBlock();
    renderer->GetPropertyBlock(m_Block);
}

void VantaCmtHideScene::SetBlackAlpha(float alpha) {
    engine::MeshRenderer* renderer = m_Renderer.get();
    if (!renderer) return;
    const glm::vec4 tint = m_Block.GetVector("_TintColor");
    m_Block.SetVector("_TintColor", glm::vec4(tint.x, tint.y, tint.z, alpha));
    renderer->SetPropertyBlock(m_Block);
}

void VantaCmtHideScene::HideSceneOn() {
    // Forgets the list without reactivating anything, so roots hidden earlier must already have
    // been given back by HideSceneOff.
    m_SceneHidden = false;
    m_HiddenObjects.clear();
    if (CameraModule* module = CameraModule::FromGameManager()) module->ShowBlackCamera(true);
    SetBlackAlpha(0);
}

void VantaCmtHideScene::HideSceneOff() {
    if (CameraModule* module = CameraModule::FromGameManager()) module->ShowBlackCamera(false);
    for (auto it = m_HiddenObjects.rbegin(); it != m_HiddenObjects.rend(); ++it) {
        // A root destroyed while hidden reads as null here and is passed over.
        if (engine::GameObject* object = it->get()) object->SetActive(true);
    }
    m_HiddenObjects.clear();
    SetBlackAlpha(0);
}

void VantaCmtHideScene::Play() {
    VantaCmtBase::Play();
    HideSceneOn();
}

void VantaCmtHideScene::Step(float dt) {
    const float e = m_Elapsed;
    if (FadeTime > 0 && e < FadeTime) {
        SetBlackAlpha(std::clamp(e / FadeTime, 0.0f, 1.0f));
    } else if (!m_SceneHidden) {
        m_SceneHidden = true;
        std::vector<engine::GameObject*>& roots = SceneRoots();
        roots = engine::SceneManager::GetActiveScene().GetRootGameObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            engine::GameObject* root = *it;
            // Roots already inactive stay out of the list, or the restore would switch them on.
            if (root->hideFlags == kHideAndDontSave || !root->activeSelf()) continue;
            root->SetActive(false);
            m_HiddenObjects.emplace_back(root);
        }
        roots.clear();
    }
    m_Elapsed += dt;
}

void VantaCmtHideScene::Update() {
    if (Playing && !Paused) Step(engine::Time::deltaTime);
}

void VantaCmtHideScene::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    HideSceneOff();
}

void VantaCmtHideScene::OnPause(bool pause) {
    // A repeated resume would otherwise clear the list and leave its roots inactive.
    if (pause == Paused) return;
    Paused = pause;
    if (pause)
        HideSceneOff();
    else
        HideSceneOn();
}

}  // namespace qv
