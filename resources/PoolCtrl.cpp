/*
 * Initialize arms the control for one use and Release ends that use, so Initialize must run again
 * before the next release. Update drives the delayed path.
 */
#include "resources/PoolCtrl.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "resources/ResourcesLinks.h"

namespace qv {

void PoolCtrl::Initialize(bool pauseWithBattle) {
    m_ReleaseCountdown = 0;
    Initialized = true;
    m_PauseWithBattle = pauseWithBattle;
}

void PoolCtrl::Update() { UpdateDelayRelease(engine::Time::deltaTime); }

bool PoolCtrl::UpdateDelayRelease(float delta) {
    if (m_PauseWithBattle && ResourcesLinks::IsBattlePaused()) return false;
    if (m_ReleaseCountdown <= 0) return true;
    // With a countdown of 0.5 and frames of 0.2, the release comes in the third frame, at about
    // -0.1.
    m_ReleaseCountdown -= delta;
    if (m_ReleaseCountdown > 0) return true;
    m_ReleaseCountdown = 0;
    transform()->SetPosition(glm::vec3(0));
    transform()->SetLocalPosition(glm::vec3(0));
    transform()->SetLocalScale(glm::vec3(1));
    Release();
    return true;
}

void PoolCtrl::Release() {
    if (Initialized) {
        if (m_kReleaseFunc)
            m_kReleaseFunc(gameObject());
        else
            engine::Debug::LogError("m_kReleaseFunc == null");
    } else {
        // Reached by a second release with no Initialize in between, so the delegate isn't called
        // again.
        engine::Debug::LogError("Release error!" + objectName());
    }
    m_ReleaseCountdown = 0;
    Initialized = false;
}

void PoolCtrl::Release(float delay) {
    // A new delay replaces a pending one.
    m_ReleaseCountdown = delay;
    if (delay == 0) Release();
}

}  // namespace qv
