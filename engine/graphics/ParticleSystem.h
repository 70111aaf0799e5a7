// ParticleSystem: an emitter kept as state. Play, Stop and Clear act on the child systems too
// unless asked not to; while playing, its time moves by scaled frame time × simulation speed.
// Nothing is simulated headless. Main thread only.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class ParticleSystemRenderer;

class ParticleSystem : public Component {
public:
    std::string TypeName() const override { return "ParticleSystem"; }

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        float simulationSpeed = 1.0f;
    };
    MainModule main;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Seconds since Play, in the system's own time.
    float time = 0;
    int clearCount() const { return clearCount_; }
    ParticleSystemRenderer* renderer() const;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    template <class Fn>
    void ForEach(bool withChildren, Fn fn);

    bool playing_ = false;
    bool paused_ = false;
    bool autoPlayed_ = false;
    int clearCount_ = 0;
};

}  // namespace engine
