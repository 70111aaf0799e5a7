// Slots through which the effect, sound and projectile commands reach the actor controls, the
// audio manager and the material tools: an actor's node by root type, whether it is shown, its
// battle side and slot, its voices, clip sounds, and a creature's evolution materials. A sound is held through the
// CommandSound interface, whose handle goes dead once that play is over, so a late stop or
// pause never reaches a later sound on the same pooled source. An empty slot gives the value
// noted beside it. Filled at start-up by the actors, diagnostics and cinematics setups; the slots are
// wiring and survive the runtime reset. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class AudioClip;
class GameObject;
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace qv {

class PoolCtrl;

// One play of a sound held by a command.
class CommandSound {
public:
    virtual ~CommandSound() = default;
    // False once the play has ended or was stopped.
    virtual bool IsPlaying() const = 0;
    // Stops the play and gives its source back; nothing once it is over.
    virtual void Stop() = 0;
    virtual void Pause(bool paused) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;
};

using CommandSoundPtr = std::shared_ptr<CommandSound>;

// One evolution material component under a creature: the skinned mesh renderer on its object
// (none when the object has none) and its two materials.
struct EvolutionMaterialEntry {
    engine::SkinnedMeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Material> Normal;
    std::shared_ptr<engine::Material> Evolution;
};

struct EffectLinks {
    static EffectLinks& Get();

    // VantaActorCtrl.GetRoot(type); empty: the actor's own object for ROOT (0), else none.
    std::function<engine::GameObject*(PoolCtrl* actor, int rootType)> getRoot;
    // VantaActorCtrl.IsShow; empty: true.
    std::function<bool(PoolCtrl* actor)> isShow;
    // VantaActorCtrl.ForceID / FormationID; empty: 0.
    std::function<int(PoolCtrl* actor)> forceId;
    std::function<int(PoolCtrl* actor)> formationId;
    // VantaActorCtrl.PlayVoice / RandomPlayVoice (no volume control); empty: none.
    std::function<CommandSoundPtr(PoolCtrl* actor, int voice, const glm::vec3& at, bool loop)> playVoice;
    std::function<CommandSoundPtr(PoolCtrl* actor, int voice, int other, const glm::vec3& at, bool loop)>
        randomPlayVoice;
    // AudioManager.Play(type, clip, position, loop, no volume control) on the manager
    // "AudioMgr"; empty or no manager: none.
    std::function<CommandSoundPtr(int soundType, std::shared_ptr<engine::AudioClip> clip, const glm::vec3& at,
                                  bool loop)>
        playClip;
    // Whether an audio manager exists to take clips (looked up at a command's Init); empty: false.
    std::function<bool()> hasAudioManager;
    // The EvolutionMaterial components on the creature's active objects, in order, each with
    // the renderer of its object; empty: none (the evolution command then changes nothing).
    std::function<std::vector<EvolutionMaterialEntry>(engine::GameObject* creature)> evolutionMaterials;

    // The slots with their fallbacks.
    static engine::GameObject* GetRoot(PoolCtrl* actor, int rootType);
    static bool IsShow(PoolCtrl* actor);
    static int ForceID(PoolCtrl* actor);
    static int FormationID(PoolCtrl* actor);
};

}  // namespace qv
