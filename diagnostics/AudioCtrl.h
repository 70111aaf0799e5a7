// AudioCtrl: the voice player on a character or creature model. Its clips come with the model's
// template; InitAudio indexes them by voice type from their names ("vo_" + the character's
// prefix + the type's suffix, in lower case) and Play hands the clip to the audio manager as a
// Skill sound. The model's actor control calls InitAudio when it sets the model up. Main thread
// only.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/AudioConfig.h"
#include "diagnostics/AudioHandle.h"
#include "diagnostics/VoiceType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}

namespace qv {

class AudioManager;

class AudioCtrl : public engine::Component {
public:
    std::string TypeName() const override { return "AudioCtrl"; }

    // The suffix each voice type matches, by the type's value; entry 0 (None) never matches.
    static const std::array<const char*, kVoiceTypeCount> VoiceSubfix;

    // Finds the audio manager and indexes the clips. The prefix is taken from the first clip;
    // clips of another character, without the "vo_" start, or whose rest is not exactly one
    // suffix are not indexed. Of two clips of one type the later one is kept.
    void InitAudio();
    // The clip of the type; none for None. A missing clip logs "找不到声音内容：" with the type's
    // name unless quiet.
    std::shared_ptr<engine::AudioClip> GetClip(VoiceType type, bool quiet) const;
    // Plays the type's clip as a Skill sound at the position; none without a clip or manager.
    AudioHandle Play(VoiceType type, const glm::vec3& position, bool loop, const AudioConfig::VolumeCtrl* volumeCtrl,
                     bool quiet);
    // At the world origin, once, without lowering the music, with the missing-clip warning.
    AudioHandle Play(VoiceType type) { return Play(type, glm::vec3(0), false, nullptr, false); }
    // Whether the type has a clip (no warning).
    bool HasVoice(VoiceType type) const { return GetClip(type, true) != nullptr; }

    // The model's voice clips; entries may be empty.
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

private:
    std::map<int32_t, std::shared_ptr<engine::AudioClip>> voices;
    engine::Ref<AudioManager> audioManager;
};

}  // namespace qv
