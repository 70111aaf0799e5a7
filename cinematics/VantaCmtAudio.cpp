/*
 * Picks a place and a source for one sound, starts it through the EffectLinks callbacks and keeps
 * its handle in m_Sound until Stop. Init must run before Play, because it records whether an audio
 * manager is present, which clip playback depends on. Each callback is tested before use, so an
 * unset one means no sound.
 */
#include "cinematics/VantaCmtAudio.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"

namespace qv {
namespace {

constexpr int kSkillSound = 2;

// The game manager's scale takes precedence; the engine's is used only when there is no manager.
float GameTimeScale() {
    if (GameManager* game = LuaHelper::GetGameManager()) return game->GetTimeScale();
    return engine::Time::timeScale;
}

}  // namespace

void VantaCmtAudio::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    Start = reader.Read<float>(in, "Start", Start);
    End = reader.Read<float>(in, "End", End);
    PosType = static_cast<AudioPosType>(reader.Read(in, "PosType", static_cast<int>(PosType)));
    // When no clip is read, the one already set is kept.
    if (auto clip = reader.ReadAsset<engine::AudioClip>(in, "Audio")) Audio = std::move(clip);
    Voice = reader.Read(in, "Voice", Voice);
    RandomVoice = reader.Read(in, "RandomVoice", RandomVoice);
    IsLoop = reader.Read(in, "IsLoop", IsLoop);
    TimeScaleState =
        static_cast<AudioTimeScaleState>(reader.Read(in, "TimeScaleState", static_cast<int>(TimeScaleState)));
}

void VantaCmtAudio::Init(VantaCmtTimeLineCtrl* timeline) {
    VantaCmtBase::Init(timeline);
    const EffectLinks& links = EffectLinks::Get();
    m_HasAudioManager = links.hasAudioManager && links.hasAudioManager();
}

void VantaCmtAudio::Play() {
    // Without a clip not even the base's Play runs, also for a command that has a Voice.
    if (!Audio) return;
    VantaCmtBase::Play();
    PoolCtrl* owner = OwnerActorCtrl();
    PoolCtrl* target = TargetActorCtrl();
    // Stays at the origin when the chosen actor is missing.
    glm::vec3 at(0.0f);
    if (PosType == AudioPosType::SELF && owner)
        at = owner->transform()->position();
    else if (PosType == AudioPosType::TARGET && target)
        at = target->transform()->position();
    const EffectLinks& links = EffectLinks::Get();
    // A non-zero Voice takes precedence over the clip, with no fallback to it when the voice
    // cannot be played.
    if (Voice != 0) {
        if (owner && RandomVoice == 0 && links.playVoice)
            m_Sound = links.playVoice(owner, Voice, at, IsLoop);
        else if (owner && RandomVoice != 0 && links.randomPlayVoice)
            m_Sound = links.randomPlayVoice(owner, Voice, RandomVoice, at, IsLoop);
    } else if (m_HasAudioManager && links.playClip) {
        m_Sound = links.playClip(kSkillSound, Audio, at, IsLoop);
    }
    if (m_Sound && TimeScaleState == AudioTimeScaleState::TRUE) m_Sound->SetPitch(GameTimeScale());
}

void VantaCmtAudio::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    if (m_Sound && (IsLoop || immediate)) m_Sound->Stop();
    // Dropping the handle leaves a one-shot playing on its own, out of reach of later pauses.
    m_Sound.reset();
}

void VantaCmtAudio::OnPause(bool pause) {
    // A repeated state is ignored, so the sound gets one call per change.
    if (pause == Paused) return;
    Paused = pause;
    if (m_Sound) m_Sound->Pause(pause);
}

}  // namespace qv
