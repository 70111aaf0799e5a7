// AudioListener: the ears of the scene. The mixer hears at the first enabled listener (in
// enabling order); the static volume scales everything heard. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;
    std::string TypeName() const override { return "AudioListener"; }

    // The global volume, 0..1 (clamped).
    static float volume();
    static void SetVolume(float v);
    // The first active and enabled listener, or null.
    static AudioListener* first();
    // Active and enabled listeners in enabling order.
    static std::vector<AudioListener*> allEnabled();

    // Called by the runtime's reset.
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
