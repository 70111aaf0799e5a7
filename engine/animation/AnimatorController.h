// AnimatorController: a state machine asset. Bool parameters with defaults; layers, each with
// states (length, speed, loop), a default state and transitions from a state or from any state,
// taken when all their bool conditions hold ("Name" true, "!Name" false) and, with an exit time, once the source has
// reached that normalised time; a duration in seconds blends into the target. Loaded from
// bundles as "AnimatorController":
//   {"parameters": {"DoorOpen": false},
//    "layers": [{"name": "Base", "defaultState": "Default",
//                "states": [{"name": "Default", "length": 1, "speed": 1, "loop": true}],
//                "transitions": [{"from": "Default" | "Any State", "to": "DoorOpen",
//                                 "conditions": ["DoorOpen"], "exitTime": 0.9, "duration": 0.25}]}]}
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AnimatorController : public Asset {
public:
    static constexpr const char* kAnyState = "Any State";

    struct State {
        std::string name;
        float length = 1;
        float speed = 1;
        bool loop = false;
    };
    struct Transition {
        int from = -1;  // state index; -1 for any state
        int to = 0;
        std::vector<std::string> conditions;  // bool parameters that must all be true ("!Name": false)
        std::optional<float> exitTime;        // normalised time of the source
        float duration = 0;                   // seconds
    };
    struct Layer {
        std::string name;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int FindState(const std::string& stateName) const;
    };

    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}
    std::string AssetType() const override { return "AnimatorController"; }

    std::map<std::string, bool> parameters;  // name -> default
    std::vector<Layer> layers;

    // Null (logged "[Animator]") when the data is damaged or names unknown states.
    static std::shared_ptr<AnimatorController> FromJson(std::string name, const nlohmann::json& data);
};

}  // namespace engine
