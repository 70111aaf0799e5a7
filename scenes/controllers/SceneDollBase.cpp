/*
 * Registers dolls under their suffixed key, hands them back by that key, and sees to their
 * release. A removed doll leaves the registry at once; one without a model yet moves to the
 * pending list, which Update checks each frame after ticking the timers. ReleaseAll covers timers
 * and registered dolls but not the pending list, which OnDestroy empties itself because no later
 * Update will.
 */
#include "scenes/controllers/SceneDollBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qv {

DollControl* SceneDollBase::AddDoll(const std::string& modelName, int scale, const std::string& dollName,
                                    engine::Transform* parent, glm::vec3 localPos, DollTypeEnum dollType,
                                    bool useNavAgent, bool isUIShow, bool addCollider,
                                    DollControl::LoadedAction onLoaded) {
    const std::string key = DollKey(dollName);
    // A name already in use returns the live doll as it is: the other arguments are ignored and
    // onLoaded is dropped without being called. An entry whose doll is gone reads as null here and
    // is overwritten below.
    if (DollControl* existing = FindByKey(key)) return existing;
    const glm::vec3 euler = parent ? parent->localEulerAngles() : glm::vec3(0);
    DollControl* doll = DollControl::CreateDollAsync(modelName, scale, key, parent, localPos, euler, dollType,
                                                     useNavAgent, isUIShow, addCollider, std::move(onLoaded), false,
                                                     500, 500);
    m_DollDict[key] = doll;
    return doll;
}

DollControl* SceneDollBase::AddDollSync(const std::string& modelName, int scale, const std::string& dollName,
                                        engine::Transform* parent, DollTypeEnum dollType, bool useNavAgent,
                                        bool isUIShow, bool addCollider) {
    const std::string key = DollKey(dollName);
    if (DollControl* existing = FindByKey(key)) return existing;
    DollControl* doll =
        DollControl::CreateDoll(modelName, scale, key, parent, dollType, useNavAgent, isUIShow, addCollider);
    m_DollDict[key] = doll;
    return doll;
}

DollControl* SceneDollBase::FindByKey(const std::string& key) const {
    auto it = m_DollDict.find(key);
    return it == m_DollDict.end() ? nullptr : it->second.get();
}

void SceneDollBase::RemoveDoll(const std::string& name, bool appendSuffix, bool release) {
    // With appendSuffix set, "npc" looks up "npc_doll"; with it clear, the name must already be
    // the full key.
    const std::string key = appendSuffix ? DollKey(name) : name;
    auto it = m_DollDict.find(key);
    if (it == m_DollDict.end()) return;
    engine::Ref<DollControl> doll = it->second;
    // Erased even when the release has to wait, so the same name can be added again while the old
    // doll is still loading.
    m_DollDict.erase(it);
    if (!doll) return;  // its object went with its scene: already released
    if (!doll->ActorCtrl())
        m_PendingReleaseList.push_back(doll);
    else if (release)
        doll->Release();
}

void SceneDollBase::ReleasePendingDolls() {
    // Walks from the back so an erase shifts only entries already visited: with three entries,
    // erasing index 1 moves index 2 down and leaves index 0, the next one, in place.
    for (size_t i = m_PendingReleaseList.size(); i-- > 0;) {
        DollControl* doll = m_PendingReleaseList[i].get();
        // A load that ended without a model releases too; a destroyed doll just leaves.
        const bool done = !doll || doll->ActorCtrl() || (doll->LoadEnded() && !doll->IsLoading());
        if (!done) continue;
        if (doll) doll->Release();
        m_PendingReleaseList.erase(m_PendingReleaseList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SceneDollBase::ReleaseDolls() {
    // The loop runs over a local map, so code that touches the registry during a Release cannot
    // disturb the iteration. The clear is needed because a moved-from map has no guaranteed
    // contents.
    auto dolls = std::move(m_DollDict);
    m_DollDict.clear();
    for (auto& [key, doll] : dolls)
        if (doll) doll->Release();
}

void SceneDollBase::ReleaseAll() {
    // Timers go first, so no callback still waiting can later act on a released doll.
    m_TimerMgr.Clear();
    ReleaseDolls();
}

void SceneDollBase::SetDelayTimeCallback(float delay, Callback callback) {
    m_TimerMgr.Wait(delay, 0, -1, [callback = std::move(callback)] {
        // Calling an empty std::function throws, so an empty callback is skipped when the timer
        // fires.
        if (callback) callback();
    });
}

// Returns the timer so the caller can clear it alone; the two delay variants hand back nothing.
TimerMgr::TimerPtr SceneDollBase::SetCDTimeCallback(float interval, Callback callback) {
    return m_TimerMgr.Wait(0, -1, interval, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

void SceneDollBase::SetCDTimeCallbackWithDelay(float delay, float interval, Callback callback) {
    m_TimerMgr.Wait(delay, -1, interval, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

// A subclass that overrides this must call it, or its timers stand still and pending dolls stay
// unreleased until destruction.
void SceneDollBase::Update() {
    m_TimerMgr.OnUpdate(engine::Time::deltaTime);
    ReleasePendingDolls();
}

void SceneDollBase::OnDestroy() {
    ReleaseAll();
    // Dolls whose objects outlive the scene (kept elsewhere) would otherwise get their model later.
    auto pending = std::move(m_PendingReleaseList);
    m_PendingReleaseList.clear();
    for (auto& doll : pending)
        if (doll) doll->Release();
}

}  // namespace qv
