// The component on a pooled object that returns it to its pool through a release delegate, at
// once or after a delay counted in frame time (standing still while the battle presentation
// is paused, when asked). Actor, timeline and battle-text controls derive from it.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class PoolCtrl : public engine::Component {
public:
    using ReleaseFunc = std::function<bool(engine::GameObject*)>;

    std::string TypeName() const override { return "PoolCtrl"; }

    void SetReleaseFunc(ReleaseFunc func) { m_kReleaseFunc = std::move(func); }
    bool IsInitialized() const { return Initialized; }
    virtual void Initialize(bool pauseWithBattle);
    // False while paused with the battle; true otherwise.
    virtual bool UpdateDelayRelease(float delta);
    virtual void Release();
    // A delay of exactly 0 releases now; a negative one never fires.
    virtual void Release(float delay);

    float ReleaseCountdown() const { return m_ReleaseCountdown; }
    bool PauseWithBattle() const { return m_PauseWithBattle; }

protected:
    void Update() override;

    ReleaseFunc m_kReleaseFunc;
    bool Initialized = false;

private:
    float m_ReleaseCountdown = 0;
    bool m_PauseWithBattle = true;
};

enum class PoolRootType { ACTOR = 0, SKILL = 1, OTHER = 2 };

}  // namespace qv
