/*
 * Keeps one state per name and moves the states through time. Play, CrossFade and Stop only set a
 * state's flags, weight and time; the objects are posed later, when Advance steps time and fades,
 * ends finished states, starts queued fades and calls Sample, in that order. A state counts as
 * playing while its enabled_ flag is set, and the queue waits on that flag. The queue holds plain
 * pointers to states owned by states_, so code that drops a state must drop its queue entries too.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ActiveList.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace engine {

// The first setting that is not Default wins: the state's own, then its clip's, then the player's.
// Default on all three means Once, so callers never get Default back.
WrapMode AnimationState::EffectiveWrapMode() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    if (clip_ && clip_->wrapMode != WrapMode::Default) return clip_->wrapMode;
    if (owner_ && owner_->wrapMode != WrapMode::Default) return owner_->wrapMode;
    return WrapMode::Once;
}

Animation::~Animation() { ActiveList<Animation>::Remove(this, activeListIndex_); }

// Play() looks the default clip up by name, so a state under that name has to exist before Start.
// One already present, such as one read by Deserialize, is kept.
void Animation::Awake() {
    if (clip && !GetState(clip->name())) AddClip(clip);
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

void Animation::OnEnable() { ActiveList<Animation>::Add(this, activeListIndex_); }

void Animation::OnDisable() { ActiveList<Animation>::Remove(this, activeListIndex_); }

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) {
        Debug::LogError("[Animation] AddClip without a clip");
        return;
    }
    if (name.empty()) name = c->name();
    auto state = std::make_unique<AnimationState>(this, std::move(c), name);
    for (auto& s : states_) {
        if (s->name() == name) {
            queue_.erase(
                std::remove_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.state == s.get(); }),
                queue_.end());
            // Replacing in place keeps the state's index; pointers to the old state that callers
            // still hold are dead from here on.
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

void Animation::RemoveClip(const std::string& name) {
    // The queue goes first, because its test reads the name through the state pointer that the
    // next statement frees.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.state->name() == name; }),
                 queue_.end());
    states_.erase(std::remove_if(states_.begin(), states_.end(), [&](const auto& s) { return s->name() == name; }),
                  states_.end());
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (const auto& s : states_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

AnimationState* Animation::GetStateAt(int index) const {
    return index >= 0 && index < GetClipCount() ? states_[index].get() : nullptr;
}

// The target is never in its own scope, so starting a state does not stop it first. StopSameLayer
// reaches the others on the target's layer, StopAll every other state.
bool Animation::InScope(const AnimationState* s, const AnimationState* target, PlayMode mode) const {
    return s != target && (mode == PlayMode::StopAll || s->layer == target->layer);
}

void Animation::StopState(AnimationState* s) {
    s->enabled_ = false;
    s->fading_ = false;
    s->weight_ = 0;
    s->time_ = 0;
}

bool Animation::Play(PlayMode mode) { return clip ? Play(clip->name(), mode) : false; }

bool Animation::Play(const std::string& name, PlayMode mode) {
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogError("[Animation] no state named \"" + name + "\"");
        return false;
    }
    for (auto& s : states_) {
        if (InScope(s.get(), target, mode)) StopState(s.get());
    }
    // Playing a state that already plays keeps its time.
    target->enabled_ = true;
    // Without this, a fade-out still running from an earlier CrossFade would bring the weight down
    // to 0 and stop the state.
    target->fading_ = false;
    target->weight_ = 1;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogError("[Animation] no state named \"" + name + "\"");
        return;
    }
    fadeLength = ClipTime::Sanitize(fadeLength);
    if (fadeLength <= 0) {
        Play(name, mode);
        return;
    }
    auto fade = [fadeLength](AnimationState* s, float to) {
        s->fadeTarget_ = to;
        // Weight per second: a fadeLength of 0.5 gives a rate of 2, so a change from 0 to 1 takes
        // half a second and one from 0.5 to 1 a quarter.
        s->fadeRate_ = 1.0f / fadeLength;
        s->fading_ = true;
    };
    for (auto& s : states_) {
        if (InScope(s.get(), target, mode) && s->enabled_) fade(s.get(), 0);
    }
    target->enabled_ = true;
    fade(target, 1);
}

bool Animation::OthersPlaying(const AnimationState* target, PlayMode mode) const {
    for (const auto& s : states_) {
        if (InScope(s.get(), target, mode) && s->enabled_) return true;
    }
    return false;
}

// The returned pointer is the named state itself, not a copy, whether the fade starts now or
// waits. The target's own playing does not count as something to wait for.
AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue, PlayMode mode) {
    AnimationState* target = GetState(name);
    if (!target) {
        Debug::LogError("[Animation] no state named \"" + name + "\"");
        return nullptr;
    }
    if (queue == QueueMode::PlayNow || !OthersPlaying(target, mode)) {
        CrossFade(name, fadeLength, mode);
    } else {
        queue_.push_back({target, fadeLength, mode});
    }
    return target;
}

void Animation::Stop() {
    queue_.clear();
    for (auto& s : states_) StopState(s.get());
}

// Unlike Stop(), this leaves the queue alone, so a queued fade can still start the state again.
void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) StopState(s);
}

void Animation::Rewind() {
    for (auto& s : states_) s->time_ = 0;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time_ = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
    AnimationState* s = GetState(name);
    return s && s->enabled_;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

// time_ may run past the clip's length and is folded only for sampling. States pose in list order,
// each writing full values, so the later one shows where two key the same property.
void Animation::Sample() {
    for (auto& s : states_) {
        if (s->enabled_ && s->clip_)
            s->clip_->SampleAnimation(gameObject(), ClipTime::Wrapped(s->time_, s->length(), s->EffectiveWrapMode()));
    }
}

void Animation::Advance(float dt) {
    dt = ClipTime::Sanitize(dt);
    for (auto& sp : states_) {
        AnimationState* s = sp.get();
        if (!s->enabled_) continue;
        s->time_ = ClipTime::Sanitize(s->time_ + dt * s->speed_);
        WrapMode mode = s->EffectiveWrapMode();
        float length = s->length();
        // Once ends at (or past) either end of the clip, in the direction it plays.
        bool atEnd = s->speed_ >= 0 ? s->time_ >= length : s->time_ <= 0;
        if (mode == WrapMode::Once && atEnd) {
            // The last frame shows the end pose before the state rewinds.
            if (s->clip_) s->clip_->SampleAnimation(gameObject(), s->speed_ >= 0 ? length : 0.0f);
            StopState(s);
            continue;
        }
        if (s->fading_) {
            float step = s->fadeRate_ * dt;
            if (s->weight_ < s->fadeTarget_)
                s->weight_ = std::min(s->fadeTarget_, s->weight_ + step);
            else
                s->weight_ = std::max(s->fadeTarget_, s->weight_ - step);
            // min and max land exactly on the target, so testing for equality works. A finished
            // fade-out stops and rewinds the state, which also releases queued fades waiting for
            // it.
            if (s->weight_ == s->fadeTarget_) {
                s->fading_ = false;
                if (s->fadeTarget_ == 0) StopState(s);
            }
        }
    }
    // Queued fades start once the states they wait for have completed; one at a time.
    while (!queue_.empty() && !OthersPlaying(queue_.front().state, queue_.front().mode)) {
        Queued q = queue_.front();
        // Taken off the queue before it starts; CrossFade then enables the state, so the next
        // entry waits if that state is in its scope.
        queue_.erase(queue_.begin());
        CrossFade(q.state->name(), q.fade, q.mode);
    }
    Sample();
}

void Animation::AdvanceAll(float dt) {
    // Copy: a player may be disabled or destroyed while others advance.
    std::vector<Ref<Animation>> players(ActiveList<Animation>::Items().begin(), ActiveList<Animation>::Items().end());
    for (auto& p : players) {
        if (Animation* a = p.get(); a && a->isActiveAndEnabled()) a->Advance(dt);
    }
}

void Animation::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    if (clip) out["clip"] = w.WriteAsset(clip);
    nlohmann::json clips = nlohmann::json::array();
    for (const auto& s : states_) {
        if (s->clip()) clips.push_back({{"name", s->name()}, {"clip", w.WriteAsset(s->clip())}});
    }
    out["clips"] = std::move(clips);
    out["playAutomatically"] = playAutomatically;
    out["wrapMode"] = static_cast<int>(wrapMode);
}

void Animation::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    clip = r.ReadAsset<AnimationClip>(in, "clip");
    states_.clear();
    queue_.clear();
    for (const auto& c : in.value("clips", nlohmann::json::array())) {
        if (!c.is_object()) continue;
        // An entry without a name goes under its clip's name, and a repeated name replaces the
        // earlier entry.
        if (auto asset = r.ReadAsset<AnimationClip>(c, "clip")) AddClip(asset, c.value("name", std::string()));
    }
    playAutomatically = r.Read(in, "playAutomatically", playAutomatically);
    int wrap = r.Read(in, "wrapMode", static_cast<int>(wrapMode));
    // Numbers outside the enum fall back to Default instead of being cast.
    wrapMode = (wrap == 1 || wrap == 2 || wrap == 4 || wrap == 8) ? static_cast<WrapMode>(wrap) : WrapMode::Default;
}

}  // namespace engine
