// Animator: runs an AnimatorController. Assigning a controller resets the parameters to their
// defaults and every layer to its default state at time 0. Each frame, after the clip players,
// an active and enabled animator advances its layers' times by scaled time times the state
// speed, then takes at most one transition per layer: a duration of 0 switches that frame; a
// duration keeps the source current (the target is "next") until it has passed. A disabled
// animator stands still. Unknown parameters and layers log "[Animator]" and change nothing.
// Scene data names a controller asset ("controller") or carries one ("controllerData").
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;  // empty: no state
    float length = 0;
    float normalizedTime = 0;
    float speed = 0;
    bool loop = false;
    bool IsName(const std::string& n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
public:
    ~Animator() override;
    std::string TypeName() const override { return "Animator"; }

    // Multiplies the animator's time: states and transitions alike; 0 freezes it.
    float speed = 1;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The target of a running transition; an empty info otherwise.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    static void AdvanceAll(float deltaTime);
    void Advance(float deltaTime);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    friend class ActiveList;
    struct LayerState {
        int current = 0;
        float time = 0;  // seconds in the current state
        int next = -1;   // transition target, -1 when none
        float nextTime = 0;
        float elapsed = 0;  // seconds into the transition
        float duration = 0;
    };
    const AnimatorController::Layer* LayerData(int layer, const char* what) const;
    AnimatorStateInfo Info(const AnimatorController::Layer& data, int state, float time) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;

    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, bool> parameters_;
    std::vector<LayerState> layers_;
    int activeListIndex_ = -1;
};

}  // namespace engine
