// The audio manager, added at start-up as "AudioMgr": the client's one audio service. It reads
// the audio table "client/AudioConfig" (clip units per sound id), plays table sounds and clips
// handed in on audio sources pooled under its child "AudioSource", repeats them on its own timer
// list (ticked with the unscaled frame time, so sounds go on while the game is paused), plays one
// background music at a time with fades and lowers it while sounds play, keeps the volume of
// each category and owns the one active audio listener. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "diagnostics/AudioConfig.h"
#include "diagnostics/AudioHandle.h"
#include "diagnostics/PlayingSound.h"
#include "diagnostics/SoundType.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "foundation/TimerMgr.h"
#include "frame/Base.h"

namespace engine {
class AudioClip;
class AudioListener;
class AudioSource;
class Transform;
class Tween;
}  // namespace engine

namespace qv {

class AudioManager : public Manager {
public:
    using FinishCallback = std::function<void()>;

    // The audio table among the configuration files.
    static constexpr const char* kAudioTable = "client/AudioConfig";
    // Pause after each play of a repeated sound, seconds.
    static constexpr float kRepeatGap = 0.15f;
    // Length of the fade-in of a new music, seconds.
    static constexpr float kMusicFadeIn = 1.0f;

    AudioManager();
    ~AudioManager() override;
    std::string TypeName() const override { return "AudioManager"; }

    // Loads the audio table from the configuration bundles, creates the source root and the
    // listener, and makes the manager ready. A missing or malformed table is logged and leaves
    // the table empty.
    void Init();
    // Init from the table's bytes instead of the configuration bundles.
    void Init(std::span<const uint8_t> tableBytes);
    // Not ready; the table emptied, every sound stopped and released, the effect clips dropped.
    void Clear();

    // Plays the table sound under `id` in the category. None, without a log, while the manager
    // is not ready; an id not in the table logs "Can't play audio for id=<id>" with the scripts'
    // traceback and gives none. None too when the sound ended inside the call (an effect clip
    // that cannot be loaded, the music already playing, Skill by id, which has no clip).
    AudioHandle Play(SoundType type, int32_t id);
    // The same, then at a world position: positional up to maxDistance when it is above 0,
    // else plain.
    AudioHandle Play(SoundType type, int32_t id, const glm::vec3& position, float maxDistance);
    // Plays a clip handed in, as `Skill` (the only category for clips; others are refused with
    // a logged error), at a world position, looping when asked, lowering the music by
    // volumeCtrl when one is given.
    AudioHandle Play(SoundType type, std::shared_ptr<engine::AudioClip> clip, const glm::vec3& position, bool loop,
                     const AudioConfig::VolumeCtrl* volumeCtrl);

    // Stops the sound and gives its record back to the pool; nothing for null.
    void Stop(engine::AudioSource* source);
    // Stops the handle's play if it is still current; nothing otherwise.
    void Stop(const AudioHandle& handle);
    void StopBGM();

    // Fades the music to rate × its full level over the music entry's fade-in (fadeIn) or
    // fade-out time. onFinish runs when the fade ends, at once when there is nothing to fade
    // or the time is 0, and also when a newer fade takes over before this one ended.
    void FadeBGMTo(float rate, bool fadeIn, FinishCallback onFinish);
    void SetBgmVolume(float value);
    void SetSEVolume(float value);
    float BgmVolume() const { return bgmVolume; }
    float SEVolume() const { return seVolume; }
    float SkillVolume = 0;

    // Who moves the listener: the camera module while true (the start value), else the player.
    static bool CameraModuleMode;
    // Moves the listener unless in camera-module mode; nothing before Init made the listener.
    static void SetAudioListenerPos(const glm::vec3& position);
    static void SetAudioListenerPos(float x, float y, float z) { SetAudioListenerPos({x, y, z}); }
    // Moves the listener only in camera-module mode.
    static void SetAudioListenerPosCameraModule(const glm::vec3& position);
    static void SetAudioListenerPosCameraModule(float x, float y, float z) {
        SetAudioListenerPosCameraModule({x, y, z});
    }
    static engine::AudioListener* listener();
    // Forgets the listener (the runtime's reset does this with each session).
    static void ResetListener();

    bool IsReady() const { return ready; }
    // The table entry under the id, or null.
    const AudioConfig* FindConfig(int32_t id) const;
    size_t TableSize() const { return table.size(); }
    // The music's source, or null.
    engine::AudioSource* bgmSource() const { return bgm.get(); }
    // Records in use and in the free queue.
    size_t PlayingCount() const { return playing.size(); }
    size_t FreeCount() const { return freeSounds.size(); }
    size_t CachedSEClips() const { return seClips.size(); }
    engine::Transform* sourceRoot() const { return root.get(); }
    // The record playing on the source, or null.
    const PlayingSound* RecordOf(const engine::AudioSource* source) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void LoadAudioTable(std::span<const uint8_t> bytes);
    std::shared_ptr<PlayingSound> AcquireSound();
    void StartSound(const std::shared_ptr<PlayingSound>& record, const AudioConfig::VolumeCtrl* volumeCtrl);
    void PlayRepeated(const std::shared_ptr<PlayingSound>& record, int32_t times);
    void ReleaseSound(engine::AudioSource* source);
    std::shared_ptr<engine::AudioClip> GetSEClip(const std::string& path);
    static void ApplyRange(engine::AudioSource* source, float maxDistance);
    // A handle of the record's current play, or none when it was released meanwhile.
    static AudioHandle HandleOf(const std::shared_ptr<PlayingSound>& record);

    static void ReleaseMusicBundle(const std::string& path);
    void PlayBGM(const std::shared_ptr<PlayingSound>& record);
    void OnMusicLoaded(const std::shared_ptr<PlayingSound>& record, uint64_t serial, uint64_t request,
                       std::shared_ptr<engine::AudioClip> clip);
    void DuckBGM(const AudioConfig::VolumeCtrl* volumeCtrl);
    // Ends the running fade where it stands and hands back its pending onFinish.
    FinishCallback TakeOverFade();
    static engine::Ref<engine::AudioListener>& ListenerRef();
    void CreateListener();
    void SwitchOffSceneListeners();

    TimerMgr timers;
    std::map<int32_t, AudioConfig> table;
    engine::Ref<engine::Transform> root;
    engine::Ref<engine::AudioSource> bgm;
    float bgmVolume = 0;
    float seVolume = 0;
    std::map<engine::AudioSource*, std::shared_ptr<PlayingSound>> playing;
    std::deque<std::shared_ptr<PlayingSound>> freeSounds;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> seClips;
    bool ready = false;

    std::shared_ptr<engine::Tween> bgmTween;
    FinishCallback bgmTweenFinish;
    std::shared_ptr<engine::Tween> musicFadeIn;  // the first second of a new music
    std::shared_ptr<qv::Timer> duckTimer;
    uint64_t musicRequest = 0;  // raised by every music request and StopBGM

    engine::Scene loadedScene;
    bool sceneLoadedPending = false;
    std::vector<int> sceneListeners;
};

}  // namespace qv
