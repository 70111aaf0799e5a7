// AnimationState: one clip's play state inside a clip player (Animation): time, speed, weight,
// layer and wrap mode. Times and speeds that are not numbers read as 0. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {

class Animation;

class AnimationState {
public:
    AnimationState(Animation* owner, std::shared_ptr<AnimationClip> clip, std::string name)
        : owner_(owner), clip_(std::move(clip)), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_ ? clip_->length() : 0.0f; }

    // Default (0) takes the clip's mode, then the player's, then Once.
    WrapMode wrapMode = WrapMode::Default;
    WrapMode EffectiveWrapMode() const;
    int layer = 0;

    float time() const { return time_; }
    void SetTime(float t) { time_ = ClipTime::Sanitize(t); }
    float normalizedTime() const { return ClipTime::Normalized(time_, length()); }
    void SetNormalizedTime(float n) { SetTime(ClipTime::Sanitize(n) * length()); }
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = ClipTime::Sanitize(s); }
    float weight() const { return weight_; }
    void SetWeight(float w) { weight_ = ClipTime::Sanitize(w); }
    bool enabled() const { return enabled_; }

private:
    friend class Animation;
    Animation* owner_;
    std::shared_ptr<AnimationClip> clip_;
    std::string name_;
    float time_ = 0;
    float speed_ = 1;
    float weight_ = 0;
    bool enabled_ = false;
    // A running fade moves the weight linearly toward fadeTarget_ by fadeRate_ per second;
    // a fade to 0 stops the state when it arrives.
    float fadeTarget_ = 0;
    float fadeRate_ = 0;
    bool fading_ = false;
};

}  // namespace engine
