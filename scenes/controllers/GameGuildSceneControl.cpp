/*
 * Two kinds of input drive the guild grounds: script calls that add, move and remove players by
 * id, and gestures that become callbacks. CreateOtherPlayer builds a doll, gives it a mover and
 * files the mover in m_Players, where later calls find it through PlayerMover. A wander timer can
 * run per player and send its mover to a navigable point near a registered scene object. The
 * gesture recognisers live from OnEnable to OnDisable, and on destruction Release takes down
 * players and timers before the instance is given up.
 */
#include "scenes/controllers/GameGuildSceneControl.h"

#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "frame/DelayLuaFun.h"
#include "scenes/controllers/SceneEffectLinks.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {

engine::Ref<GameGuildSceneControl>& Inst() {
    static engine::Ref<GameGuildSceneControl> inst;
    return inst;
}

}  // namespace

float GameGuildSceneControl::RandomPointRadius = 3;

GameGuildSceneControl::GameGuildSceneControl() { m_Tap.interfaceTest = SceneTapHelper::InterfaceTest::PassThrough; }

// Clears the shared reference only while it still names this object: if a second controller has
// woken since, the reference belongs to that one and must stay.
GameGuildSceneControl::~GameGuildSceneControl() {
    if (Inst().get() == this) Inst().Reset();
}

GameGuildSceneControl* GameGuildSceneControl::GetInst() { return Inst().get(); }

void GameGuildSceneControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    SceneDollBase::Deserialize(in, r);
    if (auto* t = SceneTapHelper::ReadTransformRef(in, "m_OtherHeroRoot", r)) m_OtherHeroRoot = t;
    PlayerMoveSpeed = r.Read(in, "PlayerMoveSpeed", PlayerMoveSpeed);
    PlayerMoveAcceleration = r.Read(in, "PlayerMoveAcceleration", PlayerMoveAcceleration);
}

void GameGuildSceneControl::Awake() {
    // The initialiser of this static runs once per process, so one reset handler is registered
    // however many controllers wake. The handler captures nothing and touches only static state,
    // so it may outlive the controller.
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

void GameGuildSceneControl::OnEnable() {
    Inst() = this;
    BubbleInfo::SetUICanvas3DObjShow(true);
    // The null test keeps a repeated enable from registering a second recogniser, which would
    // report each tap twice. The handlers capture a bare this, so OnDisable has to take the
    // recognisers out before the controller goes.
    if (!m_TapRecognizer) {
        m_TapRecognizer = std::make_shared<engine::TapRecognizer>(m_TapMaxDuration, m_TapMaxMoveCm);
        m_TapRecognizer->onRecognized += [this](engine::TapRecognizer& tap) { OnTap(tap); };
        engine::GestureKit::AddRecognizer(m_TapRecognizer);
    }
    if (!m_TouchPadRecognizer) {
        m_TouchPadRecognizer = std::make_shared<engine::TouchPadRecognizer>(
            engine::Rect(0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)));
        m_TouchPadRecognizer->onRecognized += [this](engine::TouchPadRecognizer& pad) { OnTouchPad(pad); };
        m_TouchPadRecognizer->onComplete += [this](engine::TouchPadRecognizer&) { OnTouchPadComplete(); };
        engine::GestureKit::AddRecognizer(m_TouchPadRecognizer);
    }
}

void GameGuildSceneControl::OnDisable() {
    if (m_TapRecognizer) engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (m_TouchPadRecognizer) engine::GestureKit::RemoveRecognizer(m_TouchPadRecognizer);
    m_TapRecognizer.reset();
    m_TouchPadRecognizer.reset();
}

void GameGuildSceneControl::OnDestroy() {
    SceneDollBase::OnDestroy();
    Release();
    OnDisable();
    GetClickObjFun = nullptr;
    m_DragCallback = nullptr;
    if (Inst().get() == this) Inst().Reset();
}

// Uses find because operator[] would file an empty entry for an unknown id. Null means no such
// player or a mover that no longer exists.
PlayerMoveController* GameGuildSceneControl::PlayerMover(int id) const {
    auto it = m_Players.find(id);
    return it == m_Players.end() ? nullptr : it->second.get();
}

void GameGuildSceneControl::RemoveWanderTimer(int id) {
    auto it = m_WanderTimers.find(id);
    if (it == m_WanderTimers.end()) return;
    Timers().Clear(it->second);
    m_WanderTimers.erase(it);
}

void GameGuildSceneControl::CreateOtherPlayer(const std::string& model, int scale, int id, const std::string& name,
                                              glm::vec3 position, bool wander, int headOffset, bool localPlayer) {
    // An id stands for one player, so a second create replaces the first. The old one goes even if
    // AddDoll below then gives no doll.
    if (m_Players.count(id)) RemoveOnePlayer(id);
    DollControl* doll = AddDoll(model, scale, "OtherPlayer_" + std::to_string(id), m_OtherHeroRoot.get(), position,
                                DollTypeEnum::OtherPlayer, true, false, true, [](DollControl*) {});
    if (!doll) return;
    // The scale is a percentage: 100 gives 1.0 and 150 gives 1.5 on all three axes.
    doll->transform()->SetLocalScale(glm::vec3(static_cast<float>(scale) / 100.0f));
    const float yaw = localPlayer ? 0.0f : static_cast<float>(engine::Random::Range(0, 360));
    doll->SetBornPos(position.x, position.y, position.z, yaw);
    doll->HPOffsetY = headOffset;
    engine::GameObject* obj = doll->gameObject();
    auto* mover = obj->GetComponent<PlayerMoveController>();
    if (!mover) mover = obj->AddComponent<PlayerMoveController>();
    if (!mover->PlayerDoll()) mover->Init();
    if (!mover->PlayerDoll()) engine::Debug::LogError("PlayerDoll[" + std::to_string(id) + "] is null");
    mover->PlayerID = id;
    if (localPlayer) {
        mover->SetIsOwePlayer(true);
        mover->IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
        mover->IsJoyStickMode = true;
    }
    mover->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    RemoveWanderTimer(id);
    if (!localPlayer && wander) {
        // Each player draws its own first delay (1 to 10) and interval (5 to 10), so the group
        // does not set off in step. The timer holds a Ref, and WanderStep tests the pointer it
        // yields, since the mover can be gone when the timer fires.
        const float first = engine::Random::Range(1.0f, 10.0f);
        const float every = engine::Random::Range(5.0f, 10.0f);
        engine::Ref<PlayerMoveController> ref(mover);
        m_WanderTimers[id] = Timers().Wait(first, -1, every, [this, ref] { WanderStep(ref.get()); });
    }
    mover->SetPlayerName(name, true, 0, 0.1f);
    m_Players[id] = mover;
}

// One wander move: pick a registered object, find a navigable point around it, send the mover
// there. A step that fails just ends, and the next tick picks afresh.
void GameGuildSceneControl::WanderStep(PlayerMoveController* mover) {
    if (m_SceneObjs.empty() || !mover) return;
    const int pick = engine::Random::Range(0, static_cast<int>(m_SceneObjs.size()));
    // The map has no random access, so the pick is reached by stepping from begin(). It has to
    // stay below size(), because end() cannot be dereferenced.
    auto it = std::next(m_SceneObjs.begin(), pick);
    glm::vec3 c;
    if (!GetSceneObjPos(it->first, c)) return;
    glm::vec3 q;
    if (!RandomPoint(c, q)) return;
    bool arrived = false;
    mover->GotoTarget(q, true, arrived);
}

// Takes the first of up to 30 random candidates that lands on the mesh. With radius 3 a candidate
// lies within 3 units of the centre, and the sample may move it by up to 1 more. If all fail,
// point is the centre itself, which need not be walkable, so callers must look at the result.
bool GameGuildSceneControl::RandomPoint(glm::vec3 center, float radius, glm::vec3& point) {
    for (int i = 0; i < 30; ++i) {
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(center + engine::Random::insideUnitSphere() * radius, hit, 1.0f,
                                            engine::NavMesh::AllAreas)) {
            point = hit.position;
            return true;
        }
    }
    point = center;
    return false;
}

void GameGuildSceneControl::SetSceneObjPos(int id, engine::Transform* node) {
    if (!node || m_SceneObjs.count(id)) return;
    m_SceneObjs[id] = node;
}

// Zero is written when the id is unknown or its node is gone. An object can also stand at zero, so
// only the return value tells the cases apart.
bool GameGuildSceneControl::GetSceneObjPos(int id, glm::vec3& position) const {
    auto it = m_SceneObjs.find(id);
    engine::Transform* node = it == m_SceneObjs.end() ? nullptr : it->second.get();
    position = node ? node->position() : glm::vec3(0.0f);
    return node != nullptr;
}

bool GameGuildSceneControl::OnePlayerGoto(int id, glm::vec3 position) {
    PlayerMoveController* mover = PlayerMover(id);
    bool arrived = false;
    return mover && mover->GotoTarget(position, true, arrived);
}

bool GameGuildSceneControl::OnePlayerGotoObj(int id, engine::GameObject* target) {
    PlayerMoveController* mover = PlayerMover(id);
    bool arrived = false;
    return mover && mover->GotoTargetObj(target, true, arrived);
}

// Stops the timer and takes down mover and doll but leaves the entry in m_Players, which the
// callers erase. The name is read before Release because RemoveDoll needs it afterwards.
void GameGuildSceneControl::RemovePlayer(int id, bool delayLabels) {
    RemoveWanderTimer(id);
    PlayerMoveController* mover = PlayerMover(id);
    if (!mover) return;
    DollControl* doll = mover->PlayerDoll();
    const std::string name = doll ? doll->gameObject()->name() : mover->gameObject()->name();
    mover->Release(delayLabels);
    RemoveDoll(name, false, true);
}

void GameGuildSceneControl::RemoveOnePlayer(int id) {
    if (!m_Players.count(id)) return;
    RemovePlayer(id, true);
    m_Players.erase(id);
}

void GameGuildSceneControl::RemoveAllPlayer() {
    // The ids are copied first so that the loop does not walk m_Players while removals run; the
    // map is emptied in one go at the end.
    std::vector<int> ids;
    for (auto& [id, ref] : m_Players) ids.push_back(id);
    for (int id : ids) RemovePlayer(id, false);
    m_Players.clear();
}

void GameGuildSceneControl::ModifyPlayerNickName(int id, const std::string& name) {
    if (PlayerMoveController* mover = PlayerMover(id)) mover->SetPlayerName(name, true, 0, 0.1f);
}

void GameGuildSceneControl::SetOnePlayerHeadWord(int id, const std::string& text, float duration,
                                                 bool turnWithCamera) {
    if (PlayerMoveController* mover = PlayerMover(id))
        mover->SetPlayerHeadWord(text, duration, turnWithCamera, false, 0, 0.1f);
}

void GameGuildSceneControl::Release() {
    if (auto& clear = SceneEffectLinks::Get().removeAllShadowCasters) clear();
    RemoveAllPlayer();
    BubbleInfo::SetUICanvas3DObjShow(true);
    ReleaseAll();
    m_WanderTimers.clear();
}

void GameGuildSceneControl::SetJoyStickUIPenetrateArea(float widthFrac, float heightFrac) {
    m_Tap.penetrateWidthFrac = widthFrac;
    m_Tap.penetrateHeightFrac = heightFrac;
}

void GameGuildSceneControl::AddExcludeOnUGUIModuleList(const std::string& name) {
    // Has effect only while enabled: without a recogniser the name is dropped, not kept for later.
    if (m_TapRecognizer) engine::GestureKit::AddExcludedUIModule(name);
}

void GameGuildSceneControl::OnTap(engine::TapRecognizer& tap) {
    std::vector<SceneTapHelper::Hit> hits = m_Tap.Tap(tap);
    if (hits.empty()) return;
    std::vector<engine::RaycastHit> raw;
    for (const auto& h : hits)
        if (h.Object()) raw.push_back(h.raw);
    if (!raw.empty()) OnClickObjFunc(raw);
}

void GameGuildSceneControl::OnClickObjFunc(const std::vector<engine::RaycastHit>& hits) {
    // Each hit in turn, so the name that stays is the last (the farthest) hit's.
    for (const engine::RaycastHit& h : hits)
        if (engine::GameObject* obj = SceneTapHelper::HitObject(h)) ClickObjParam = obj->name();
    // Called once per tap after the loop, not once per hit: hits on A, B and C report just C.
    if (GetClickObjFun) GetClickObjFun(ClickObjParam);
}

void GameGuildSceneControl::OnTouchPad(engine::TouchPadRecognizer& pad) {
    // Drags are ignored during a countdown. Otherwise the tracker decides with the threshold
    // whether this move counts, and the script gets the start point, not the current position.
    if (DelayLuaFun::IsInCountDown()) return;
    if (m_Drag.Move(pad.touchLocation(), m_DragThreshold) && m_DragCallback) m_DragCallback(m_Drag.start());
}

void GameGuildSceneControl::OnTouchPadComplete() { m_Drag.Complete(); }

}  // namespace qv
