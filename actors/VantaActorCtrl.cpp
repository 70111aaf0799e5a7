/*
 * Drives one pooled actor model: its animations, timed hurt and death sequences, named nodes,
 * effects, voices and toon rendering. Initialize comes first, since it sets up the animation
 * controller, without which most animation calls quietly do nothing, and records the height that
 * Show uses. Hurt and Die queue timers that advance only through UpdateDelayRelease, so their
 * follow-ups wait while the actor is paused. Death ends in Release, which clears those timers, and
 * then in the OnDeathReleased callback.
 */
#include "actors/VantaActorCtrl.h"

#include "cinematics/VantaBattleEngine.h"
#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "foundation/Util.h"

namespace qv {

namespace {

// The index of each name is the number of its RootType, so the order here must match that enum and
// RootTypeName.
std::array<std::string, VantaActorCtrl::kRootCount> MakeRootNames() {
    std::array<std::string, VantaActorCtrl::kRootCount> names{"Root", "Body", "Shadow", "SAlarm", "Bip01 Spine1",
                                                              "Socket_Cast", "Socket_Head"};
    for (int k = 1; k <= 20; ++k) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "Socket_%03d", k);
        // Sockets fill slots 7 to 26: k = 1 puts "Socket_001" in slot 7 and k = 20 puts
        // "Socket_020" in slot 26.
        names[static_cast<size_t>(6 + k)] = buf;
    }
    names[27] = "Name_01";
    names[28] = "RootBuff";
    names[29] = "Collider";
    return names;
}

}  // namespace

const std::array<std::string, VantaActorCtrl::kRootCount>& VantaActorCtrl::RootNames() {
    static const auto names = MakeRootNames();
    return names;
}

std::string VantaActorCtrl::RootTypeName(int type) {
    static const char* fixed[] = {"ROOT", "BODY", "SHADOW", "SALARM", "CHEST", "CAST", "HEAD"};
    // A number outside the table comes back as its digits, so 99 gives "99".
    if (type < 0 || type >= kRootCount) return std::to_string(type);
    if (type < 7) return fixed[type];
    if (type <= 26) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "SOCKET_%03d", type - 6);
        return buf;
    }
    static const char* tail[] = {"NAME_01", "ROOT_BUFF", "COLLIDER"};
    // The tail covers 27 to 29; raising kRootCount needs a new entry here, or the index runs past
    // the array.
    return tail[type - 27];
}

// The actor owns the new controller. The list holds pointers, so the returned address stays valid
// when the list grows.
AnimationCtrl* VantaActorCtrl::NewScriptAnimCtrl() {
    m_ScriptAnimCtrls.push_back(std::make_unique<AnimationCtrl>(this));
    return m_ScriptAnimCtrls.back().get();
}

// May run again on the same actor: the controller, audio and body node are reused, while the
// animation, death flag and recorded position start afresh.
void VantaActorCtrl::Initialize(int formationId, int forceId) {
    PoolCtrl::Initialize(false);
    ForceID = forceId;
    FormationID = formationId;
    if (!m_kAnimCtrl) m_kAnimCtrl = std::make_unique<AnimationCtrl>(this);
    m_kAnimCtrl->SetAnimNames();
    m_kAnimCtrl->Stop();
    m_kAnimCtrl->CallAnim(AnimType::IDLE);
    if (!m_AudioCtrl) m_AudioCtrl = gameObject()->GetComponent<AudioCtrl>();
    if (m_AudioCtrl) m_AudioCtrl->InitAudio();
    m_bDie = false;
    // Show restores this height, so the actor should stand in its place before Initialize runs.
    m_OrgPos = transform()->position();
    if (!m_BodyObj) m_BodyObj = GetRoot(RootType::BODY);
}

// Returns true even when paused or dead; in those states the timers just stand still.
bool VantaActorCtrl::UpdateDelayRelease(float deltaTime) {
    if (!m_bPause && !m_bDie) {
        m_TimerMgr.OnUpdate(deltaTime);
        m_EndTimerMgr.OnUpdate(deltaTime);
    }
    return true;
}

void VantaActorCtrl::Release() {
    PoolCtrl::Release();
    // Pending hurt and death steps must not fire on an actor that has gone back for reuse.
    m_TimerMgr.Clear();
    m_EndTimerMgr.Clear();
    m_HurtTimer.reset();
    m_bShow = true;
}

void VantaActorCtrl::PlayAnim(AnimType kind) {
    if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(kind);
}

void VantaActorCtrl::PlayAnim(AnimType kind, float fadeTime) {
    if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(kind, fadeTime, 0, true);
}

void VantaActorCtrl::StopAnim() {
    if (m_kAnimCtrl) m_kAnimCtrl->Stop();
}

void VantaActorCtrl::StopAnim(AnimType kind) {
    if (m_kAnimCtrl) m_kAnimCtrl->Stop(kind);
}

void VantaActorCtrl::PauseAnime(bool pause) {
    m_bPauseAnime = pause;
    if (m_kAnimCtrl) m_kAnimCtrl->Pause(pause);
}

void VantaActorCtrl::Pause(bool pause) {
    m_bPause = pause;
    // An animation paused through PauseAnime stays paused when the whole actor resumes.
    if (!m_bPauseAnime && m_kAnimCtrl) m_kAnimCtrl->Pause(pause);
}

void VantaActorCtrl::Sample(AnimType kind, float time) {
    // Lets a pose be sampled on an actor that was never initialized.
    if (!m_kAnimCtrl) {
        m_kAnimCtrl = std::make_unique<AnimationCtrl>(this);
        m_kAnimCtrl->SetAnimNames();
    }
    m_kAnimCtrl->Sample(gameObject(), kind, time);
}

bool VantaActorCtrl::IsPlayingAnim(AnimType kind) { return m_kAnimCtrl && m_kAnimCtrl->IsPlayingAnim(kind); }
bool VantaActorCtrl::IsPlayingAnyAnim() { return m_kAnimCtrl && m_kAnimCtrl->IsPlaying(); }

void VantaActorCtrl::PlaySpeIdle() {
    if (m_kAnimCtrl) m_kAnimCtrl->PlaySpeIdle();
}

void VantaActorCtrl::Hurt() {
    if (!m_kAnimCtrl) return;
    m_kAnimCtrl->Stop(AnimType::IDLE);
    m_kAnimCtrl->Stop(AnimType::HURT);
    m_kAnimCtrl->CallAnim(AnimType::HURT);
    // The timer of an earlier hit would cut the new one short: with a 0.6 s clip and a second hit
    // at 0.4 s, idle would return 0.2 s into the second.
    if (m_HurtTimer) m_TimerMgr.Clear(m_HurtTimer);
    engine::Ref<VantaActorCtrl> self(this);
    m_HurtTimer = m_TimerMgr.Wait(m_kAnimCtrl->GetAnimLength(AnimType::HURT), [self] {
        if (self) self->BackToIdle();
    });
}

void VantaActorCtrl::BackToIdle() {
    if (m_kAnimCtrl) m_kAnimCtrl->CallAnim(AnimType::IDLE);
}

void VantaActorCtrl::Die(const std::string& sEffectName) {
    if (!m_kAnimCtrl) return;
    m_kAnimCtrl->CallAnim(AnimType::DIE);
    const float length = m_kAnimCtrl->GetAnimLength(AnimType::DIE);
    // The effect starts one second before the clip ends, or at its end if the clip is shorter: 2.5
    // s gives 1.5 s, while 0.8 s gives -0.2 and falls back to 0.8 s.
    float delay = length - 1.0f;
    if (delay < 0) delay = length;
    engine::Ref<VantaActorCtrl> self(this);
    m_TimerMgr.Wait(delay, [self, sEffectName] {
        if (self) self->PlayDieEffect(sEffectName);
    });
    auto end = std::make_shared<Timer>(0.0f, length);
    end->EventEnd += [self] {
        if (self) self->ReleaseAfterDie();
    };
    m_EndTimerMgr.AddTimer(end);
}

void VantaActorCtrl::PlayDieEffect(const std::string& effectName) {
    if (!effectName.empty()) PlayEffect(effectName, RootType::BODY, false, 15);
}

void VantaActorCtrl::ReleaseAfterDie() {
    Release();
    // Set after Release, this stops the timers from advancing until Initialize clears it.
    m_bDie = true;
    // The callback is moved out and the member emptied before the call, so it runs once and may
    // itself install a new one.
    if (auto released = std::move(OnDeathReleased)) {
        OnDeathReleased = nullptr;
        released();
    }
}

engine::GameObject* VantaActorCtrl::GetRoot(RootType type) {
    if (auto it = m_RootCache.find(type); it != m_RootCache.end()) return it->second.get();
    const int k = static_cast<int>(type);
    if (k < 0 || k >= kRootCount) return nullptr;
    const std::string& name = RootNames()[static_cast<size_t>(k)];
    engine::GameObject* node = nullptr;
    engine::Transform* t = transform();
    // Direct children are tried first, so a shallow node wins over a deeper one of the same name.
    for (int i = 0; i < t->childCount() && !node; ++i)
        if (t->GetChild(i)->gameObject()->name() == name) node = t->GetChild(i)->gameObject();
    if (!node) node = Util::FindObjectInChildren(t, name);
    // A miss is cached too, so the search and the error below happen once per type.
    m_RootCache[type] = node;
    if (!node) engine::Debug::LogError("[GetRoot]no this node On Actor:" + objectName() + ",node:" + name);
    return node;
}

PoolCtrl* VantaActorCtrl::PlayEffect(const std::string& effectName, RootType type, bool follow, float lifeTime) {
    engine::GameObject* node = GetRoot(type);
    // A model without that node carries the effect on the actor itself.
    if (!node) node = gameObject();
    PoolCtrl* effect = VantaBattleEngine::CreateEffect(effectName, nullptr, follow, lifeTime, 0, nullptr);
    if (!effect) return nullptr;
    effect->transform()->SetPosition(node->transform()->position());
    if (follow) effect->transform()->SetParent(node->transform(), true);
    // The effect faces the way the actor does, not the way the node points.
    effect->transform()->SetForward(transform()->forward());
    return effect;
}

void VantaActorCtrl::Show(bool show) {
    if (show == m_bShow) return;
    glm::vec3 p = transform()->position();
    // Hiding sinks the model 1000 units instead of deactivating it: a recorded height of 2 becomes
    // -998. Only y changes, so movement in x and z is kept.
    p.y = show ? m_OrgPos.y : m_OrgPos.y - 1000.0f;
    transform()->SetPosition(p);
    m_bShow = show;
}

void VantaActorCtrl::SetToonMode(bool ortho, const std::string& sortingLayerName, int sortingOrder) {
    for (engine::Renderer* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        // The renderer's own instances, so only this model changes.
        for (const auto& material : renderer->materials()) {
            if (!material) continue;
            const std::string& shader = material->shaderName();
            if (shader != kToonShader && shader != kToonHairShader) continue;
            if (ortho) {
                material->EnableKeyword("_ORTHOGRAPHIC");
                material->renderQueue = 4000;
            } else {
                material->DisableKeyword("_ORTHOGRAPHIC");
                material->renderQueue = 2000;
            }
        }
        // Sorting applies to every renderer found, including those without a toon material.
        renderer->SetSortingLayerName(sortingLayerName);
        renderer->sortingOrder = sortingOrder;
    }
}

void VantaActorCtrl::OrthoGraphicMode(const std::string& sortingLayerName, int sortingOrder) {
    SetToonMode(true, sortingLayerName, sortingOrder);
}

void VantaActorCtrl::PerspectiveMode() { SetToonMode(false, "Default", 0); }

AudioHandle VantaActorCtrl::PlayVoice(VoiceType voice) {
    AudioCtrl* audio = m_AudioCtrl.get();
    return audio ? audio->Play(voice) : AudioHandle();
}

AudioHandle VantaActorCtrl::PlayVoice(VoiceType voice, glm::vec3 position, bool loop,
                                      const AudioConfig::VolumeCtrl* volume) {
    AudioCtrl* audio = m_AudioCtrl.get();
    return audio ? audio->Play(voice, position, loop, volume, false) : AudioHandle();
}

AudioHandle VantaActorCtrl::RandomPlayVoice(VoiceType a, VoiceType b) {
    return RandomPlayVoice(a, b, glm::vec3(0), false, nullptr);
}

AudioHandle VantaActorCtrl::RandomPlayVoice(VoiceType a, VoiceType b, glm::vec3 position, bool loop,
                                            const AudioConfig::VolumeCtrl* volume) {
    AudioCtrl* audio = m_AudioCtrl.get();
    if (!audio) return AudioHandle();
    const bool second = Util::Random(0, 2) == 1;
    AudioHandle played = audio->Play(second ? b : a, position, loop, volume, true);
    // If the first pick yields no handle, the other voice is tried, so the result is empty only
    // when both fail.
    if (!played) played = audio->Play(second ? a : b, position, loop, volume, true);
    return played;
}

}  // namespace qv
