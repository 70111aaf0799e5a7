// VantaCmtAudio: the timeline command that plays a sound clip, or a voice of the performer, at
// the performer or the target. A looping sound, or any sound under an immediate stop, is cut at
// Stop; a one-shot sound plays out after a regular end. The pitch can take the game's time scale
// once, when the sound starts. Pause holds the sound. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "cinematics/EffectLinks.h"
#include "cinematics/VantaCmtBase.h"

namespace engine {
class AudioClip;
}

namespace qv {

class VantaCmtAudio : public VantaCmtBase {
public:
    enum class AudioPosType : int { SELF = 0, TARGET = 1 };
    enum class AudioTimeScaleState : int { TRUE = 0, FALSE = 1 };

    std::string TypeName() const override { return "VantaCmtAudio"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;

    AudioPosType PosType = AudioPosType::SELF;
    std::shared_ptr<engine::AudioClip> Audio;
    int Voice = 0;
    int RandomVoice = 0;
    bool IsLoop = false;
    AudioTimeScaleState TimeScaleState = AudioTimeScaleState::FALSE;

    const CommandSoundPtr& Sound() const { return m_Sound; }

private:
    bool m_HasAudioManager = false;
    CommandSoundPtr m_Sound;
};

}  // namespace qv
