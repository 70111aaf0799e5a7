// The audio manager, added at start-up as "AudioMgr": the audio table by sound id and playing
// sounds by category and id. The scripts call Init once the configuration bundles are open
// and Clear when they tear down. This headless build has no audio output: the engine layer
// has no audio sources yet, so a known id is looked up and logged but not played.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "diagnostics/AudioConfig.h"
#include "diagnostics/SoundType.h"
#include "frame/Base.h"

namespace engine {
class AudioSource;
}

namespace qv {

class AudioManager : public Manager {
public:
    // The audio table among the configuration files.
    static constexpr const char* kAudioTable = "client/AudioConfig";

    std::string TypeName() const override { return "AudioManager"; }

    // Loads the audio table from the configuration bundles and makes the manager ready. A
    // missing or malformed table is logged and leaves the table empty.
    void Init();
    // Init from the table's bytes instead of the configuration bundles.
    void Init(std::span<const uint8_t> tableBytes);
    // Not ready again, the table emptied; the next Init loads it anew.
    void Clear();

    // Plays the sound of the table under `id` in the category and returns its audio source.
    // None, without a log, while the manager is not ready. An id not in the table logs the
    // warning "Can't play audio for id=<id>" followed by the scripts' traceback, and gives none.
    engine::AudioSource* Play(SoundType type, int32_t id);

    bool IsReady() const { return ready; }

    // While set, SetAudioListenerPos leaves the listener alone (the camera module moves it).
    static bool CameraModuleMode;
    // Moves the listener position to (x, y, z) unless CameraModuleMode is set. Until the engine
    // has a listener component the position is kept here for the audio layer to pick up.
    static void SetAudioListenerPos(float x, float y, float z);
    static glm::vec3 ListenerPos();
    // The table entry under the id, or null.
    const AudioConfig* FindConfig(int32_t id) const;
    size_t TableSize() const { return table.size(); }

private:
    void LoadAudioTable(std::span<const uint8_t> bytes);

    std::map<int32_t, AudioConfig> table;
    bool ready = false;
    bool noOutputLogged = false;
};

}  // namespace qv
