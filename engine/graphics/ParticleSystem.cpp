/*
 * Tracks the playback state of a particle system and saves its main settings. The control calls go
 * through ForEach, which applies one change to this system or to its whole tree. They keep
 * playing_ and paused_ from being true together, and both false means stopped.
 */
#include "engine/graphics/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/graphics/ParticleSystemRenderer.h"

namespace engine {

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(this);
        return;
    }
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) fn(ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* ps) {
        // Only a paused system resumes where it was; a stopped or already playing one restarts
        // from 0.
        if (!ps->paused_) ps->time = 0;
        ps->playing_ = true;
        ps->paused_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* ps) {
        // A stopped system must not become paused, or the next Play would resume its old time.
        if (!ps->playing_) return;
        ps->playing_ = false;
        ps->paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* ps) {
        ps->playing_ = false;
        ps->paused_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem* ps) { ++ps->clearCount_; });
}

ParticleSystemRenderer* ParticleSystem::renderer() const { return GetComponent<ParticleSystemRenderer>(); }

void ParticleSystem::OnEnable() {
    // Each system of a tree plays itself on its first enabling.
    if (main.playOnAwake && !autoPlayed_) Play(false);
    // Set even when nothing was played, so turning playOnAwake on later does not start the system
    // at its next enabling.
    autoPlayed_ = true;
}

void ParticleSystem::Update() {
    if (playing_) time += Time::deltaTime * main.simulationSpeed;
}

// Playback flags, time and the clear count are not saved.
void ParticleSystem::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["duration"] = main.duration;
    out["loop"] = main.loop;
    out["playOnAwake"] = main.playOnAwake;
    out["simulationSpeed"] = main.simulationSpeed;
}

void ParticleSystem::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    main.duration = r.Read(in, "duration", main.duration);
    main.loop = r.Read(in, "loop", main.loop);
    main.playOnAwake = r.Read(in, "playOnAwake", main.playOnAwake);
    main.simulationSpeed = r.Read(in, "simulationSpeed", main.simulationSpeed);
}

}  // namespace engine
