// VantaActorCtrl: the component on every pooled character model. It finds the model's named
// nodes by RootType, plays animation kinds through its AnimationCtrl, plays voices through the
// model's AudioCtrl, places effects on nodes, runs hurt and death on its own timers (which
// advance only in its per-frame step and stand still while it is paused), hides the model by
// dropping it 1000 units, and switches its toon materials between perspective and
// orthographic drawing. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "actors/AnimationCtrl.h"
#include "diagnostics/AudioConfig.h"
#include "diagnostics/AudioCtrl.h"
#include "diagnostics/AudioHandle.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"
#include "resources/PoolCtrl.h"

namespace qv {

enum class RootType : int {
    ROOT = 0, BODY, SHADOW, SALARM, CHEST, CAST, HEAD,
    SOCKET_001, SOCKET_002, SOCKET_003, SOCKET_004, SOCKET_005, SOCKET_006, SOCKET_007, SOCKET_008, SOCKET_009,
    SOCKET_010, SOCKET_011, SOCKET_012, SOCKET_013, SOCKET_014, SOCKET_015, SOCKET_016, SOCKET_017, SOCKET_018,
    SOCKET_019, SOCKET_020, NAME_01, ROOT_BUFF, COLLIDER
};

class VantaActorCtrl : public PoolCtrl {
public:
    static constexpr int kRootCount = 30;
    // The node names by RootType value.
    static const std::array<std::string, kRootCount>& RootNames();
    // The enumeration names the scripts use ("ROOT", "SOCKET_001", ...).
    static std::string RootTypeName(int type);

    std::string TypeName() const override { return "VantaActorCtrl"; }

    virtual void Initialize(int formationId, int forceId);
    using PoolCtrl::Initialize;
    // The per-frame step: the actor's timers unless paused or dead. Always true.
    bool UpdateDelayRelease(float deltaTime) override;
    void Release() override;
    using PoolCtrl::Release;

    void PlayAnim(AnimType kind);
    void PlayAnim(AnimType kind, float fadeTime);
    void StopAnim();
    void StopAnim(AnimType kind);
    void PauseAnime(bool pause);
    void Pause(bool pause);
    void Sample(AnimType kind, float time);
    bool IsPlayingAnim(AnimType kind);
    bool IsPlayingAnyAnim();
    void PlaySpeIdle();

    void Hurt();
    void Die(const std::string& sEffectName);
    bool IsDie() const { return m_bDie; }

    engine::GameObject* GetRoot(RootType type);
    PoolCtrl* PlayEffect(const std::string& effectName, RootType type, bool follow, float lifeTime);

    void Show(bool show);
    bool IsShow() const { return m_bShow; }

    void OrthoGraphicMode(const std::string& sortingLayerName, int sortingOrder);
    void PerspectiveMode();

    AudioHandle PlayVoice(VoiceType voice);
    AudioHandle PlayVoice(VoiceType voice, glm::vec3 position, bool loop, const AudioConfig::VolumeCtrl* volume);
    AudioHandle RandomPlayVoice(VoiceType a, VoiceType b);
    AudioHandle RandomPlayVoice(VoiceType a, VoiceType b, glm::vec3 position, bool loop,
                                const AudioConfig::VolumeCtrl* volume);

    AnimationCtrl* AnimCtrl() const { return m_kAnimCtrl.get(); }
    // A further animation control on this actor for a script; it lives as long as the actor
    // (a script holding it after that reads it as gone).
    AnimationCtrl* NewScriptAnimCtrl();
    AudioCtrl* GetAudioCtrl() const { return m_AudioCtrl.get(); }
    glm::vec3 OrgPos() const { return m_OrgPos; }
    bool IsPaused() const { return m_bPause; }
    size_t PendingTimerCount() const { return m_TimerMgr.TimerList.size() + m_EndTimerMgr.TimerList.size(); }

    // Called once when the death has handed the model back to its pool.
    std::function<void()> OnDeathReleased;

    int ForceID = 0;
    int FormationID = 0;
    // Shaders whose materials switch with the drawing mode.
    static constexpr const char* kToonShader = "PelkGame/Character/Standard_Toon_light";
    static constexpr const char* kToonHairShader = "PelkGame/Character/Standard_Toon_Hair_light";

private:
    void BackToIdle();
    void PlayDieEffect(const std::string& effectName);
    void ReleaseAfterDie();
    void SetToonMode(bool ortho, const std::string& sortingLayerName, int sortingOrder);

    std::map<RootType, engine::Ref<engine::GameObject>> m_RootCache;
    std::unique_ptr<AnimationCtrl> m_kAnimCtrl;
    std::vector<std::unique_ptr<AnimationCtrl>> m_ScriptAnimCtrls;
    bool m_bDie = false;
    engine::Ref<engine::GameObject> m_BodyObj;
    TimerMgr m_TimerMgr;
    TimerMgr m_EndTimerMgr;
    glm::vec3 m_OrgPos{0};
    bool m_bShow = true;
    bool m_bPause = false;
    bool m_bPauseAnime = false;
    TimerMgr::TimerPtr m_HurtTimer;
    engine::Ref<AudioCtrl> m_AudioCtrl;
};

}  // namespace qv
