/*
 * Holds each sound's playback state and clock and works out its distance gain. The constructor and
 * destructor keep one list of existing sources, which the mixer reads and AdvanceAll walks to move
 * the clocks. Play, Pause, UnPause and Stop switch two flags that are never both set, and the
 * distance setters keep 0 <= minimum <= maximum for Attenuation to rely on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Serialization.h"

namespace engine {
namespace {

std::vector<AudioSource*>& Sources() {
    static auto* list = new std::vector<AudioSource*>();
    return *list;
}

// Both helpers turn NaN, the one value unequal to itself, into 0.
float Clamp01(float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
float NonNegative(float v) { return v != v ? 0.0f : std::max(v, 0.0f); }

}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }
AudioSource::~AudioSource() { std::erase(Sources(), this); }

const std::vector<AudioSource*>& AudioSource::all() { return Sources(); }

void AudioSource::SetVolume(float v) { volume_ = Clamp01(v); }
void AudioSource::SetPitch(float p) { pitch_ = NonNegative(p); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamp01(b); }
void AudioSource::SetMinDistance(float d) {
    minDistance_ = NonNegative(d);
    // Raising the minimum pushes the maximum along: from 1 and 500, a minimum of 600 makes both
    // 600.
    maxDistance_ = std::max(maxDistance_, minDistance_);
}
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::max(NonNegative(d), minDistance_); }

void AudioSource::Play() {
    if (!clip) return;
    time_ = 0;
    playing_ = true;
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // A clip taken away during the pause leaves the source stopped.
    playing_ = clip != nullptr;
}

void AudioSource::SetTime(float seconds) {
    const double length = clip ? clip->length() : 0.0;
    time_ = std::clamp(static_cast<double>(NonNegative(seconds)), 0.0, length);
}

float AudioSource::Attenuation(float distance) const {
    if (spatialBlend_ <= 0.0f) return 1.0f;
    const float d = NonNegative(distance);
    float curve = 1.0f;
    // Up to the minimum distance the gain stays 1. Past it d is above 0, so the division is
    // defined: minimum 1 at distance 4 gives 0.25, which a spatial blend of 0.5 softens to 0.625.
    if (d > minDistance_) {
        if (rolloffMode == AudioRolloffMode::Logarithmic) {
            curve = minDistance_ / d;
        } else {
            const float range = maxDistance_ - minDistance_;
            // With equal distances there is no slope, and the sound is silent beyond them.
            curve = range > 0 ? 1.0f - (d - minDistance_) / range : 0.0f;
        }
    }
    curve = Clamp01(curve);
    return 1.0f + (curve - 1.0f) * spatialBlend_;
}

void AudioSource::Advance(double dt) {
    if (!playing_) return;
    if (!clip) {
        playing_ = false;
        time_ = 0;
        return;
    }
    const double length = clip->length();
    time_ += dt * pitch_;
    if (time_ < length) return;
    // The overshoot is kept so a loop stays in time: a 2 s clip at 1.95 s advanced by 0.1 s goes
    // on at 0.05 s. A clip of length 0 stops even when looping.
    if (loop && length > 0) {
        time_ = std::fmod(time_, length);
    } else {
        playing_ = false;
        time_ = 0;
    }
}

void AudioSource::AdvanceAll(double dt) {
    // Copy: nothing here adds sources, but a source may be destroyed by code run between frames.
    std::vector<AudioSource*> sources = Sources();
    for (AudioSource* s : sources) {
        if (s->isActiveAndEnabled()) s->Advance(dt);
    }
}

void AudioSource::OnDisable() {
    // A disabled source is silent and forgets where it was.
    Stop();
}

// The playback state and time are not written, only the settings.
void AudioSource::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    if (clip) out["clip"] = w.WriteAsset(clip);
    out["volume"] = volume_;
    out["pitch"] = pitch_;
    out["loop"] = loop;
    out["mute"] = mute;
    out["spatialBlend"] = spatialBlend_;
    out["minDistance"] = minDistance_;
    out["maxDistance"] = maxDistance_;
    out["rolloffMode"] = static_cast<int>(rolloffMode);
}

void AudioSource::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (in.contains("clip")) clip = r.ReadAsset<AudioClip>(in, "clip");
    SetVolume(r.Read(in, "volume", volume_));
    SetPitch(r.Read(in, "pitch", pitch_));
    loop = r.Read(in, "loop", loop);
    mute = r.Read(in, "mute", mute);
    SetSpatialBlend(r.Read(in, "spatialBlend", spatialBlend_));
    // The minimum goes first because SetMaxDistance is bounded by it: loading 0.2 and 0.5 over a
    // minimum of 1 the other way round would leave the maximum at 1.
    SetMinDistance(r.Read(in, "minDistance", minDistance_));
    SetMaxDistance(r.Read(in, "maxDistance", maxDistance_));
    rolloffMode = r.Read(in, "rolloffMode", 0) == 1 ? AudioRolloffMode::Linear : AudioRolloffMode::Logarithmic;
}

}  // namespace engine
