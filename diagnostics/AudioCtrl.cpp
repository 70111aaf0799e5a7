#include "diagnostics/AudioCtrl.h"

#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"

namespace qv {

void AudioCtrl::InitAudio() {
    for (auto& clip : m_Clips) clip.reset();
    for (const auto& voice : voices) {
        const int k = static_cast<int>(voice.type);
        if (k > 0 && k < 16 && voice.clip) m_Clips[k] = voice.clip;
    }
    m_Inited = true;
}

bool AudioCtrl::HasVoice(VoiceType voice) const {
    const int k = static_cast<int>(voice);
    return k > 0 && k < 16 && m_Clips[k] != nullptr;
}

engine::AudioSource* AudioCtrl::Play(VoiceType voice, glm::vec3 /*position*/, bool /*repeat*/,
                                     const AudioConfig::VolumeCtrl* /*volume*/, bool silent) {
    if (!HasVoice(voice)) {
        if (!silent && voice != VoiceType::None)
            engine::Debug::LogWarning("[AudioCtrl]missing voice " + std::to_string(static_cast<int>(voice)) +
                                      " on " + objectName());
        return nullptr;
    }
    m_LastPlayed = voice;
    ++m_PlayCount;
    return nullptr;  // no audio output in this build
}

void AudioCtrl::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    auto list = nlohmann::json::array();
    for (const auto& v : voices)
        list.push_back({{"type", static_cast<int>(v.type)}, {"clip", writer.WriteAsset(v.clip)}});
    out["voices"] = list;
}

void AudioCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    voices.clear();
    for (const auto& v : in.value("voices", nlohmann::json::array())) {
        if (!v.is_object()) continue;
        int type = reader.Read(v, "type", 0);
        if (type <= 0 || type > 15) continue;
        voices.push_back({static_cast<VoiceType>(type), reader.ReadAsset<engine::AudioClip>(v, "clip")});
    }
}

}  // namespace qv
