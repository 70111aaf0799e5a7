// The voice player on a character model: its voice clips by voice kind, played as skill sounds
// through the audio manager. Headless builds have no audio output, so a voice that has a clip
// is recorded as the one last played and the manager's source (none without output) returned.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "diagnostics/AudioConfig.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace qv {

enum class VoiceType : int {
    None = 0, Idle1 = 1, Idle2 = 2, Die = 3, EvoFront = 4, EvoAfter = 5,
    Skill1 = 6, Skill2, Skill3, Skill4, Skill5, Skill6, Skill7, Skill8, Skill9, Skill10 = 15
};

class AudioCtrl : public engine::Component {
public:
    struct Voice {
        VoiceType type = VoiceType::None;
        std::shared_ptr<engine::AudioClip> clip;
    };

    std::string TypeName() const override { return "AudioCtrl"; }

    // Indexes the voice clips by kind (the last clip of a kind wins).
    void InitAudio();
    engine::AudioSource* Play(VoiceType voice) { return Play(voice, glm::vec3(0), false, nullptr, false); }
    // None when the voice is None or has no clip (warned unless silent).
    engine::AudioSource* Play(VoiceType voice, glm::vec3 position, bool repeat, const AudioConfig::VolumeCtrl* volume,
                              bool silent);
    // Whether Play would find a clip for the voice.
    bool HasVoice(VoiceType voice) const;

    VoiceType LastPlayed() const { return m_LastPlayed; }
    int PlayCount() const { return m_PlayCount; }
    bool IsInited() const { return m_Inited; }

    std::vector<Voice> voices;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

private:
    std::shared_ptr<engine::AudioClip> m_Clips[16];
    bool m_Inited = false;
    VoiceType m_LastPlayed = VoiceType::None;
    int m_PlayCount = 0;
};

}  // namespace qv
