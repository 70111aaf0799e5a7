// The town controller's frame: the live instance, the scene-object registry, the queries, the
// show states, the hologram material, the random navigation point, the script functions and the
// teardown.
#include "scenes/controllers/GameTownSceneControl.h"

#include <algorithm>

#include "actors/movement/PlayerMoveController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Material.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/lua/LuaClass.h"
#include "engine/nav/NavMesh.h"
#include "engine/runtime/Runtime.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/RenderLinks.h"
#include "resources/PoolCtrl.h"
#include "scenes/controllers/SceneEffectLinks.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {

engine::Ref<GameTownSceneControl>& Inst() {
    static engine::Ref<GameTownSceneControl> inst;
    return inst;
}

// Indexed by the enum's value, so the order here and in SceneObjEnum must match. Each entry is
// also the node's name in the scene: change one and RegisterSceneObjects no longer finds that
// node.
constexpr const char* kSceneObjNames[] = {
    "None",          "PF_Born",        "PF_Start",        "PF_Home",          "PF_Arena",      "PF_RankList",
    "PF_BossDoor",   "PF_Island",      "PF_Statue",       "PF_EndlessCity",   "PF_AirShip",    "PF_SpecialAmuse",
    "PF_Institute",  "PF_Businessman", "PF_AwakeWay",     "AF_Arena",         "AF_RankList",   "AF_BossDoor",
    "AF_Island",     "AF_EndlessCity", "AF_AirShip",      "Npc_1",            "Npc_2",         "Npc_3",
    "Npc_4",         "Npc_5",          "Other_Door",      "Other_Born0",      "Other_BornPet", "Other_StatueAnchor",
    "SceneFuncObj_Num",
};

constexpr int kLastNode = static_cast<int>(SceneObjEnum::Other_StatueAnchor);

// Declared without a body, so a callback type that is not a std::function fails to compile. The
// specialisation takes the signature apart and names the script wrapper with the same return and
// argument types.
template <class Fn>
struct ScriptCallbackOf;
template <class R, class... A>
struct ScriptCallbackOf<std::function<R(A...)>> {
    using type = engine::lua::ScriptCallback<R, A...>;
};

// Drops a callback for good: a script function's slot in the state too, not only this copy.
template <class Fn>
void DisposeScript(Fn& fn) {
    if (!fn) return;
    // target gives a pointer only when the stored callable is exactly that wrapper type, so an
    // ordinary C++ lambda skips the dispose and is just dropped.
    if (auto* cb = fn.template target<typename ScriptCallbackOf<Fn>::type>()) {
        engine::lua::LuaFunction f = cb->function();
        f.Dispose();
    }
    fn = nullptr;
}

}  // namespace

float GameTownSceneControl::RandomPointRadius = 3;

GameTownSceneControl::GameTownSceneControl() {
    m_Tap.interfaceTest = SceneTapHelper::InterfaceTest::PassThrough;
}

GameTownSceneControl::~GameTownSceneControl() {
    if (Inst().get() == this) Inst().Reset();
}

GameTownSceneControl* GameTownSceneControl::GetInst() { return Inst().get(); }

// Out of range gives an empty string, not null, so the result can go straight into a std::string.
const char* GameTownSceneControl::SceneObjName(SceneObjEnum v) {
    const int i = static_cast<int>(v);
    if (i < 0 || i > static_cast<int>(SceneObjEnum::SceneFuncObj_Num)) return "";
    return kSceneObjNames[i];
}

// Maps index ranges to parent nodes: up to 14 PF_root, 15 to 20 AF_root, 21 to 25 Npc_root, 26 to
// 29 Other_root. Index 17 gives AF_root, so its path becomes AF_root/AF_BossDoor. A value inserted
// into the enum shifts these limits.
const char* GameTownSceneControl::SceneObjGroup(SceneObjEnum v) {
    const int i = static_cast<int>(v);
    if (i < 0 || i > kLastNode) return "";
    if (i < 15) return "PF_root";
    if (i <= 20) return "AF_root";
    if (i <= 25) return "Npc_root";
    return "Other_root";
}

void GameTownSceneControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    SceneDollBase::Deserialize(in, r);
    if (auto* t = SceneTapHelper::ReadTransformRef(in, "m_OwnHeroRoot", r)) m_OwnHeroRoot = t;
    if (auto* t = SceneTapHelper::ReadTransformRef(in, "m_OtherHeroRoot", r)) m_OtherHeroRoot = t;
    if (auto* t = SceneTapHelper::ReadTransformRef(in, "m_SceneObjsRoot", r)) m_SceneObjsRoot = t;
    if (auto* a = r.ReadRef<engine::Animator>(in, "m_CameraMoveAnimator")) m_CameraMoveAnimator = a;
    if (auto* a = r.ReadRef<engine::Animator>(in, "m_HomeDoorAnimator")) m_HomeDoorAnimator = a;
    if (auto c = r.ReadAsset<engine::AnimatorController>(in, "m_RuntimeAnimatorController"))
        m_RuntimeAnimatorController = c;
    // Read after the asset reference, so controller data embedded in the scene wins when both are
    // present.
    if (auto it = in.find("m_RuntimeAnimatorControllerData"); it != in.end() && it->is_object())
        m_RuntimeAnimatorController = engine::AnimatorController::FromJson("TownCameraMove", *it);
    if (auto m = r.ReadAsset<engine::Material>(in, "hologramMat")) hologramMat = m;
    // The list is replaced only when the key holds an array. Entries that do not resolve are left
    // out, so it may end up shorter than the data.
    if (auto it = in.find("m_CabHideSceneRoot"); it != in.end() && it->is_array()) {
        m_CabHideSceneRoot.clear();
        for (const auto& e : *it)
            if (auto* go = r.ReadRef<engine::GameObject>(e)) m_CabHideSceneRoot.emplace_back(go);
    }
    PlayerMoveSpeed = r.Read(in, "PlayerMoveSpeed", PlayerMoveSpeed);
    PlayerMoveAcceleration = r.Read(in, "PlayerMoveAcceleration", PlayerMoveAcceleration);
    OffsetOfDesAndMaster = r.Read(in, "OffsetOfDesAndMaster", OffsetOfDesAndMaster);
    OffsetOfPetAndMaster = r.Read(in, "OffsetOfPetAndMaster", OffsetOfPetAndMaster);
    CheckCameraCanViewLength = r.Read(in, "CheckCameraCanViewLength", CheckCameraCanViewLength);
    OwnPlayerLeaveHomeDoorOpenTime = r.Read(in, "OwnPlayerLeaveHomeDoorOpenTime", OwnPlayerLeaveHomeDoorOpenTime);
    OwnPlayerLeaveHomeAniTime = r.Read(in, "OwnPlayerLeaveHomeAniTime", OwnPlayerLeaveHomeAniTime);
    m_DragThreshold = r.Read(in, "m_DragThreshold", m_DragThreshold);
}

void GameTownSceneControl::Awake() {
    // Statics outlive a runtime reset, so the handler puts them back by hand. The static flag
    // makes sure it is added once, not once per controller.
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] {
            Inst().Reset();
            RandomPointRadius = 3;
        });
        return true;
    }();
    (void)hooked;
    Inst() = this;
}

void GameTownSceneControl::OnEnable() {
    RegisterSceneObjects();
    AddTouchRecognizers();
}

void GameTownSceneControl::Update() {
    SceneDollBase::Update();
    WatchCameraMoveAnimation();
    WatchHomeDoor();
}

void GameTownSceneControl::OnDisable() { RemoveTouchRecognizers(); }

void GameTownSceneControl::OnDestroy() {
    SceneDollBase::OnDestroy();
    Release();
    ReleaseScriptFunctions();
    RemoveTouchRecognizers();
    // Given up last, so code reached by the teardown above can still find the controller through
    // GetInst.
    if (Inst().get() == this) Inst().Reset();
}

// ---- registry ----

void GameTownSceneControl::RegisterSceneObjects() {
    Inst() = this;
    // Starting from empty lists keeps a second enable from listing a sound holder twice, and it
    // drops nodes that have gone.
    m_SceneObjs.clear();
    m_SoundHolders.clear();
    engine::Transform* root = m_SceneObjsRoot.get();
    // A missing root ends the loop at once and a missing node is skipped, so a scene may hold just
    // some of the names.
    for (int i = 0; i <= kLastNode && root; ++i) {
        const auto v = static_cast<SceneObjEnum>(i);
        const std::string path = std::string(SceneObjGroup(v)) + "/" + SceneObjName(v);
        engine::Transform* node = root->Find(path);
        if (!node) continue;
        m_SceneObjs[v] = node;
        auto* holder = node->gameObject()->GetComponent<HeadLookCameraConfigObj>();
        // Only a holder with a config and an audio id of 0 or more is kept as a sound holder; a
        // negative id leaves it out.
        if (holder && holder->m_Config && holder->m_Config->m_AudioID >= 0) m_SoundHolders.emplace_back(holder);
    }
    if (engine::Transform* door = SceneObj(SceneObjEnum::Other_Door)) {
        engine::Transform* obstacle = door->Find("Town_Door/Door_Obstacle");
        m_DoorObstacle = obstacle ? obstacle->gameObject() : nullptr;
    }
    BubbleInfo::PreLoadPrefab();
}

// Null covers both a node that was not found at enable and one destroyed since.
engine::Transform* GameTownSceneControl::SceneObj(SceneObjEnum v) const {
    auto it = m_SceneObjs.find(v);
    return it == m_SceneObjs.end() ? nullptr : it->second.get();
}

glm::vec3 GameTownSceneControl::SceneObjPosOrZero(SceneObjEnum v) const {
    engine::Transform* t = SceneObj(v);
    return t ? t->position() : glm::vec3(0.0f);
}

bool GameTownSceneControl::GetSceneObj(SceneObjEnum v, engine::GameObject*& obj) const {
    engine::Transform* t = SceneObj(v);
    obj = t ? t->gameObject() : nullptr;
    return obj != nullptr;
}

// Falls back to zero as SceneObjPosOrZero does, but the result tells a missing object from one
// that stands at the origin.
bool GameTownSceneControl::GetSceneObjPos(SceneObjEnum v, glm::vec3& pos) const {
    engine::Transform* t = SceneObj(v);
    pos = t ? t->position() : glm::vec3(0.0f);
    return t != nullptr;
}

bool GameTownSceneControl::GetSceneBubbleInfo(SceneObjEnum v, BubbleInfo*& bubble) const {
    engine::Transform* t = SceneObj(v);
    bubble = t ? t->gameObject()->GetComponent<BubbleInfo>() : nullptr;
    return bubble != nullptr;
}

// The comparison is exact and case-sensitive. The search runs from 1 to kLastNode, so the texts
// None and SceneFuncObj_Num do not count as objects, and v is None whenever the result is false.
bool GameTownSceneControl::ChangeGameObjectNameToSceneObjEnum(const std::string& name, SceneObjEnum& v) {
    v = SceneObjEnum::None;
    for (int i = 1; i <= kLastNode; ++i) {
        if (name == kSceneObjNames[i]) {
            v = static_cast<SceneObjEnum>(i);
            return true;
        }
    }
    return false;
}

void GameTownSceneControl::SetSceneObjHeadLookCameraTarget(SceneObjEnum v, bool flag) {
    engine::Transform* t = SceneObj(v);
    if (!t) return;
    if (auto* holder = t->gameObject()->GetComponent<HeadLookCameraConfigObj>()) holder->m_IsSetConfigToTarget = flag;
}

// ---- show states ----

void GameTownSceneControl::SetAllDollShowState(bool show) {
    // Only the model object is switched. A doll whose model is not there yet is passed over, so it
    // does not take on the state from this call.
    for (auto* map : {&m_Players, &m_Pets, &m_Npcs}) {
        for (auto& [id, ref] : *map) {
            PlayerMoveController* mover = ref.get();
            DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
            engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
            if (model) model->SetActive(show);
        }
    }
}

void GameTownSceneControl::SetCanHideObjShowState(bool show, bool skipSceneParts, bool canClick) {
    // Showing and clicking are separate: (false, true, true) hides dolls and bubbles, leaves the
    // scene parts as they are and still sets CanClick.
    m_ShowAll = show;
    if (!skipSceneParts)
        for (auto& part : m_CabHideSceneRoot)
            if (engine::GameObject* go = part.get()) go->SetActive(show);
    CanClick = canClick;
    BubbleInfo::SetUICanvas3DObjShow(show);
    SetAllDollShowState(show);
}

// ---- hologram ----

namespace {

// The name test is case-sensitive and matches anywhere: Hero_Body_01 is taken, hero_body is not.
// Adding and removing the hologram share it, so both reach the same renderers as long as the names
// stay.
std::vector<engine::Renderer*> BodyRenderers(engine::GameObject* obj) {
    std::vector<engine::Renderer*> out;
    for (engine::Renderer* r : obj->GetComponentsInChildren<engine::Renderer>(false))
        if (r->gameObject()->name().find("Body") != std::string::npos) out.push_back(r);
    return out;
}

}  // namespace

void GameTownSceneControl::AddHologramMaterial(engine::GameObject* obj) {
    if (!obj) return;
    for (engine::Renderer* r : BodyRenderers(obj)) {
        // This is a copy, so the changed list has to be set back on the renderer. Each call
        // appends one entry, so two adds need two removals.
        auto materials = r->sharedMaterials();
        materials.push_back(hologramMat);
        r->SetSharedMaterials(std::move(materials));
    }
}

void GameTownSceneControl::RemoveHologramMaterial(engine::GameObject* obj) {
    if (!obj) return;
    for (engine::Renderer* r : BodyRenderers(obj)) {
        auto materials = r->sharedMaterials();
        // Counts down without going below zero, which an unsigned index could not hold: with three
        // materials it visits 2, 1, 0, and with none it does not start. Searching from the back
        // and stopping at the first match takes off the latest one added.
        for (size_t i = materials.size(); i-- > 0;) {
            // Matched by name, not by comparing with hologramMat, so the material has to keep this
            // name for the removal to find it.
            if (materials[i] && materials[i]->name() == "S_GT_Town_01") {
                materials.erase(materials.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        r->SetSharedMaterials(std::move(materials));
    }
}

// ---- utilities ----

bool GameTownSceneControl::RandomPoint(glm::vec3 center, float radius, glm::vec3& point) {
    // The limit of 30 keeps a centre far from the mesh from looping forever.
    for (int i = 0; i < 30; ++i) {
        const glm::vec3 candidate = center + engine::Random::insideUnitSphere() * radius;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(candidate, hit, 1.0f, engine::NavMesh::AllAreas)) {
            point = hit.position;
            return true;
        }
    }
    // The fallback is not checked against the mesh; only a true result promises a navigable point.
    point = center;
    return false;
}

glm::vec3 GameTownSceneControl::WorldToScreenPoint(glm::vec3 pos) const {
    // The main camera is looked up on each call, so a change of camera is followed; without one
    // the result is zero.
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(pos) : glm::vec3(0.0f);
}

// ---- script functions ----

void GameTownSceneControl::ReleaseScriptFunctions() {
    // An empty callback is skipped, so the second run, in OnDestroy after Release, finds no
    // function left to dispose. m_LoadModelOkFunc is not part of this set and stays.
    DisposeScript(m_ClickFunc);
    DisposeScript(m_ClickDoneFunc);
    DisposeScript(m_ArriveFunc);
    DisposeScript(m_SyncPosFunc);
    DisposeScript(m_DelayedActionFunc);
    m_ScriptSelf.Dispose();
    m_ScriptSelf = Self();
}

bool GameTownSceneControl::HasScriptFunctions() const {
    return m_ClickFunc || m_ClickDoneFunc || m_ArriveFunc || m_SyncPosFunc || m_DelayedActionFunc ||
           m_ScriptSelf.IsAlive();
}

void GameTownSceneControl::SetClickObjCallbackLuaFunc(Self self, ClickFn click, ClickDoneFn clickDone,
                                                      ArriveFn arrive, SyncFn sync,
                                                      DelayedActionFn delayedAction) {
    // The old functions and table go for good, unless the same ones are handed in again.
    const bool sameSelf = self.IsAlive() && self == m_ScriptSelf;
    // When the same table is handed in again, the member lets go of it first; otherwise the
    // release below would dispose the very table that self still refers to.
    if (sameSelf) m_ScriptSelf = Self();
    ReleaseScriptFunctions();
    m_ScriptSelf = std::move(self);
    m_ClickFunc = std::move(click);
    m_ClickDoneFunc = std::move(clickDone);
    m_ArriveFunc = std::move(arrive);
    m_SyncPosFunc = std::move(sync);
    m_DelayedActionFunc = std::move(delayedAction);
}

void GameTownSceneControl::SetLoadModelOkFunc(LoadModelOkFn callback) { m_LoadModelOkFunc = std::move(callback); }

void GameTownSceneControl::NotifyModelLoaded(int32_t id, LoadModelType type) {
    if (m_LoadModelOkFunc) m_LoadModelOkFunc(id, static_cast<int32_t>(type));
}

// ---- teardown ----

void GameTownSceneControl::Release() {
    CloseHomeDoor();
    if (auto& clear = SceneEffectLinks::Get().removeAllShadowCasters) clear();
    // Comes before RemoveAllPlayer, while the own player can still be there to be shown.
    SetOwnPlayerShowState(true);
    RemoveAllPlayer();
    DeleteGroundEffect();
    if (auto& listener = RenderLinks::Get().setAudioListenerPos) listener(0, 0, 0);
    if (auto& follow = RenderLinks::Get().followCameraModule) follow();
    StopAmbientSounds();
    RemoveAllNpc();
    CanClick = true;
    if (HeadLookCamera* camera = m_HeadLookCamera.get()) camera->CameraAniState(false, false);
    BubbleInfo::SetUICanvas3DObjShow(true);
    ReleaseAll();
    // Placed late, so the removals above run while the script callbacks are still set.
    ReleaseScriptFunctions();
    // The base dropped every timer; forget the handles and the areas with them.
    m_SyncTimer.reset();
    m_WanderTimers.clear();
    m_NpcIdleTimers.clear();
    m_AreaEffectTimers.clear();
    m_AreaCameraConfigs.clear();
}

}  // namespace qv
