/*
 * Maps a model's clips to voice types by name and plays them through the audio manager.
 * Deserialize fills the clip list, InitAudio builds the index from it and fetches the manager, and
 * lookups then read the index alone. Until InitAudio has run, Play returns an empty handle; after
 * the list changes it must run again.
 */
#include "diagnostics/AudioCtrl.h"

#include <nlohmann/json.hpp>

#include "diagnostics/AudioManager.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"

namespace qv {
namespace {

constexpr std::string_view kVoicePrefix = "vo_";

// Changes ASCII letters only; other bytes, such as those of UTF-8 text, pass through.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The search resumes at the cut, so a match formed across it stays: removing "ab" from "aabb"
// leaves "ab". An empty part would match forever without erasing anything, hence the early return.
void RemoveAll(std::string& text, std::string_view part) {
    if (part.empty()) return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

}  // namespace

std::string_view VoiceTypeName(VoiceType type) {
    static constexpr std::array<std::string_view, kVoiceTypeCount> kNames = {
        "None",   "Idle1",  "Idle2",  "Die",    "EvoFront", "EvoAfter", "Skill1", "Skill2",
        "Skill3", "Skill4", "Skill5", "Skill6", "Skill7",   "Skill8",   "Skill9", "Skill10"};
    const auto k = static_cast<int32_t>(type);
    return k >= 0 && k < kVoiceTypeCount ? kNames[static_cast<size_t>(k)] : std::string_view();
}

// The order must follow the VoiceType values, because the position here becomes the key that
// GetClip looks up.
const std::array<const char*, kVoiceTypeCount> AudioCtrl::VoiceSubfix = {
    "",          "_idle_01",  "_idle_02",  "_die",      "_evo_front", "_evo_after", "_skill_01", "_skill_02",
    "_skill_03", "_skill_04", "_skill_05", "_skill_06", "_skill_07",  "_skill_08",  "_skill_09", "_skill_10"};

void AudioCtrl::InitAudio() {
    audioManager = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
    voices.clear();
    std::string prefix;
    for (const std::shared_ptr<engine::AudioClip>& clip : Clips) {
        if (!clip) continue;
        const std::string name = Lower(clip->name());
        // The first clip that is not null settles the prefix for the rest: "VO_Hero_Idle_01" is
        // lowered, loses "vo_" and "_idle_01", and leaves "hero".
        if (prefix.empty()) {
            prefix = name.rfind(kVoicePrefix, 0) == 0 ? name.substr(kVoicePrefix.size()) : name;
            for (int k = 1; k < kVoiceTypeCount; ++k) RemoveAll(prefix, VoiceSubfix[static_cast<size_t>(k)]);
        }
        for (int k = 1; k < kVoiceTypeCount; ++k) {
            // The whole name must match, so with the prefix "hero" the clip "vo_hero_die" is
            // stored under 3 while "vo_hero_die_2" is passed over.
            if (name == std::string(kVoicePrefix) + prefix + VoiceSubfix[static_cast<size_t>(k)]) {
                voices[k] = clip;
                break;
            }
        }
    }
}

std::shared_ptr<engine::AudioClip> AudioCtrl::GetClip(VoiceType type, bool quiet) const {
    // Returns before the lookup, so asking for None never logs a warning.
    if (type == VoiceType::None) return nullptr;
    auto it = voices.find(static_cast<int32_t>(type));
    if (it != voices.end()) return it->second;
    if (!quiet) engine::Debug::LogWarning("找不到声音内容：" + std::string(VoiceTypeName(type)));
    return nullptr;
}

AudioHandle AudioCtrl::Play(VoiceType type, const glm::vec3& position, bool loop,
                            const AudioConfig::VolumeCtrl* volumeCtrl, bool quiet) {
    std::shared_ptr<engine::AudioClip> clip = GetClip(type, quiet);
    if (!clip || !audioManager) return {};
    return audioManager->Play(SoundType::Skill, std::move(clip), position, loop, volumeCtrl);
}

void AudioCtrl::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    auto list = nlohmann::json::array();
    // An empty entry is written as null to keep its place in the list, and Deserialize reads it
    // back as an empty pointer.
    for (const auto& clip : Clips) list.push_back(clip ? writer.WriteAsset(clip) : nlohmann::json());
    out["Clips"] = list;
}

void AudioCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    Clips.clear();
    auto it = in.find("Clips");
    if (it == in.end() || !it->is_array()) return;
    for (const nlohmann::json& entry : *it) {
        // An asset that is not an audio clip also becomes an empty entry, which InitAudio skips.
        Clips.push_back(entry.is_null() ? nullptr
                                        : std::dynamic_pointer_cast<engine::AudioClip>(reader.ReadAsset(entry)));
    }
}

}  // namespace qv
