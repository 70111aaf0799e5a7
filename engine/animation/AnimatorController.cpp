/*
 * Builds a controller from JSON and resolves state names to indices, so that playback can index
 * states directly. Order matters: parameters come first because conditions are checked against
 * them, and a layer's states come before its default state and transitions, which are looked up
 * through FindState. A failure returns null and drops the partly built controller. A finished one
 * therefore has at least one layer, at least one state in each, and indices in range, which
 * Animator::Advance relies on without checking.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"

namespace engine {
namespace {

// A number member that must be finite to count; absent or not finite keeps the fallback.
bool Finite(const nlohmann::json& j, const char* key, float& out) {
    float v = out;
    if (!JsonReader::Member(j, key, v)) return false;
    // A value that is not finite still returns true; false is kept for a member that JsonReader
    // refuses.
    if (std::isfinite(v)) out = v;
    return true;
}

}  // namespace

// With duplicate names the first state wins. Callers must test for -1 themselves, since the same
// value in Transition::from means any state.
int AnimatorController::Layer::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string name, const nlohmann::json& data) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        Debug::LogError("[Animator] controller '" + name + "': " + why);
        return nullptr;
    };
    // Controllers come from downloaded bundles and templates: every member is checked for its
    // type, and a damaged one refuses the whole controller.
    if (!data.is_object()) return fail("not an object");
    // The name is copied, not moved, because `fail` holds it by reference for later messages.
    auto controller = std::make_shared<AnimatorController>(name);
    const nlohmann::json* params = nullptr;
    if (!JsonReader::ObjectMember(data, "parameters", params)) return fail("parameters are not an object");
    // Parameters may be left out, but then a transition with any condition is refused below.
    if (params) {
        for (const auto& [param, value] : params->items()) {
            if (!value.is_boolean()) return fail("parameter \"" + param + "\" is not a bool");
            controller->parameters[param] = value.get<bool>();
        }
    }
    const nlohmann::json* layers = nullptr;
    if (!JsonReader::ArrayMember(data, "layers", layers) || !layers || layers->empty()) return fail("no layers");
    for (const auto& l : *layers) {
        if (!l.is_object()) return fail("a damaged layer");
        Layer layer;
        layer.name = "Base Layer";
        if (!JsonReader::Member(l, "name", layer.name)) return fail("a layer whose name is no text");
        const nlohmann::json* states = nullptr;
        if (!JsonReader::ArrayMember(l, "states", states))
            return fail("layer \"" + layer.name + "\" has states that are no list");
        // A missing list reads as empty here and is refused by the check after the loop.
        for (const auto& s : states ? *states : nlohmann::json::array()) {
            State state;
            // The extra contains and null tests make the name compulsory; length, speed and loop
            // may be absent and keep State's defaults.
            if (!s.is_object() || !s.contains("name") || !JsonReader::Member(s, "name", state.name) ||
                s["name"].is_null())
                return fail("a state without a name");
            if (!Finite(s, "length", state.length) || !Finite(s, "speed", state.speed) ||
                !JsonReader::Member(s, "loop", state.loop))
                return fail("state \"" + state.name + "\" has a member of the wrong type");
            layer.states.push_back(std::move(state));
        }
        if (layer.states.empty()) return fail("layer \"" + layer.name + "\" has no states");
        // Without a "defaultState" the layer starts in its first listed state.
        std::string def = layer.states.front().name;
        if (!JsonReader::Member(l, "defaultState", def))
            return fail("layer \"" + layer.name + "\" has a default state that is no name");
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) return fail("unknown default state \"" + def + "\"");
        const nlohmann::json* transitions = nullptr;
        if (!JsonReader::ArrayMember(l, "transitions", transitions))
            return fail("layer \"" + layer.name + "\" has transitions that are no list");
        for (const auto& t : transitions ? *transitions : nlohmann::json::array()) {
            if (!t.is_object()) return fail("a damaged transition");
            Transition tr;
            // A transition without "from" starts from any state.
            std::string from = kAnyState, to;
            if (!JsonReader::Member(t, "from", from) || !JsonReader::Member(t, "to", to))
                return fail("a transition whose ends are no state names");
            tr.from = from == kAnyState ? -1 : layer.FindState(from);
            tr.to = layer.FindState(to);
            // FindState's "not found" and the any-state mark are both -1, so the name itself is
            // compared again. Without that, a misspelt source would turn into a transition from
            // every state.
            if ((from != kAnyState && tr.from < 0) || tr.to < 0)
                return fail("a transition between unknown states \"" + from + "\" and \"" + to + "\"");
            const nlohmann::json* conditions = nullptr;
            if (!JsonReader::ArrayMember(t, "conditions", conditions))
                return fail("a transition whose conditions are no list");
            for (const auto& c : conditions ? *conditions : nlohmann::json::array()) {
                if (!c.is_string()) return fail("a transition condition on an unknown parameter");
                const std::string& condition = c.get_ref<const std::string&>();
                // Only the bare name is looked up: "!DoorOpen" checks DoorOpen, and a lone "!" is
                // refused. The condition is stored with its mark, which Animator::ConditionsHold
                // reads again.
                const std::string param = !condition.empty() && condition[0] == '!' ? condition.substr(1) : condition;
                if (param.empty() || !controller->parameters.count(param))
                    return fail("a transition condition on an unknown parameter");
                tr.conditions.push_back(condition);
            }
            float exitTime = 1, duration = 0;
            if (!Finite(t, "exitTime", exitTime) || !Finite(t, "duration", duration))
                return fail("a transition with a timing that is no number");
            // Without the key the optional stays unset and the transition never waits for the
            // source; a key whose number is not finite waits for the fallback of 1.
            if (t.contains("exitTime")) tr.exitTime = exitTime;
            // A negative duration becomes 0, which Animator::Advance treats as an immediate
            // switch.
            tr.duration = std::fmax(0.0f, duration);
            layer.transitions.push_back(std::move(tr));
        }
        controller->layers.push_back(std::move(layer));
    }
    return controller;
}

}  // namespace engine
