/*
 * Ties a scene object, the doll, to a character model that is loaded separately and can be swapped
 * or handed back. Both the async and the sync way of creating one set the model's name and type,
 * load it, and add a navigation agent if asked; from then on the doll's transform is copied onto
 * the model. A doll of type UIShowRt is also drawn by its own camera into a texture shown on an
 * interface image. Release and Die end a doll, and m_Released keeps the destruction that follows
 * from releasing things twice.
 */
#include "actors/DollControl.h"

#include <cmath>

#include "actors/VantaActorCtrl.h"
#include "cinematics/VantaBattleEngine.h"
#include "engine/animation/Animation.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/LayerMask.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/RawImage.h"
#include "foundation/DebugLog.h"
#include "foundation/Util.h"
#include "render/RTCameraCtrl.h"
#include "resources/ResourceManager.h"

namespace qv {

namespace {

// The image material shared by every doll: loaded once per session.
std::shared_ptr<engine::Material>& MatNoAlpha() { return engine::SessionSlot<std::shared_ptr<engine::Material>>(); }

// Reuses a component that is already there, so repeated setup does not stack up agents or
// colliders.
template <class T>
T* GetOrAdd(engine::GameObject* object) {
    T* c = object->GetComponent<T>();
    return c ? c : object->AddComponent<T>();
}

}  // namespace

void DollControl::Awake() {
    // The slot stays empty after a failed load, so the next doll to wake tries again;
    // UpdateRTImage works without the material.
    if (!MatNoAlpha()) {
        MatNoAlpha() = engine::Resources::LoadMaterial("Material/UI_NoAlpha");
        if (!MatNoAlpha()) engine::Debug::LogError("!!!m_MatNoAlpha Error: m_MatNoAlpha not find!!!");
    }
}

// Returns the doll at once, usually before its model is there; ActorCtrl() is null until then.
// Code that needs the model belongs in the callback, which receives the doll.
DollControl* DollControl::CreateDollAsync(const std::string& modelName, int modelScale, const std::string& objName,
                                          engine::Transform* parent, glm::vec3 localPos, glm::vec3 localEuler,
                                          DollTypeEnum dollType, bool useNavAgent, bool bIsUIShow, bool addCapsule,
                                          LoadedAction ModelObjLoadOkAction, bool useRTCamera, int rtWidth,
                                          int rtHeight) {
    engine::GameObject* object = engine::GameObject::Create(objName);
    DollControl* doll = GetOrAdd<DollControl>(object);
    if (useRTCamera) {
        // The camera is keyed by the doll's instance id, and UpdateRTImage and Release find it
        // again by the same key. It becomes the parent only if the caller gave none.
        engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(doll->GetInstanceID());
        if (camera && !parent) parent = camera->transform();
        doll->m_RTWidth = rtWidth;
        doll->m_RTHeight = rtHeight;
    }
    engine::Transform* t = object->transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(localPos);
    t->SetLocalEulerAngles(localEuler);
    // The scale is in percent: 150 becomes 1.5.
    t->SetLocalScale(glm::vec3(static_cast<float>(modelScale) / 100.0f));
    // The transform has to be set by now, because the load request reads its position and yaw as
    // the model's starting place.
    doll->InitDollAsync(modelName, dollType, modelScale, bIsUIShow, std::move(ModelObjLoadOkAction));
    doll->AddAgentAndCapsule(useNavAgent, addCapsule);
    return doll;
}

void DollControl::InitDollAsync(const std::string& modelName, DollTypeEnum dollType, int modelScale, bool bIsUIShow,
                                LoadedAction done) {
    m_DollObj = gameObject();
    ModelName = modelName;
    DollType = dollType;
    ModelScale = modelScale;
    IsUIShow = bIsUIShow;
    // The load may end after the doll was destroyed. The Ref then tests as null and nothing is
    // touched, where a plain this would dangle.
    engine::Ref<DollControl> self(this);
    LoadModelAsync(false, [self, bIsUIShow, done] {
        if (self) self->FinishLoad(true, bIsUIShow, done);
    });
    // Sets the doll's own object only; the model gets its layer in FinishLoad, once it exists.
    if (DollType == DollTypeEnum::UIShowRt)
        gameObject()->SetLayer(engine::LayerMask::NameToLayer("UIRT"));
    else if (bIsUIShow)
        gameObject()->SetLayer(engine::LayerMask::NameToLayer("UI"));
}

void DollControl::AddAgentAndCapsule(bool useNavAgent, bool addCapsule) {
    if (!useNavAgent) return;  // a collider comes only with an agent
    auto* agent = GetOrAdd<engine::NavMeshAgent>(gameObject());
    agent->radius = 0.1f;
    agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    m_NavAgent = agent;
    if (addCapsule) {
        auto* capsule = GetOrAdd<engine::CapsuleCollider>(gameObject());
        capsule->radius = 0.5f;
        capsule->height = 1.7f;
        // Half the height puts the capsule's foot at the doll's origin: 0.85 up for a height of
        // 1.7.
        capsule->center = glm::vec3(0, capsule->height * 0.5f, 0);
    }
}

void DollControl::LoadModelAsync(bool isUpdatePos, std::function<void()> done) {
    // An empty name or type None starts no load, and done is then not called.
    if (ModelName.empty() || DollType == DollTypeEnum::None) return;
    m_LoadEnded = false;
    // The loader takes the heading as sine and cosine, so degrees become radians first; a yaw of
    // 90 gives 1 and 0.
    const float yaw = transform()->localEulerAngles().y * 0.017453292f;
    const glm::vec3 p = transform()->position();
    engine::Ref<DollControl> self(this);
    m_LoadHandle = ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(
        1, 1, p.x, p.y, p.z, std::sin(yaw), std::cos(yaw), ModelName, ModelScale,
        [self, isUpdatePos, done](PoolCtrl* result) {
            if (!self) return;
            self->OnModelLoaded(dynamic_cast<VantaActorCtrl*>(result), isUpdatePos);
            if (done) done();
        });
}

// Runs for a failed load too, with a null actor, so m_LoadEnded means that the load is over and
// not that a model is there.
void DollControl::OnModelLoaded(VantaActorCtrl* actor, bool isUpdatePos) {
    m_LoadHandle = 0;
    m_LoadEnded = true;
    m_ActorCtrl = actor;
    if (actor) {
        m_ModelObj = actor->gameObject();
        m_AniCtrl = actor->gameObject()->GetComponentInChildren<engine::Animation>(true);
    }
    if (isUpdatePos) SyncModelTransform();
}

// Runs the callback whether or not a model arrived, so the callback has to check for one.
void DollControl::FinishLoad(bool interfaceBranch, bool bIsUIShow, const LoadedAction& done) {
    if (m_ModelObj) {
        if (DollType == DollTypeEnum::UIShowRt) {
            // Besides moving the model, this sets the culling mask that UpdateRTImage gives the
            // camera; without it the camera would not be set to draw the model's layer.
            SetLayerID("UIRT");
            // The size is read here, so SetRTWidthAndHeight has to be called before the load ends
            // to have an effect.
            m_RTTexture = std::make_shared<engine::RenderTexture>(m_RTWidth, m_RTHeight, RTCameraCtrl::texture_depth,
                                                                  RTCameraCtrl::texture_format);
            m_RTTexture->antiAliasing = RTCameraCtrl::antiAliasing;
            if (engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(GetInstanceID())) camera->SetActive(true);
        } else if (interfaceBranch && bIsUIShow) {
            SetLayerID("UI");
        }
    }
    if (done) done(this);
}

// Loads the model within the call, so the returned doll already has it unless the load failed. The
// doll's object goes on the "UI" layer in any case, the model only with isUIShow.
DollControl* DollControl::CreateDoll(const std::string& modelName, int modelScale, const std::string& objName,
                                     engine::Transform* parent, DollTypeEnum dollType, bool useNavAgent, bool isUIShow,
                                     bool addCapsule) {
    engine::GameObject* object = engine::GameObject::Create(objName);
    object->transform()->SetParent(parent, false);
    DollControl* doll = GetOrAdd<DollControl>(object);
    doll->m_DollObj = object;
    doll->ModelName = modelName;
    doll->DollType = dollType;
    doll->ModelScale = modelScale;
    doll->IsUIShow = isUIShow;
    doll->LoadModelSync();
    object->SetLayer(engine::LayerMask::NameToLayer("UI"));
    if (doll->m_ModelObj && isUIShow) Util::SetLayer(doll->m_ModelObj.get(), engine::LayerMask::NameToLayer("UI"));
    doll->AddAgentAndCapsule(useNavAgent, addCapsule);
    return doll;
}

void DollControl::LoadModelSync() {
    if (ModelName.empty() || DollType == DollTypeEnum::None) return;
    PoolCtrl* result =
        ResourceManager::LoadPrefabSyncAndCreateActorCtrl(1, 1, 0, 0, 0, 1, 0, ModelName, ModelScale);
    if (auto* actor = dynamic_cast<VantaActorCtrl*>(result)) {
        m_ActorCtrl = actor;
        m_ModelObj = actor->gameObject();
        m_AniCtrl = actor->gameObject()->GetComponentInChildren<engine::Animation>(true);
    }
    m_LoadEnded = true;
    // The model's place comes from the doll here, not from the numbers passed to the loader.
    SyncModelTransform();
}

// Position is copied in world space, but rotation and scale as local values, so those of the
// doll's parent are not carried over. While IsCustomCtrlModel is set the model is left alone, as
// something else moves it.
void DollControl::SyncModelTransform() {
    engine::GameObject* model = m_ModelObj.get();
    if (IsCustomCtrlModel || !model) return;
    engine::Transform* t = transform();
    model->transform()->SetPosition(t->position());
    model->transform()->SetLocalRotation(t->localRotation());
    model->transform()->SetLocalScale(t->localScale());
}

void DollControl::Update() {
    // IsUpdate only switches the following of the model; the texture image is refreshed either
    // way.
    if (IsUpdate) SyncModelTransform();
    UpdateRTImage();
}

// Needs both the image from SetImageRT and the texture from FinishLoad, which can come in either
// order; until both are there it does nothing.
void DollControl::UpdateRTImage() {
    engine::RawImage* image = m_imageRT.get();
    if (!image || !m_RTTexture) return;
    // An image without a texture has not been attached yet, so this block runs once per image and
    // not every frame.
    if (!image->texture()) {
        image->gameObject()->SetActive(true);
        image->SetTexture(m_RTTexture);
        if (MatNoAlpha()) {
            // One instance per image: the mask flag is this doll's, not the last one attached.
            m_ImageMaterial = std::make_shared<engine::Material>(*MatNoAlpha());
            m_ImageMaterial->SetFloat("_EnableMask", m_bEnableMask ? 1.0f : 0.0f);
            image->material = m_ImageMaterial;
            image->SetMaterialDirty();
        }
    }
    // Target and mask are set again on every frame, so a mask changed through SetLayerID shows in
    // the next picture.
    if (engine::Camera* camera = RTCameraCtrl::GetRTCamrea(GetInstanceID())) {
        camera->targetTexture = m_RTTexture;
        camera->cullingMask = m_CullingMask;
        camera->Render();
    }
}

void DollControl::SetLayerID(int layer) {
    m_LayerID = layer;
    // The mask has just this one layer's bit set: layer 5, for example, gives 32.
    m_CullingMask = static_cast<int>(engine::LayerMask::GetMask({engine::LayerMask::LayerToName(layer)}));
    Util::SetLayer(m_ModelObj.get(), layer);
}

void DollControl::SetLayerID(const std::string& layerName) { SetLayerID(engine::LayerMask::NameToLayer(layerName)); }

// Returns the control held, or looks it up on the model if there is none and keeps it for later
// calls. Null without a model.
VantaActorCtrl* DollControl::ActorCtrl() {
    if (!m_ActorCtrl && m_ModelObj) {
        m_ActorCtrl = m_ModelObj->GetComponent<VantaActorCtrl>();
        if (m_ActorCtrl)
            DebugLog::LogFormat("### m_ActorCtrl:{0},ModelObj:{1}", m_ActorCtrl->GetInstanceID(),
                                m_ModelObj->GetInstanceID());
        else
            engine::Debug::LogError("Can't find Component 'VantaActorCtrl'");
    }
    return m_ActorCtrl.get();
}

void DollControl::SetActorCtrl(VantaActorCtrl* ctrl) {
    // Only fills an empty place; a control already held is not replaced.
    if (!m_ActorCtrl) m_ActorCtrl = ctrl;
}

engine::GameObject* DollControl::TextureRTObj() const {
    engine::RawImage* image = m_imageRT.get();
    return image ? image->gameObject() : nullptr;
}

// Keeps the doll's object, parent and agent and loads another model for it; the callback receives
// the same doll.
void DollControl::TryReCreateDoll(const std::string& modelName, int modelScale, LoadedAction ModelObjLoadOkAction) {
    ModelScale = modelScale;
    ModelName = modelName;
    if (m_ModelObj || m_ActorCtrl) DeleteModel();
    engine::Ref<DollControl> self(this);
    LoadModelAsync(false, [self, done = std::move(ModelObjLoadOkAction)] {
        if (self) self->FinishLoad(false, false, done);
    });
}

// Does nothing without an actor control. The doll's references are cleared so that no later call
// reaches a model it has handed back.
void DollControl::DeleteModel() {
    VantaActorCtrl* actor = m_ActorCtrl.get();
    if (!actor) return;
    m_ModelObj = nullptr;
    actor->Release();
    ResourceManager::ReleaseResource(ModelName);
    m_AniCtrl = nullptr;
    m_ActorCtrl = nullptr;
}

void DollControl::DestroyDollObject() {
    if (m_DollObj) engine::Object::Destroy(m_DollObj.get());
    m_DollObj = nullptr;
}

void DollControl::Release() {
    if (m_Released) return;
    bool cancelled = false;
    // A handle other than 0 means a load is still under way; its callback is closed so that no
    // model arrives for a doll that is gone.
    if (m_LoadHandle != 0) {
        ResourceManager::CloseCallBack(m_LoadHandle);
        m_LoadHandle = 0;
        cancelled = true;
    }
    engine::GameObject* model = m_ModelObj.get();
    if (model) {
        const int shadowCaster = engine::LayerMask::NameToLayer("ShadowCaster");
        // Undoes what showing the model in the interface changed before it is handed back: the
        // shadow is switched on again and the layer returns to "Character".
        if (IsUIShow || model->layer() == shadowCaster || DollType == DollTypeEnum::UIShowRt) {
            engine::Transform* shadow = nullptr;
            for (int i = 0; i < model->transform()->childCount(); ++i)
                if (model->transform()->GetChild(i)->gameObject()->name() == "Shadow")
                    shadow = model->transform()->GetChild(i);
            if (shadow && !shadow->gameObject()->activeSelf()) shadow->gameObject()->SetActive(true);
            Util::SetLayer(model, engine::LayerMask::NameToLayer("Character"));
        }
        if (auto* box = model->GetComponentInChildren<engine::BoxCollider>(true))
            if (!box->gameObject()->activeSelf()) box->gameObject()->SetActive(true);
    }
    if (DollType == DollTypeEnum::UIShowRt) {
        // The camera lets go of the texture before the texture is released, so it never points at
        // a released target.
        if (engine::Camera* camera = RTCameraCtrl::GetRTCamrea(GetInstanceID())) camera->targetTexture = nullptr;
        RTCameraCtrl::DeleteRTCameraObj(GetInstanceID());
        if (m_RTTexture) m_RTTexture->Release();
        m_RTTexture.reset();
        if (m_imageRT) m_imageRT->SetTexture(nullptr);
    }
    // Set before the doll's object is destroyed below: its OnDestroy calls Release again, and that
    // second call then returns at once.
    m_Released = true;
    if (m_ActorCtrl) {
        DeleteModel();
    } else if (cancelled) {
        // The cancelled request still counted one use of the model's resource.
        ResourceManager::ReleaseResource(ModelName);
    }
    // Cleared only now, because both branches above give the resource back by this name.
    ModelName.clear();
    DollType = DollTypeEnum::None;
    // Also without a model: a cancelled or failed load leaves nothing to wait for.
    DestroyDollObject();
}

// Hands the model over to its death clip and destroys the doll's object straight away. The actor
// outlives the doll here, so what it needs later is copied into its callback instead of being read
// from the doll.
void DollControl::Die(bool withBox) {
    if (VantaActorCtrl* actor = m_ActorCtrl.get()) {
        // The resource use goes once the actor has handed its model back after the death clip.
        const std::string model = ModelName;
        // The last use clears the pool, destroying the model: not inside the actor's own step.
        actor->OnDeathReleased = [model] {
            engine::Invoker::Schedule(ResourceManager::GetInst(), "ReleaseResource", 0,
                                      [model] { ResourceManager::ReleaseResource(model); });
        };
        if (withBox) {
            // With a box the actor gets no death effect name, and the box effect is played at its
            // position instead.
            actor->Die("");
            const glm::vec3 p = actor->transform()->position();
            VantaBattleEngine::PlayEffectOnPosition("BCommon_Box_Gold", p.x, p.y, p.z, 2);
        } else {
            actor->Die("BCommon_Die_01");
        }
        // The actor now sees to its own end, so the doll drops its references without releasing
        // it.
        m_ActorCtrl = nullptr;
        m_AniCtrl = nullptr;
        m_ModelObj = nullptr;
    }
    // Keeps the OnDestroy that follows from running Release.
    m_Released = true;
    DestroyDollObject();
}

void DollControl::SetModelActive(bool active) {
    if (m_ModelObj) m_ModelObj->SetActive(active);
}

// Yaw is in degrees about the vertical axis. The model is not moved here; it follows in Update if
// IsUpdate is on.
void DollControl::SetBornPos(float x, float y, float z, float yaw) {
    transform()->SetPosition(glm::vec3(x, y, z));
    transform()->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    // The agent keeps a position of its own and would pull the doll back if only the transform
    // were moved, so it is warped along.
    if (m_NavAgent) m_NavAgent->Warp(glm::vec3(x, y, z));
}

// With disableAgent the agent is switched off before the move and stays off. Otherwise it is
// switched on after the move, and before Warp, which needs an enabled agent.
void DollControl::SetPosRot(glm::vec3 position, glm::quat rotation, bool disableAgent) {
    engine::NavMeshAgent* agent = m_NavAgent.get();
    if (agent && disableAgent) agent->SetEnabled(false);
    transform()->SetPosition(position);
    transform()->SetLocalRotation(rotation);
    SyncModelTransform();
    if (agent && !disableAgent) {
        agent->SetEnabled(true);
        agent->Warp(position);
    }
}

// Position is in world space, rotation and scale are local. The model is moved in the same call,
// without waiting for Update.
void DollControl::SetPosRotScale(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    transform()->SetPosition(position);
    transform()->SetLocalRotation(rotation);
    transform()->SetLocalScale(scale);
    SyncModelTransform();
    if (m_NavAgent) m_NavAgent->Warp(position);
}

void DollControl::SetRot(glm::vec3 euler) {
    transform()->SetLocalEulerAngles(euler);
    SyncModelTransform();
}

void DollControl::SetPosOffset(glm::vec3 offset) { transform()->SetPosition(transform()->position() + offset); }

// Hands control of the model's pose over or takes it back. With syncBack the two poses are matched
// at the switch: the model starts from the doll's, and on return the doll takes over the model's,
// so the next sync does not make it jump.
void DollControl::SetCustomCtrlModel(bool isCustom, bool syncBack) {
    IsCustomCtrlModel = isCustom;
    engine::GameObject* model = m_ModelObj.get();
    if (!syncBack || !model) return;
    if (isCustom) {
        model->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    } else {
        transform()->SetPositionAndRotation(model->transform()->position(), model->transform()->rotation());
        if (m_NavAgent) m_NavAgent->Warp(model->transform()->position());
    }
}

// The mask flag is stored even for a null image, but it is read only when an image is attached;
// changing it later does not alter a material already made.
void DollControl::SetImageRT(engine::RawImage* image, bool enableMask) {
    m_bEnableMask = enableMask;
    if (!image) return;
    m_imageRT = image;
    // Hidden until UpdateRTImage has a texture to show on it, so no blank image appears while the
    // model loads.
    image->gameObject()->SetActive(false);
}

void DollControl::SetRTWidthAndHeight(int width, int height) {
    m_RTWidth = width;
    m_RTHeight = height;
}

// Covers a doll whose object is destroyed without Release or Die; after either of them m_Released
// ends the call at once.
void DollControl::OnDestroy() {
    if (enabled()) Release();
}

}  // namespace qv
