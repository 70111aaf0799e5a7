/*
 * Keeps one hero in the home and turns taps into a script callback. CreateHomePlayer releases the
 * previous hero, asks the base class for a doll and puts a mover on it; the setup that needs the
 * model waits in OnHomePlayerLoaded, which the doll's load callback reaches. Later calls start at
 * m_OwnMover and go from mover to doll to model, and any of these may be null. The tap recogniser
 * exists only while the controller is enabled.
 */
#include "scenes/controllers/GameHomeSceneControl.h"

#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "scenes/controllers/SceneEffectLinks.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {

engine::Ref<GameHomeSceneControl>& Inst() {
    static engine::Ref<GameHomeSceneControl> inst;
    return inst;
}

}  // namespace

bool GameHomeSceneControl::isFirstEnterHome = true;

GameHomeSceneControl::GameHomeSceneControl() { m_Tap.interfaceTest = SceneTapHelper::InterfaceTest::Strict; }

GameHomeSceneControl::~GameHomeSceneControl() {
    if (Inst().get() == this) Inst().Reset();
}

GameHomeSceneControl* GameHomeSceneControl::GetInst() { return Inst().get(); }

void GameHomeSceneControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    SceneDollBase::Deserialize(in, r);
    if (auto* t = r.ReadRef<engine::Transform>(in, "m_OwnHeroRoot")) m_OwnHeroRoot = t;
    if (auto* t = r.ReadRef<engine::Transform>(in, "m_SceneObjsRoot")) m_SceneObjsRoot = t;
}

void GameHomeSceneControl::Awake() {
    // Registered once per process, however many controllers wake. Only the instance is reset here;
    // isFirstEnterHome keeps its value.
    static const bool hooked = [] {
        engine::Runtime::AddResetHandler([] { Inst().Reset(); });
        return true;
    }();
    (void)hooked;
    Inst() = this;
}

void GameHomeSceneControl::OnEnable() { AddTouchRecognizers(); }

void GameHomeSceneControl::OnDisable() {
    RemoveTouchRecognizers();
    // The bubble canvas is shared, so a hide made through SetCanHideObjShowState must not outlast
    // the controller.
    BubbleInfo::SetUICanvas3DObjShow(true);
}

void GameHomeSceneControl::OnDestroy() {
    SceneDollBase::OnDestroy();
    RemoveTouchRecognizers();
    GetClickObjFun = nullptr;
    if (Inst().get() == this) Inst().Reset();
}

void GameHomeSceneControl::CreateHomePlayer(const std::string& model, int scale, int playerId, const std::string&,
                                            glm::vec3) {
    // Done first so that a repeated call replaces the hero instead of adding a second one.
    ReleaseObj();
    // The load callback holds a Ref, not a bare this, because the controller may be gone when the
    // model arrives.
    DollControl* doll = AddDoll(model, scale, "OwnPlayer", m_OwnHeroRoot.get(), glm::vec3(0.0f),
                                DollTypeEnum::Player, false, false, false,
                                [self = engine::Ref<GameHomeSceneControl>(this)](DollControl* loaded) {
                                    if (GameHomeSceneControl* home = self.get()) home->OnHomePlayerLoaded(loaded);
                                });
    if (!doll) return;
    doll->transform()->SetLocalPosition(glm::vec3(0.0f));
    engine::GameObject* obj = doll->gameObject();
    auto* mover = obj->GetComponent<PlayerMoveController>();
    if (!mover) mover = obj->AddComponent<PlayerMoveController>();
    m_OwnMover = mover;
    mover->PlayerID = playerId;
    mover->SetIsOwePlayer(true);
}

// Does the work that needs the model itself: updates the mover's capsule, switches off the object
// that holds the first box collider, with whatever hangs below it, and registers the shadow
// caster. A load that yields no model changes nothing.
void GameHomeSceneControl::OnHomePlayerLoaded(DollControl* doll) {
    engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
    if (!model) return;
    if (PlayerMoveController* mover = m_OwnMover.get()) mover->UpdateCapsuleCollider();
    if (auto* box = model->GetComponentInChildren<engine::BoxCollider>(false))
        if (box->gameObject()->activeSelf()) box->gameObject()->SetActive(false);
    if (auto& add = SceneEffectLinks::Get().addShadowCaster) add(model, true, true);
}

void GameHomeSceneControl::ReleaseObj() {
    PlayerMoveController* mover = m_OwnMover.get();
    if (!mover) return;
    if (auto& clear = SceneEffectLinks::Get().removeAllShadowCasters) clear();
    // RemoveDoll may destroy the mover along with its doll. The Ref is asked again afterwards, so
    // Release runs only on a mover that still exists; the bare pointer must not be used past the
    // removal.
    engine::Ref<PlayerMoveController> ref(mover);
    RemoveDoll(mover->gameObject()->name(), false, true);
    if (PlayerMoveController* still = ref.get()) still->Release(false);
}

// Clears the casters before adding, so the hero's model is registered once however often this
// runs. Without a hero or a model nothing is added back.
void GameHomeSceneControl::ResetModelShadowCaster() {
    SceneEffectLinks& links = SceneEffectLinks::Get();
    if (links.removeAllShadowCasters) links.removeAllShadowCasters();
    PlayerMoveController* mover = m_OwnMover.get();
    DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
    engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
    if (model && links.addShadowCaster) links.addShadowCaster(model, true, true);
}

void GameHomeSceneControl::AddTouchRecognizers() {
    if (m_TapRecognizer) return;
    m_TapRecognizer = std::make_shared<engine::TapRecognizer>(m_TapMaxDuration, m_TapMaxMoveCm);
    m_TapRecognizer->onRecognized += [this](engine::TapRecognizer& tap) { OnTap(tap); };
    engine::GestureKit::AddRecognizer(m_TapRecognizer);
}

void GameHomeSceneControl::RemoveTouchRecognizers() {
    if (!m_TapRecognizer) return;
    engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    m_TapRecognizer.reset();
}

void GameHomeSceneControl::OnTap(engine::TapRecognizer& tap) {
    std::vector<SceneTapHelper::Hit> hits = m_Tap.Tap(tap);
    if (hits.empty()) return;
    std::vector<engine::RaycastHit> raw;
    raw.reserve(hits.size());
    for (const auto& h : hits)
        if (h.Object()) raw.push_back(h.raw);
    OnClickObjFunc(raw);
}

void GameHomeSceneControl::OnClickObjFunc(const std::vector<engine::RaycastHit>& hits) {
    // Only the front hit counts, the nearest one: hits on A, B and C report A.
    if (!hits.empty())
        if (engine::GameObject* obj = SceneTapHelper::HitObject(hits.front())) ClickObjParam = obj->name();
    if (GetClickObjFun) GetClickObjFun(ClickObjParam);
}

// With show and includeHero both false the hero stays as it is while the colliders and the bubble
// canvas go off. Only colliders under the root's first child are switched; their objects stay
// active, but rays no longer hit them.
void GameHomeSceneControl::SetCanHideObjShowState(bool show, bool includeHero) {
    if (includeHero) {
        PlayerMoveController* mover = m_OwnMover.get();
        DollControl* doll = mover ? mover->PlayerDoll() : nullptr;
        if (engine::GameObject* model = doll ? doll->ModelObj() : nullptr) model->SetActive(show);
    }
    if (engine::Transform* root = m_SceneObjsRoot.get(); root && root->childCount() > 0) {
        engine::GameObject* first = root->GetChild(0)->gameObject();
        for (engine::Collider* c : first->GetComponentsInChildren<engine::Collider>(false)) c->SetEnabled(show);
    }
    BubbleInfo::SetUICanvas3DObjShow(show);
}

void GameHomeSceneControl::AddExcludeOnUGUIModuleList(const std::string& name) {
    if (m_TapRecognizer) engine::GestureKit::AddExcludedUIModule(name);
}

}  // namespace qv
