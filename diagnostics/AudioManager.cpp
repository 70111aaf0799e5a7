#include "diagnostics/AudioManager.h"

#include <optional>
#include <vector>

#include "engine/core/Debug.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "frame/AppConst.h"
#include "frame/LuaManager.h"
#include "resources/ResourceManager.h"

namespace qv {

void AudioManager::Init() {
    std::optional<std::vector<uint8_t>> bytes = ResourceManager::LoadConfigBytes(kAudioTable);
    if (!bytes) {
        engine::Debug::LogError(std::string("[AudioManager] no audio table \"") + kAudioTable + "\"");
        bytes.emplace();
    }
    Init(*bytes);
}

void AudioManager::Init(std::span<const uint8_t> tableBytes) {
    LoadAudioTable(tableBytes);
    ready = true;
}

void AudioManager::Clear() {
    ready = false;
    table.clear();
}

void AudioManager::LoadAudioTable(std::span<const uint8_t> bytes) {
    table.clear();
    if (bytes.empty()) return;
    for (ConfigRow& row : JsonManager::ParseConfigRows(bytes)) {
        AudioConfig config;
        config.ParseConfig(row);
        // A later row with the same id wins.
        table[row.GetInt(ConfigTable::IdKey)] = std::move(config);
    }
}

const AudioConfig* AudioManager::FindConfig(int32_t id) const {
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

engine::AudioSource* AudioManager::Play(SoundType type, int32_t id) {
    if (!ready) return nullptr;
    if (!FindConfig(id)) {
        engine::Debug::LogWarning("Can't play audio for id=" + std::to_string(id));
        // The scripts' own stack shows which caller asked for the missing sound.
        auto* lua = dynamic_cast<LuaManager*>(FacadeRef().GetManager<engine::Object>(ManagerName::Lua));
        if (lua) lua->DoString("Debug.LogWarning(debug.traceback())");
        return nullptr;
    }
    if (!noOutputLogged) {
        noOutputLogged = true;
        engine::Debug::LogWarning("[AudioManager] no audio output in this build: sound id=" + std::to_string(id) +
                                  " (type " + std::to_string(static_cast<int32_t>(type)) +
                                  ") and later sounds are not played");
    }
    return nullptr;
}

bool AudioManager::CameraModuleMode = false;

namespace {
glm::vec3& ListenerSlot() {
    static glm::vec3 pos(0);
    return pos;
}
}  // namespace

void AudioManager::SetAudioListenerPos(float x, float y, float z) {
    if (CameraModuleMode) return;
    ListenerSlot() = glm::vec3(x, y, z);
}

glm::vec3 AudioManager::ListenerPos() { return ListenerSlot(); }

}  // namespace qv
