// MapWalkTool: walks registered dolls along paths of points by tweens (see PathWalk), one walk
// per doll id; a new walk for an id replaces the running one. The walks are tasks on the game
// manager's object, so they outlive whoever asked for them. Dolls are registered by id with
// RegisterDoll; entries are weak, so a doll whose object is gone counts as unregistered. The
// shared walker for scripts is Instance(), made on first use and dropped with the runtime.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "actors/movement/PathWalk.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace qv {

class DollControl;
class GameManager;

class MapWalkTool : public engine::lua::Referenced {
public:
    MapWalkTool() = default;
    // Stops the walks still running, so no task outlives the walker it reports to.
    ~MapWalkTool();
    MapWalkTool(const MapWalkTool&) = delete;
    MapWalkTool& operator=(const MapWalkTool&) = delete;

    static MapWalkTool& Instance();
    static GameManager* GameMgr();

    float AniFadeTime = 0.12f;
    float MinTurnaroundTime = 0.2f;
    float WalkSpeed = 8;

    // An id without a registered doll (or without a game manager to host the walk) is logged,
    // its entry dropped and onFinish called, so the caller is never left waiting.
    void MovePlayer(int id, const std::vector<float>& path, std::function<void()> onFinish);
    // The registered doll, or null after the warning "找不到DollControl ：" with the id.
    DollControl* GetDoll(int id);
    // Null unregisters; registering again replaces the doll.
    void RegisterDoll(int id, DollControl* doll);
    // Stops the doll's walk too.
    void UnregisterDoll(int id);

    bool IsWalking(int id) const;
    size_t WalkCount() const { return m_WalkTasks.size(); }

private:
    void StopWalk(int id);

    std::map<int, PathWalk::StatePtr> m_WalkTasks;
    std::map<int, engine::Ref<DollControl>> m_Dolls;
};

}  // namespace qv
