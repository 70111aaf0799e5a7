// SceneDollBase: the base component of every scene controller. It keeps the scene's dolls by
// name (key and doll object name: the name followed by "_doll"), releases dolls removed while
// their model was still loading once the load has ended, and owns a timer manager that only
// this controller's per-frame step ticks, on scaled frame time. Registry entries are weak: a
// doll whose object is gone counts as released. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "actors/DollControl.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"

namespace engine {
class Transform;
}

namespace qv {

class SceneDollBase : public engine::Component {
public:
    using Callback = std::function<void()>;

    std::string TypeName() const override { return "SceneDollBase"; }

    static std::string DollKey(const std::string& name) { return name + "_doll"; }

    DollControl* AddDoll(const std::string& modelName, int scale, const std::string& dollName,
                         engine::Transform* parent, glm::vec3 localPos, DollTypeEnum dollType, bool useNavAgent,
                         bool isUIShow, bool addCollider, DollControl::LoadedAction onLoaded);
    DollControl* AddDollSync(const std::string& modelName, int scale, const std::string& dollName,
                             engine::Transform* parent, DollTypeEnum dollType, bool useNavAgent, bool isUIShow,
                             bool addCollider);
    // A doll still loading goes to the pending list and is released once its load ends, even
    // with `release` clear; a loaded doll removed with `release` clear stays with the caller.
    void RemoveDoll(const std::string& name, bool appendSuffix, bool release);
    void ReleaseDolls();
    void ReleasePendingDolls();

    void ReleaseAll();
    void SetDelayTimeCallback(float delay, Callback callback);
    TimerMgr::TimerPtr SetCDTimeCallback(float interval, Callback callback);
    void SetCDTimeCallbackWithDelay(float delay, float interval, Callback callback);

    // The doll under the full key, or none.
    DollControl* FindByKey(const std::string& key) const;
    size_t DollCount() const { return m_DollDict.size(); }
    size_t PendingCount() const { return m_PendingReleaseList.size(); }
    size_t TimerCount() const { return m_TimerMgr.TimerList.size(); }

protected:
    // The per-frame step: timers, then deferred releases.
    void Update() override;
    // The destruction step: every timer and doll, the pending ones included.
    void OnDestroy() override;

    TimerMgr& Timers() { return m_TimerMgr; }

private:
    std::map<std::string, engine::Ref<DollControl>> m_DollDict;
    std::vector<engine::Ref<DollControl>> m_PendingReleaseList;
    TimerMgr m_TimerMgr;
};

}  // namespace qv
