// The timeline game module, registered by the game manager as "TimelineModule". Every playing
// timeline registers one action here; a pass calls them all every second scaled fixed step,
// which at the fixed step of 1/60 s is 30 passes per second of scaled game time. Removals that
// arrive during a pass (a timeline that ends and goes back to its pool while being ticked) are
// applied after it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frame/GameModule.h"

namespace qv {

class TimelineModule : public GameModule {
public:
    // Actions are compared by identity, so a timeline keeps one handle for its whole life.
    using Action = std::shared_ptr<const std::function<void()>>;
    static constexpr uint64_t INTERVAL = 2;

    TimelineModule();

    // An empty action is ignored; an action registered twice is called twice per pass.
    void RegisterUpdate(const Action& action);
    // Removes the first occurrence; during a pass the removal waits for the pass to end.
    void UnRegisterUpdate(const Action& action);
    void OnScaledFixedUpdate(uint64_t frame) override;

    size_t ActionCount() const { return UpdateActions.size(); }
    uint64_t PrevFrame() const { return m_PrevFrame; }

    // The module the game manager holds, or null when there is none (no message).
    static TimelineModule* Find();

private:
    void RemoveFirst(const Action& action);

    std::vector<Action> UpdateActions;
    std::vector<Action> PendingRemovals;
    bool InUpdate = false;
    // Kept per module and resynced to the step counter when it goes backwards or jumps, so a
    // restarted game manager does not get a pass on every step while the count catches up.
    uint64_t m_PrevFrame = 0;
};

}  // namespace qv
