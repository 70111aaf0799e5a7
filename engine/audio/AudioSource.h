// AudioSource: a sound playing from a game object, kept as state with a playback clock. The
// clock advances once per frame in the input phase (AudioMixer::Step) by the unscaled frame time
// × pitch, so a sound goes on while the game's time scale is 0; a source that is not looping
// stops on the frame its time reaches the clip's length. The mixer reads the clip's samples at
// the source's time, with volume, mute and the distance attenuation set here. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    std::string TypeName() const override { return "AudioSource"; }

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    // Speed of the clock (and the mix); 1 is normal. Negative values are taken as 0.
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    // 0 = two-dimensional (no attenuation), 1 = fully positional; clamped to 0..1.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);
    // Distances of the attenuation curve; not below 0, the maximum not below the minimum.
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);

    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    // Stops and rewinds.
    void Stop();
    // Holds the clock where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip; setting it seeks (clamped to the clip's length).
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    void SetTime(float seconds);

    // The distance gain at `distance` from the listener, blended by the spatial blend: 1 when
    // two-dimensional; logarithmic min / max(d, min), linear 1 - (d - min) / (max - min),
    // both clamped to 0..1.
    float Attenuation(float distance) const;

    // Advances the clock of every playing source by dt × its pitch; called by the mixer.
    static void AdvanceAll(double dt);
    // Every source that exists, in creation order.
    static const std::vector<AudioSource*>& all();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnDisable() override;

private:
    void Advance(double dt);

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
};

}  // namespace engine
