#include "engine/animation/AnimationClip.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, float frameRate, WrapMode wrap)
    : Asset(std::move(name)),
      wrapMode(wrap),
      length_(std::isfinite(length) && length > 0 ? length : 0.0f),
      frameRate_(std::isfinite(frameRate) && frameRate > 0 ? frameRate : 30.0f) {}

void AnimationClip::SampleAnimation(GameObject* go, float time) {
    sampledObject_ = go;
    sampledTime_ = ClipTime::Sanitize(time);
    ++sampleCount_;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string name, const nlohmann::json& data) {
    if (!data.is_object() || !data.value("length", nlohmann::json()).is_number()) {
        Debug::LogError("[AnimationClip] '" + name + "' has no length");
        return nullptr;
    }
    int wrap = data.value("wrapMode", 0);
    if (wrap != 0 && wrap != 1 && wrap != 2 && wrap != 4 && wrap != 8) {
        Debug::LogError("[AnimationClip] '" + name + "' has the unknown wrap mode " + std::to_string(wrap));
        return nullptr;
    }
    return std::make_shared<AnimationClip>(std::move(name), data["length"].get<float>(), data.value("frameRate", 30.0f),
                                           static_cast<WrapMode>(wrap));
}

float ClipTime::Wrapped(float time, float length, WrapMode mode) {
    time = Sanitize(time);
    if (!(length > 0)) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t > length ? 2 * length - t : t;
        }
        default:
            return std::fmin(std::fmax(time, 0.0f), length);
    }
}

}  // namespace engine
