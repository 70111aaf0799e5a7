#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace engine {
namespace {

float Finite(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    float v = it->get<float>();
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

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
    if (!data.is_object()) return fail("not an object");
    auto controller = std::make_shared<AnimatorController>(name);
    const nlohmann::json params = data.value("parameters", nlohmann::json::object());
    if (!params.is_object()) return fail("parameters are not an object");
    for (const auto& [param, value] : params.items()) {
        if (!value.is_boolean()) return fail("parameter \"" + param + "\" is not a bool");
        controller->parameters[param] = value.get<bool>();
    }
    const nlohmann::json layers = data.value("layers", nlohmann::json::array());
    if (!layers.is_array() || layers.empty()) return fail("no layers");
    for (const auto& l : layers) {
        if (!l.is_object()) return fail("a damaged layer");
        Layer layer;
        layer.name = l.value("name", std::string("Base Layer"));
        for (const auto& s : l.value("states", nlohmann::json::array())) {
            if (!s.is_object() || !s.value("name", nlohmann::json()).is_string()) return fail("a state without a name");
            layer.states.push_back(
                {s["name"].get<std::string>(), Finite(s, "length", 1), Finite(s, "speed", 1), s.value("loop", false)});
        }
        if (layer.states.empty()) return fail("layer \"" + layer.name + "\" has no states");
        std::string def = l.value("defaultState", layer.states.front().name);
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) return fail("unknown default state \"" + def + "\"");
        for (const auto& t : l.value("transitions", nlohmann::json::array())) {
            if (!t.is_object()) return fail("a damaged transition");
            Transition tr;
            std::string from = t.value("from", std::string(kAnyState));
            std::string to = t.value("to", std::string());
            tr.from = from == kAnyState ? -1 : layer.FindState(from);
            tr.to = layer.FindState(to);
            if ((from != kAnyState && tr.from < 0) || tr.to < 0)
                return fail("a transition between unknown states \"" + from + "\" and \"" + to + "\"");
            for (const auto& c : t.value("conditions", nlohmann::json::array())) {
                if (!c.is_string() || c.get<std::string>() == "!" ||
                    !controller->parameters.count(c.get<std::string>()[0] == '!' ? c.get<std::string>().substr(1)
                                                                                  : c.get<std::string>()))
                    return fail("a transition condition on an unknown parameter");
                tr.conditions.push_back(c.get<std::string>());
            }
            if (t.contains("exitTime")) tr.exitTime = Finite(t, "exitTime", 1);
            tr.duration = std::fmax(0.0f, Finite(t, "duration", 0));
            layer.transitions.push_back(std::move(tr));
        }
        controller->layers.push_back(std::move(layer));
    }
    return controller;
}

}  // namespace engine
