/*
 * Keeps the enabled listeners in enabling order beside one global volume; OnEnable appends a
 * listener, and both OnDisable and the destructor remove it, so the list holds no destroyed one.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
    std::vector<AudioListener*> enabled;  // enabling order
    float volume = 1.0f;
};

State& S() {
    static auto* state = new State();
    return *state;
}

}  // namespace

AudioListener::AudioListener() = default;
AudioListener::~AudioListener() { std::erase(S().enabled, this); }

float AudioListener::volume() { return S().volume; }
// NaN is the one value unequal to itself. It becomes 0 here because std::clamp would let it
// through into every gain the mixer computes.
void AudioListener::SetVolume(float v) { S().volume = v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

AudioListener* AudioListener::first() {
    for (AudioListener* l : S().enabled) {
        if (l->isActiveAndEnabled()) return l;
    }
    return nullptr;
}

std::vector<AudioListener*> AudioListener::allEnabled() {
    std::vector<AudioListener*> out;
    for (AudioListener* l : S().enabled) {
        if (l->isActiveAndEnabled()) out.push_back(l);
    }
    return out;
}

void AudioListener::Reset() { S().volume = 1.0f; }

void AudioListener::OnEnable() {
    if (std::find(S().enabled.begin(), S().enabled.end(), this) == S().enabled.end()) S().enabled.push_back(this);
}

void AudioListener::OnDisable() { std::erase(S().enabled, this); }

}  // namespace engine
