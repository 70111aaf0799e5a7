/*
 * Stores keys in one track per object path and poses a GameObject from them at a given time.
 * FromJson checks the description and feeds the same Add methods that code can call directly, so
 * both routes give keys sorted by time without duplicates, which Evaluate depends on.
 * SampleAnimation does not fold time by the wrap mode; a caller that wants this runs the time
 * through ClipTime::Wrapped first.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

namespace engine {
namespace {

template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
// Being no template, this overload wins for quaternions and keeps them off the componentwise
// version above.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return Mathf::QuatLerp(a, b, t); }

// The keys' value at time: held outside them, linear between; keys at the same time (or a
// clip of no length) never divide by zero.
template <class T>
T Evaluate(const std::vector<AnimationClip::Key<T>>& keys, float time) {
    // The list must not be empty; SampleAnimation checks that before each call.
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        if (time > b.time) continue;
        float span = b.time - a.time;
        // With value 0 at time 1 and 10 at time 3, time 1.5 lies a quarter into the span and gives
        // 2.5.
        return span > 0 ? Lerp(a.value, b.value, (time - a.time) / span) : b.value;
    }
    return keys.back().value;
}

template <class T>
void Insert(std::vector<AnimationClip::Key<T>>& keys, float time, const T& value) {
    // A NaN time compares false with every key and would land at the end, breaking the order.
    if (!std::isfinite(time)) return;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.time >= time; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, {time, value});
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, float frameRate, WrapMode wrap)
    : Asset(std::move(name)),
      wrapMode(wrap),
      length_(std::isfinite(length) && length > 0 ? length : 0.0f),
      frameRate_(std::isfinite(frameRate) && frameRate > 0 ? frameRate : 30.0f) {}

void AnimationClip::SampleAnimation(GameObject* go, float time) {
    sampledObject_ = go;
    sampledTime_ = ClipTime::Sanitize(time);
    ++sampleCount_;
    if (!go) return;
    for (const Track& track : tracks_) {
        // A path that finds no child skips its track; properties without keys keep their present
        // values.
        Transform* t = track.path.empty() ? go->transform() : go->transform()->Find(track.path);
        if (!t) continue;
        if (!track.position.empty()) t->SetLocalPosition(Evaluate(track.position, sampledTime_));
        if (!track.rotation.empty()) t->SetLocalRotation(Evaluate(track.rotation, sampledTime_));
        if (!track.scale.empty()) t->SetLocalScale(Evaluate(track.scale, sampledTime_));
        if (!track.fieldOfView.empty()) {
            if (auto* camera = t->GetComponent<Camera>())
                camera->fieldOfView = Evaluate(track.fieldOfView, sampledTime_);
        }
    }
}

// The reference points into tracks_ and is good only until the next new path is added, so callers
// use it at once.
AnimationClip::Track& AnimationClip::TrackAt(const std::string& path) {
    for (Track& t : tracks_) {
        if (t.path == path) return t;
    }
    tracks_.push_back(Track{path, {}, {}, {}, {}});
    return tracks_.back();
}

void AnimationClip::AddPositionKey(float time, const glm::vec3& v, const std::string& path) {
    Insert(TrackAt(path).position, time, v);
}
void AnimationClip::AddRotationKey(float time, const glm::quat& v, const std::string& path) {
    // Evaluate returns a held key's value as stored, so it has to be of unit length already.
    Insert(TrackAt(path).rotation, time, glm::normalize(v));
}
void AnimationClip::AddScaleKey(float time, const glm::vec3& v, const std::string& path) {
    Insert(TrackAt(path).scale, time, v);
}
void AnimationClip::AddFieldOfViewKey(float time, float degrees, const std::string& path) {
    Insert(TrackAt(path).fieldOfView, time, degrees);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string name, const nlohmann::json& data) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
        Debug::LogError("[AnimationClip] '" + name + "' " + why);
        return nullptr;
    };
    // Clips come from downloaded bundles and templates: every member is checked for its type.
    float length = NAN;
    // The length starts as NaN, so one that was never filled in is refused here; 0 or a negative
    // number passes and becomes 0 in the constructor.
    if (!data.is_object() || !JsonReader::Member(data, "length", length) || std::isnan(length))
        return fail("has no length");
    int wrap = 0;
    if (!JsonReader::Member(data, "wrapMode", wrap)) return fail("has a wrap mode that is no number");
    if (wrap != 0 && wrap != 1 && wrap != 2 && wrap != 4 && wrap != 8)
        return fail("has the unknown wrap mode " + std::to_string(wrap));
    float frameRate = 30.0f;
    if (!JsonReader::Member(data, "frameRate", frameRate)) return fail("has a frame rate that is no number");
    const nlohmann::json* tracks = nullptr;
    if (!JsonReader::ArrayMember(data, "tracks", tracks)) return fail("has tracks that are no list");
    auto clip = std::make_shared<AnimationClip>(name, length, frameRate, static_cast<WrapMode>(wrap));
    // Keys are rows of numbers: the time, then the value's components; other rows are skipped.
    auto rows = [](const nlohmann::json& track, const char* key, size_t width, auto add) {
        auto it = track.find(key);
        if (it == track.end() || !it->is_array()) return;
        for (const auto& row : *it) {
            if (!row.is_array() || row.size() != width + 1) continue;
            float v[5] = {};
            bool numbers = true;
            for (size_t i = 0; i <= width && numbers; ++i) {
                double d = row[i].is_number() ? row[i].get<double>() : NAN;
                // Checked as a double before narrowing: 1e300 is finite but too large for a float,
                // so its row is skipped.
                numbers = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
                if (numbers) v[i] = static_cast<float>(d);
            }
            if (numbers) add(v);
        }
    };
    if (!tracks) return clip;
    for (const auto& track : *tracks) {
        if (!track.is_object()) continue;
        std::string path;
        // A bad path gives up the whole clip, whereas a track that is no object is only passed
        // over.
        if (!JsonReader::Member(track, "path", path)) return fail("has a track whose path is no text");
        rows(track, "position", 3, [&](float* v) { clip->AddPositionKey(v[0], {v[1], v[2], v[3]}, path); });
        // Rows hold x, y, z, w, but the glm constructor takes w first.
        rows(track, "rotation", 4,
             [&](float* v) { clip->AddRotationKey(v[0], glm::quat(v[4], v[1], v[2], v[3]), path); });
        rows(track, "scale", 3, [&](float* v) { clip->AddScaleKey(v[0], {v[1], v[2], v[3]}, path); });
        rows(track, "fieldOfView", 1, [&](float* v) { clip->AddFieldOfViewKey(v[0], v[1], path); });
    }
    return clip;
}

float ClipTime::Wrapped(float time, float length, WrapMode mode) {
    time = Sanitize(time);
    // Written as a negation so that NaN is caught too; fmod by 0 would give NaN.
    if (!(length > 0)) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            // With length 2, time 5 gives 1 and time -0.5 gives 1.5; exactly 2 gives 0.
            float t = std::fmod(time, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One cycle is there and back: with length 2, time 3 folds to 1, and time -1 becomes
            // 3, then 1.
            float t = std::fmod(time, 2 * length);
            if (t < 0) t += 2 * length;
            return t > length ? 2 * length - t : t;
        }
        default:
            return std::fmin(std::fmax(time, 0.0f), length);
    }
}

}  // namespace engine
