/*
 * Keeps one map from ids to dolls and one from ids to walk states, and leaves the walking itself
 * to PathWalk. MovePlayer ends an earlier walk, looks the doll up, starts a task on the game
 * manager and files its state; the end callback takes that entry out again. A doll must be
 * registered before it is asked to move.
 */
#include "actors/movement/MapWalkTool.h"

#include <memory>
#include <string>

#include "actors/DollControl.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"

namespace qv {

MapWalkTool::~MapWalkTool() {
    GameManager* host = GameMgr();
    for (auto& [id, walk] : m_WalkTasks) PathWalk::Stop(host, walk);
}

MapWalkTool& MapWalkTool::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<MapWalkTool>>();
    if (!slot) slot = std::make_unique<MapWalkTool>();
    return *slot;
}

GameManager* MapWalkTool::GameMgr() { return LuaHelper::GetGameManager(); }

DollControl* MapWalkTool::GetDoll(int id) {
    auto it = m_Dolls.find(id);
    DollControl* doll = it == m_Dolls.end() ? nullptr : it->second.get();
    if (!doll) engine::Debug::LogWarning("找不到DollControl ：" + std::to_string(id));
    return doll;
}

void MapWalkTool::RegisterDoll(int id, DollControl* doll) {
    if (!doll) {
        UnregisterDoll(id);
        return;
    }
    m_Dolls[id] = doll;
}

void MapWalkTool::UnregisterDoll(int id) {
    StopWalk(id);
    m_Dolls.erase(id);
}

// An entry alone doesn't mean a running walk, since a finished state can stay in the map; the flag
// decides.
bool MapWalkTool::IsWalking(int id) const {
    auto it = m_WalkTasks.find(id);
    return it != m_WalkTasks.end() && it->second && !it->second->finished;
}

// The local pointer keeps the state alive once its entry is erased. The finish callback of the
// stopped walk does not run.
void MapWalkTool::StopWalk(int id) {
    auto it = m_WalkTasks.find(id);
    if (it == m_WalkTasks.end()) return;
    PathWalk::StatePtr walk = it->second;
    m_WalkTasks.erase(it);
    PathWalk::Stop(GameMgr(), walk);
}

void MapWalkTool::MovePlayer(int id, const std::vector<float>& path, std::function<void()> onFinish) {
    // A stopped walk doesn't reach the end of its task, where control of the model is given back,
    // so the flag is set here instead.
    if (m_WalkTasks.count(id)) {
        StopWalk(id);
        auto it = m_Dolls.find(id);
        if (it != m_Dolls.end() && it->second) it->second->IsCustomCtrlModel = true;
    }
    DollControl* doll = GetDoll(id);
    GameManager* host = GameMgr();
    if (!doll || !host) {
        if (doll) engine::Debug::LogError("[MapWalkTool] no game manager to walk on");
        m_Dolls.erase(id);
        if (onFinish) onFinish();
        return;
    }
    PathWalk::Settings settings{WalkSpeed, AniFadeTime, MinTurnaroundTime};
    // The id's entry goes before the finish callback runs, so the callback may start the next
    // walk of the same id.
    auto ended = std::make_shared<PathWalk::StatePtr>();
    // PathWalk::Start can run this lambda before it has returned the state, so the state is read
    // through a shared holder that is filled afterwards. Comparing it with the entry keeps one
    // walk's end from erasing another walk of the same id.
    auto onEnd = [this, id, ended, onFinish = std::move(onFinish)] {
        auto it = m_WalkTasks.find(id);
        if (it != m_WalkTasks.end() && it->second == *ended) m_WalkTasks.erase(it);
        if (onFinish) onFinish();
    };
    PathWalk::StatePtr walk = PathWalk::Start(host, doll, PathWalk::PathPoints(path), settings, onEnd);
    *ended = walk;
    // A walk that ended in its first step keeps its finished entry until the next walk for the
    // id, as running ones do.
    m_WalkTasks[id] = walk;
}

}  // namespace qv
