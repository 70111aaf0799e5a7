// The nodes of an adventure level and the event-range callbacks (part of AdventureLevelCtrl).
#include <cmath>

#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "foundation/Util.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "scenes/controllers/AdventureLevelCtrl.h"

namespace qv {

namespace {

// A null mover gives a null doll, so callers can chain this straight onto NodeMover and test the
// result once.
DollControl* DollOf(const PlayerMoveController* mover) {
    return mover ? const_cast<PlayerMoveController*>(mover)->PlayerDoll() : nullptr;
}

// The destination as a script vector in the script host's state; nil without one.
engine::lua::LuaValue ScriptVector(glm::vec3 v) {
    LuaManager* host = LuaHelper::GetLuaManager();
    engine::lua::LuaState* state = host ? host->LuaVM() : nullptr;
    if (!state || !state->IsOpen()) return engine::lua::LuaValue();
    lua_State* L = state->L();
    // The stack height is taken before the push so that both ways out can restore it, including
    // after a push that failed halfway.
    const int top = lua_gettop(L);
    try {
        engine::lua::Stack<glm::vec3>::Push(L, v);
    } catch (const std::exception& e) {
        // A state without the vector class bound gets nil rather than an escaping error.
        lua_settop(L, top);
        engine::Debug::LogError(std::string("[AdventureLevelCtrl] no script vector for the walk target: ") + e.what());
        return engine::lua::LuaValue();
    }
    // The reference has to be taken while the vector is still on top of the stack. Resetting the
    // stack first would leave index -1 pointing at some other slot, or at nothing.
    engine::lua::LuaValue value(engine::lua::LuaRef::FromStack(L, -1));
    lua_settop(L, top);
    return value;
}

}  // namespace

// Uses find, so asking for an unknown node doesn't add an empty entry as operator[] would. Null
// covers both a missing node and an entry whose mover is gone, which is why the callers test only
// the pointer.
PlayerMoveController* AdventureLevelCtrl::NodeMover(int node) const {
    auto it = m_NodeMovers.find(node);
    return it == m_NodeMovers.end() ? nullptr : it->second.get();
}

void AdventureLevelCtrl::LoadNode(const std::string& model, int scale, engine::GameObject* anchor, int node, int,
                                  bool useNavAgent, NodeLoadedFunc loaded) {
    // The old node goes before the anchor is checked, so a call with a null anchor still leaves
    // this node number empty.
    RemoveNode(node);
    if (!anchor) {
        engine::Debug::LogError("[AdventureLevelCtrl] LoadNode without an anchor, node " + std::to_string(node));
        return;
    }
    const glm::vec3 at = anchor->transform()->position();
    // AddDoll is given a position in the parent's space. Without an EventRoot there is no parent,
    // and the world position serves unchanged.
    engine::Transform* parent = EventRoot ? EventRoot->transform() : nullptr;
    const glm::vec3 local = parent ? parent->InverseTransformPoint(at) : at;
    // The callback captures the node number and the caller's function but not this controller, so
    // it doesn't depend on the level still being there. A null doll is reported to the caller as
    // null objects.
    DollControl* doll =
        AddDoll(model, scale, NodeName(node), parent, local, DollTypeEnum::Npc, useNavAgent, false, false,
                [node, loaded](DollControl* d) {
                    if (loaded) loaded(node, d ? d->ModelObj() : nullptr, d ? d->DollObj() : nullptr);
                });
    if (!doll) return;
    // The scale is a percentage applied on top of the anchor's own local scale: 150 on an anchor
    // scaled by 2 gives 2 * 1.5 = 3.
    doll->SetPosRotScale(at, anchor->transform()->localRotation(),
                         anchor->transform()->localScale() * (static_cast<float>(scale) / 100.0f));
    // An existing mover on the doll's object is reused, and Init runs only while the mover has no
    // doll, so neither step is done twice.
    auto* mover = doll->gameObject()->GetComponent<PlayerMoveController>();
    if (!mover) mover = doll->gameObject()->AddComponent<PlayerMoveController>();
    if (!mover->PlayerDoll()) mover->Init();
    mover->PlayerID = node;
    mover->SetPlayerSpeed(NodeMoveSpeed, NodeMoveAcceleration);
    mover->SetStopDistance(kNodeStopDistance);
    // The mover must be in the map before LetNodeCanMove, which looks it up by node number and
    // would otherwise set no stop callback.
    m_NodeMovers[node] = mover;
    LetNodeCanMove(node);
}

// The reference is copied before the erase, because the erase destroys the one in the map. With
// the entry gone first, lookups made during the doll's removal no longer find the node. The copy
// is then read again, and Release runs only if it still yields a mover.
void AdventureLevelCtrl::RemoveNode(int node) {
    auto it = m_NodeMovers.find(node);
    if (it == m_NodeMovers.end()) return;
    engine::Ref<PlayerMoveController> mover = it->second;
    m_NodeMovers.erase(it);
    RemoveDoll(NodeName(node), true, true);
    if (PlayerMoveController* m = mover.get()) m->Release(false);
}

// Only the doll is rebuilt. The mover and its map entry stay, and with them the player id, speed,
// stop distance and stop callback set earlier.
void AdventureLevelCtrl::NodeChangeModel(const std::string& model, int scale, int node, NodeLoadedFunc loaded) {
    PlayerMoveController* mover = NodeMover(node);
    if (!mover) return;
    DollControl* doll = DollOf(mover);
    if (!doll) {
        engine::Debug::LogError("NodeChangeModel Error:controll.PlayerDoll is null,NodePos:" + std::to_string(node));
        return;
    }
    doll->TryReCreateDoll(model, scale, [node, loaded](DollControl* d) {
        if (loaded) loaded(node, d ? d->ModelObj() : nullptr, d ? d->DollObj() : nullptr);
    });
}

void AdventureLevelCtrl::SetNodeShowState(int node, bool show) {
    if (PlayerMoveController* mover = NodeMover(node)) mover->SetShowState(show);
}

void AdventureLevelCtrl::SetAllNodeObjShowState(bool show, int exceptNode) {
    for (auto& [n, mover] : m_NodeMovers)
        if (n != exceptNode && mover) mover->SetShowState(show);
}

// Clears the stop callback, so neither the idle animation nor the monster event follows a stop. It
// gives the mover no order to halt.
void AdventureLevelCtrl::LetNodeStopMove(int node) {
    if (PlayerMoveController* mover = NodeMover(node)) mover->StopMoveFunc = nullptr;
}

// The idle and monster modes share the one StopMoveFunc slot, so the latest call decides what a
// stop does. LoadNode puts each new node in idle mode.
void AdventureLevelCtrl::LetNodeCanMove(int node) {
    if (PlayerMoveController* mover = NodeMover(node))
        mover->StopMoveFunc = [this](PlayerMoveController* m, glm::vec3, engine::GameObject*) { OnNodeStopIdle(m); };
}

void AdventureLevelCtrl::LetNodeStartMonsterEvent(int node) {
    if (PlayerMoveController* mover = NodeMover(node))
        mover->StopMoveFunc = [this](PlayerMoveController* m, glm::vec3, engine::GameObject*) {
            OnNodeStopMonsterEvent(m);
        };
}

engine::Collider* AdventureLevelCtrl::NodeModelCollider(PlayerMoveController* mover) const {
    DollControl* doll = DollOf(mover);
    engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
    return model ? model->GetComponentInChildren<engine::Collider>(true) : nullptr;
}

// Raises the enter callback at once, without waiting for a stop. The callback receives the
// collider's object, the same one OnNodeStopMonsterEvent would pass.
void AdventureLevelCtrl::CallNodeStartMonsterEvent(int node) {
    engine::Collider* collider = NodeModelCollider(NodeMover(node));
    if (m_EventRangeEnterFunc && collider) m_EventRangeEnterFunc(collider->gameObject());
}

bool AdventureLevelCtrl::NodeMonsterMoveToPlayer(int node, bool& arrived) {
    // Reset before the lookup, so a missing node reports false here as well as in the return
    // value.
    arrived = false;
    PlayerMoveController* mover = NodeMover(node);
    if (!mover) {
        engine::Debug::LogError("NodeMonsterMoveToPlayer can't find " + std::to_string(node));
        return false;
    }
    return mover->GotoTargetObj(PlayerMoveObj.get(), false, arrived);
}

// An unknown node returns early and died is not called. Otherwise died comes last, after the entry
// is erased, so the callback already finds the node gone and can load another under the same
// number.
void AdventureLevelCtrl::NodeDie(int node, bool withBox, NodeDiedFunc died) {
    PlayerMoveController* mover = NodeMover(node);
    if (!mover) return;
    if (DollControl* doll = DollOf(mover)) {
        // The doll is still used on the next line, so this removal passes false for both flags
        // where RemoveNode passes true.
        RemoveDoll(doll->gameObject()->name(), false, false);
        doll->Die(withBox);
    }
    m_NodeMovers.erase(node);
    if (died) died(node);
}

// LoadNode puts the mover on the doll's own object, so this is the object that moves. The loaded
// model is a separate object, given by GetNodeModelObj.
engine::GameObject* AdventureLevelCtrl::GetNodeObj(int node) const {
    PlayerMoveController* mover = NodeMover(node);
    return mover ? mover->gameObject() : nullptr;
}

engine::GameObject* AdventureLevelCtrl::GetNodeModelObj(int node) const {
    DollControl* doll = DollOf(NodeMover(node));
    return doll ? doll->ModelObj() : nullptr;
}

VantaActorCtrl* AdventureLevelCtrl::GetNodeActorCtrl(int node) const {
    DollControl* doll = DollOf(NodeMover(node));
    return doll ? doll->ActorCtrl() : nullptr;
}

void AdventureLevelCtrl::SetNodeModelCustomPosRot(int node, glm::vec3 position, glm::quat rotation,
                                                  bool disableAgent) {
    DollControl* doll = DollOf(NodeMover(node));
    // Until the model is there the call does nothing, and the requested pose is not kept for
    // later.
    if (doll && doll->ModelObj()) doll->SetPosRot(position, rotation, disableAgent);
}

bool AdventureLevelCtrl::RandomPoint(glm::vec3 centre, float range, glm::vec3& point) {
    for (int i = 0; i < 30; ++i) {
        const glm::vec2 u = engine::Random::insideUnitCircle();
        // The range acts as a diameter: with range 10 the offset in x and z is at most 5 from the
        // centre, and the height stays the centre's.
        const glm::vec3 candidate = centre + glm::vec3(u.x, 0, u.y) * range / 2.0f;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(candidate, hit, 1.0f, engine::NavMesh::AllAreas)) {
            point = hit.position;
            return true;
        }
    }
    point = centre;
    return false;
}

void AdventureLevelCtrl::LetNpcRandomWalk(int node, glm::vec3 centre, float range) {
    PlayerMoveController* mover = NodeMover(node);
    if (!mover) return;
    // Each try may itself take 30 samples, so the worst case is 900 navmesh queries. If no try
    // succeeds, the node stays put and no event is raised.
    for (int i = 0; i < 30; ++i) {
        glm::vec3 candidate;
        // A failed sample gives the centre back, which is no walk target.
        if (!RandomPoint(centre, range, candidate)) continue;
        // A small range can fail here: range 1 allows an offset of 0.5, and the snap to the
        // navmesh can carry the point past 1. The negated comparisons here and below also refuse a
        // NaN distance.
        if (!(glm::distance(candidate, centre) < range)) continue;
        if (!(glm::distance(candidate, mover->transform()->position()) > 2.0f)) continue;
        bool arrived = false;
        if (!mover->GotoTarget(candidate, false, arrived)) continue;
        DollControl* doll = DollOf(mover);
        engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
        if (agent) {
            // The script gets the agent's destination, read after GotoTarget accepted the walk,
            // rather than the candidate. A node without an agent still walks, but no event is
            // sent.
            const engine::lua::LuaValue args[] = {engine::lua::LuaValue(std::string(kRandomWalkEvent)),
                                                  engine::lua::LuaValue(node), ScriptVector(agent->destination())};
            Util::CallMethod("EventManager", "OnGlobalEvent", args);
        }
        return;
    }
}

void AdventureLevelCtrl::LetNpcFaceToPlayer(int node) {
    DollControl* doll = DollOf(NodeMover(node));
    DollControl* own = DollOf(m_OwnMover.get());
    if (doll && own) doll->transform()->LookAt(own->transform()->position());
}

void AdventureLevelCtrl::LetPlayerFaceToNpc(int node) {
    DollControl* doll = DollOf(NodeMover(node));
    DollControl* own = DollOf(m_OwnMover.get());
    if (doll && own) own->transform()->LookAt(doll->transform()->position());
}

// All three callbacks are replaced together. An empty one switches its event off, since each
// caller tests the function before using it.
void AdventureLevelCtrl::SetEventRangeFunc(ObjectFunc enter, ObjectFunc exit, StayFunc stay) {
    m_EventRangeEnterFunc = std::move(enter);
    m_EventRangeExitFunc = std::move(exit);
    m_EventRangeStayFunc = std::move(stay);
}

void AdventureLevelCtrl::OnNodeStopIdle(PlayerMoveController* mover) {
    for (auto& [n, m] : m_NodeMovers) {
        // The mover is matched against the map first, so a stop reported by a mover that has left
        // it plays nothing.
        if (m.get() != mover) continue;
        DollControl* doll = DollOf(mover);
        VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
        if (!actor) continue;
        // If the upper bound is exclusive, 0 to 9 are 10 of 20 values, an even chance of IDLE2.
        // IDLE is requested in both cases.
        if (engine::Random::Range(0, 20) <= 9) actor->PlayAnim(AnimType::IDLE2, 0.12f);
        actor->PlayAnim(AnimType::IDLE, 0.12f);
        return;
    }
}

void AdventureLevelCtrl::OnNodeStopMonsterEvent(PlayerMoveController* mover) {
    for (auto& [n, m] : m_NodeMovers) {
        if (m.get() != mover) continue;
        DollControl* doll = DollOf(mover);
        // The event needs a loaded model, because the object handed to the callback is found
        // through the model's collider.
        if (!doll || !doll->ModelObj()) continue;
        engine::Collider* collider = NodeModelCollider(mover);
        if (m_EventRangeEnterFunc && collider) m_EventRangeEnterFunc(collider->gameObject());
        return;
    }
}

// The player's area contacts use the same enter callback as the node monster events, so the
// receiver must accept objects from both sources.
void AdventureLevelCtrl::OnOwnPlayerEnterArea(engine::Collider* collider) {
    if (m_EventRangeEnterFunc && collider && collider->gameObject()) m_EventRangeEnterFunc(collider->gameObject());
}

void AdventureLevelCtrl::OnOwnPlayerExitArea(engine::Collider* collider) {
    if (m_EventRangeExitFunc && collider && collider->gameObject()) m_EventRangeExitFunc(collider->gameObject());
}

void AdventureLevelCtrl::OnOwnPlayerStayArea(engine::Collider* collider, bool front) {
    if (m_EventRangeStayFunc && collider && collider->gameObject())
        m_EventRangeStayFunc(collider->gameObject(), front);
}

}  // namespace qv
