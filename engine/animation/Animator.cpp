/*
 * Plays bool-driven state machines: the controller asset supplies states and transitions, while
 * the animator holds its own parameter values and one LayerState per controller layer. Enabling
 * puts it on an active list that AdvanceAll walks; Advance moves the times first, then picks
 * transitions from the values SetBool last wrote. layers_ runs parallel to controller_->layers, so
 * one index serves both, and SetRuntimeAnimatorController must replace them together.
 */
#include "engine/animation/Animator.h"

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/ActiveList.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"

namespace engine {

Animator::~Animator() { ActiveList<Animator>::Remove(this, activeListIndex_); }

void Animator::OnEnable() { ActiveList<Animator>::Add(this, activeListIndex_); }

void Animator::OnDisable() { ActiveList<Animator>::Remove(this, activeListIndex_); }

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    layers_.clear();
    if (!controller_) return;
    parameters_ = controller_->parameters;
    // Only the current state is given; the other LayerState members keep their defaults, so a
    // layer starts at time 0 with no transition running.
    for (const auto& l : controller_->layers) layers_.push_back(LayerState{l.defaultState});
}

void Animator::SetBool(const std::string& name, bool value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Debug::LogError("[Animator] " + objectName() + ": no parameter \"" + name + "\"");
        return;
    }
    // Writes to the animator's own copy of the defaults, so the controller asset stays unchanged.
    // Nothing switches until the next Advance.
    it->second = value;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        Debug::LogError("[Animator] " + objectName() + ": no parameter \"" + name + "\"");
        return false;
    }
    return it->second;
}

// The one gate for layer indices from callers: a non-null result means layers_[layer] may be
// indexed as well. `what` names the public method in the log.
const AnimatorController::Layer* Animator::LayerData(int layer, const char* what) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Debug::LogError(std::string("[Animator] ") + what + ": no layer " + std::to_string(layer) + " on " +
                        objectName());
        return nullptr;
    }
    return &controller_->layers[layer];
}

AnimatorStateInfo Animator::Info(const AnimatorController::Layer& data, int state, float time) const {
    const auto& s = data.states[state];
    return AnimatorStateInfo{s.name, s.length, ClipTime::Normalized(time, s.length), s.speed, s.loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const auto* data = LayerData(layer, "GetCurrentAnimatorStateInfo");
    return data ? Info(*data, layers_[layer].current, layers_[layer].time) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const auto* data = LayerData(layer, "GetNextAnimatorStateInfo");
    if (!data || layers_[layer].next < 0) return {};
    return Info(*data, layers_[layer].next, layers_[layer].nextTime);
}

// Unlike the info getters, an index out of range is a silent false.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next >= 0;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        // "!Name" holds while the parameter is false.
        const bool negated = !c.empty() && c[0] == '!';
        auto it = parameters_.find(negated ? c.substr(1) : c);
        // One comparison covers both forms: "!DoorOpen" fails when DoorOpen is true, "DoorOpen"
        // fails when it is false. An unknown parameter fails either form, and an empty condition
        // list holds.
        if (it == parameters_.end() || it->second == negated) return false;
    }
    return true;
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    // Scaled once for state times and transition progress alike: at speed 2, a 0.25 s transition
    // is over after 0.125 s of frame time.
    dt = ClipTime::Sanitize(dt * ClipTime::Sanitize(speed));
    for (size_t i = 0; i < layers_.size(); ++i) {
        const auto& data = controller_->layers[i];
        LayerState& l = layers_[i];
        l.time = ClipTime::Sanitize(l.time + dt * data.states[l.current].speed);
        if (l.next >= 0) {
            l.nextTime = ClipTime::Sanitize(l.nextTime + dt * data.states[l.next].speed);
            l.elapsed += dt;
            if (l.elapsed >= l.duration) {
                l.current = l.next;
                // The target has been running since the transition began and keeps that time. With
                // steps of 0.1 s, a duration of 0.25 and state speed 1, it becomes current on the
                // third step at 0.3 s, not at 0.
                l.time = l.nextTime;
                l.next = -1;
            }
            continue;  // a running transition is the layer's one transition
        }
        float normalized = ClipTime::Normalized(l.time, data.states[l.current].length);
        // Transitions from any state are tried first, then the current state's, in authored order.
        const AnimatorController::Transition* take = nullptr;
        for (int pass = 0; pass < 2 && !take; ++pass) {
            for (const auto& t : data.transitions) {
                // An any-state transition into the current state is skipped; otherwise it would
                // restart that state on each step while its conditions hold.
                bool fromHere = pass == 0 ? t.from < 0 && t.to != l.current : t.from == l.current;
                if (!fromHere || !ConditionsHold(t)) continue;
                if (t.exitTime && normalized < *t.exitTime) continue;
                take = &t;
                break;
            }
        }
        if (!take) continue;
        // An immediate switch never sets next, so IsInTransition does not report it.
        if (take->duration <= 0) {
            l.current = take->to;
            l.time = 0;
        } else {
            l.next = take->to;
            l.nextTime = 0;
            l.elapsed = 0;
            l.duration = take->duration;
        }
    }
}

void Animator::AdvanceAll(float dt) {
    // Walking a copy keeps the loop independent of changes to the active list; each Ref is
    // resolved and checked again just before its animator advances.
    std::vector<Ref<Animator>> animators(ActiveList<Animator>::Items().begin(), ActiveList<Animator>::Items().end());
    for (auto& r : animators) {
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Advance(dt);
    }
}

// Parameter values and layer progress are not written, so a loaded animator starts from its
// controller's defaults.
void Animator::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    if (controller_) out["controller"] = w.WriteAsset(controller_);
}

void Animator::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    SetRuntimeAnimatorController(r.ReadAsset<AnimatorController>(in, "controller"));
}

}  // namespace engine
