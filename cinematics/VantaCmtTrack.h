// VantaCmtTrack: the timeline command that shows a projectile or a beam between the performer
// and its target. It takes an effect from its own pool, puts it on a node of the performer, aims
// it at a node of the target, and either flies it (a LinearMoveTimer on the command's timers)
// to the target node, the target's row centre or its side's centre over the command's length,
// or stretches it as a beam (local z scale = distance / 10). Stop switches the effect's visuals
// off, drops any flight still running and gives the effect back, at once or after its delay.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cinematics/VantaCmtBase.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace qv {

class VantaCmtTrack : public VantaCmtBase {
public:
    enum class TrackMode : int {
        FLY_TO_TARGET = 0,
        FLY_TO_TARGET_ROW_CENTER = 1,
        FLY_TO_TARGET_FORMATION_CENTER = 2,
        POINT_TO_POINT = 3,
        POINT_TO_TARGET_FORMATION_CENTER = 4,
    };

    std::string TypeName() const override { return "VantaCmtTrack"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void PreloadSync() override;
    std::optional<std::string> GetPrefabName() override;
    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;

    TrackMode Mode = TrackMode::FLY_TO_TARGET;
    std::shared_ptr<engine::Template> Prefab;
    int SelfNode = 0;
    int TargetNode = 0;
    float DelayReleaseTime = 0;
    float Acceleration = 0;

    PoolCtrl* Effect() const { return m_Effect.get(); }
    const std::string& PoolName() const { return m_PoolName; }
    size_t FlightCount() const { return m_TimerMgr.TimerList.size(); }

    // Plays every particle system and enables every mesh renderer on the object and its
    // active descendants, or stops them, disables the renderers and clears the trails.
    static void SetVisuals(engine::GameObject* object, bool on);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    TimerMgr m_TimerMgr;
    std::string m_PoolName;
    engine::Ref<PoolCtrl> m_Effect;
};

}  // namespace qv
