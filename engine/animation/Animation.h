// Animation: the clip player. Its states follow the clip order and are found by name. Play and
// CrossFade start a state and stop (or fade out) the others of its layer or of every layer;
// CrossFadeQueued waits until the others have completed. The player loop advances every active
// and enabled player once a frame after the navigation agents, by scaled time times each
// state's speed, then samples the playing states onto the objects; a disabled player stands
// still. Once (and Default resolving to it) stops and
// rewinds at the clip's end; Loop and PingPong run on; ClampForever holds the end and keeps
// playing. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationState.h"
#include "engine/core/Component.h"

namespace engine {

enum class PlayMode : int { StopSameLayer = 0, StopAll = 4 };
enum class QueueMode : int { CompleteOthers = 0, PlayNow = 2 };

class Animation : public Component {
public:
    ~Animation() override;
    std::string TypeName() const override { return "Animation"; }

    // The default clip (played by Play() and on start when playAutomatically).
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // Adds a state for the clip under the name (the clip's name when empty); a name already
    // present is replaced in place.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // Null when there is no such state.
    AnimationState* operator[](const std::string& name) const { return GetState(name); }
    AnimationState* GetState(const std::string& name) const;
    AnimationState* GetStateAt(int index) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // The default clip; false when there is none.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    // False (logged "[Animation]") when there is no such state.
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    void CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength = 0.3f,
                                    QueueMode queue = QueueMode::CompleteOthers,
                                    PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    // Applies the states at their current times (recorded on their clips).
    void Sample();

    // One frame of every active and enabled player (the player loop's clip phase).
    static void AdvanceAll(float deltaTime);
    void Advance(float deltaTime);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    friend class ActiveList;
    struct Queued {
        AnimationState* state;
        float fade;
        PlayMode mode;
    };
    bool InScope(const AnimationState* s, const AnimationState* target, PlayMode mode) const;
    void StopState(AnimationState* s);
    bool OthersPlaying(const AnimationState* target, PlayMode mode) const;

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Queued> queue_;
    int activeListIndex_ = -1;
};

}  // namespace engine
