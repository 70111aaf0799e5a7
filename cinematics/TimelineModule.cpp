#include "cinematics/TimelineModule.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "frame/GameManager.h"

namespace qv {

TimelineModule::TimelineModule() {
    UpdateActions.reserve(64);
    PendingRemovals.reserve(8);
}

void TimelineModule::RegisterUpdate(const Action& action) {
    if (!action || !*action) return;
    UpdateActions.push_back(action);
}

void TimelineModule::UnRegisterUpdate(const Action& action) {
    if (!action) return;
    if (InUpdate) {
        PendingRemovals.push_back(action);
        return;
    }
    RemoveFirst(action);
}

void TimelineModule::RemoveFirst(const Action& action) {
    auto it = std::find(UpdateActions.begin(), UpdateActions.end(), action);
    if (it != UpdateActions.end()) UpdateActions.erase(it);
}

void TimelineModule::OnScaledFixedUpdate(uint64_t frame) {
    if (frame < m_PrevFrame || frame - m_PrevFrame >= 2 * INTERVAL) {
        const uint64_t base = frame - frame % INTERVAL;
        m_PrevFrame = base >= INTERVAL ? base - INTERVAL : 0;
    }
    if (frame - m_PrevFrame < INTERVAL) return;
    m_PrevFrame += INTERVAL;

    InUpdate = true;
    const size_t count = UpdateActions.size();
    for (size_t i = 0; i < count && i < UpdateActions.size(); ++i) {
        // The actions lie apart in memory and a call cannot begin before its action is read:
        // the next one's read starts while this one runs.
        if (i + 1 < UpdateActions.size()) __builtin_prefetch(UpdateActions[i + 1].get());
        // Removals wait for the pass to end, so the list keeps the action alive while it runs
        // (even when it unregisters itself); no count is touched per call.
        const std::function<void()>* action = UpdateActions[i].get();
        (*action)();
    }
    InUpdate = false;
    while (!PendingRemovals.empty()) {
        RemoveFirst(PendingRemovals.back());
        PendingRemovals.pop_back();
    }
}

TimelineModule* TimelineModule::Find() {
    engine::GameObject* holder = engine::GameObject::Find("GameManager");
    auto* game = holder ? holder->GetComponent<GameManager>() : nullptr;
    if (!game || !game->HasGameModule("TimelineModule")) return nullptr;
    return dynamic_cast<TimelineModule*>(&game->GetGameModule("TimelineModule"));
}

}  // namespace qv
