// AnimationClip: a named clip with its length, frame rate, wrap mode and keys. Keys move the
// local position, rotation and scale of the object or of a child found by slash path, and the
// field of view of a camera there; each is interpolated linearly between its keys (rotations by
// normalised lerp on the shorter arc) and held before the first and after the last. Sampling
// poses the objects and is recorded (object and time) so callers can see what was asked.
// Loaded from bundles as "AnimationClip" ({"length": s, "frameRate": f, "wrapMode": n,
// "tracks": [{"path": "", "position": [[t, x, y, z]...], "rotation": [[t, x, y, z, w]...],
// "scale": [[t, x, y, z]...], "fieldOfView": [[t, v]...]}]}). Main thread only.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// The clip player's wrap modes, as the scripts give them.
enum class WrapMode : int { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationClip : public Asset {
public:
    AnimationClip(std::string name, float length, float frameRate = 30, WrapMode wrapMode = WrapMode::Default);
    std::string AssetType() const override { return "AnimationClip"; }

    float length() const { return length_; }
    float frameRate() const { return frameRate_; }
    WrapMode wrapMode = WrapMode::Default;

    // Poses the object as at `time` (recorded: the object and the time).
    void SampleAnimation(GameObject* go, float time);

    // Keys on the object at the path ("" for the object the clip plays on).
    template <class T>
    struct Key {
        float time;
        T value;
    };
    struct Track {
        std::string path;
        std::vector<Key<glm::vec3>> position;
        std::vector<Key<glm::quat>> rotation;
        std::vector<Key<glm::vec3>> scale;
        std::vector<Key<float>> fieldOfView;
    };
    void AddPositionKey(float time, const glm::vec3& value, const std::string& path = {});
    void AddRotationKey(float time, const glm::quat& value, const std::string& path = {});
    void AddScaleKey(float time, const glm::vec3& value, const std::string& path = {});
    void AddFieldOfViewKey(float time, float degrees, const std::string& path = {});
    const std::vector<Track>& tracks() const { return tracks_; }
    GameObject* lastSampledObject() const { return sampledObject_.get(); }
    float lastSampledTime() const { return sampledTime_; }
    int sampleCount() const { return sampleCount_; }

    // Null (logged "[AnimationClip]") when the data is not a clip description.
    static std::shared_ptr<AnimationClip> FromJson(std::string name, const nlohmann::json& data);

private:
    Track& TrackAt(const std::string& path);

    std::vector<Track> tracks_;
    float length_;
    float frameRate_;
    Ref<GameObject> sampledObject_;
    float sampledTime_ = 0;
    int sampleCount_ = 0;
};

// Wrap arithmetic shared by the clip player and the state machines. A length of 0 or less (or
// not a number) reads as at its end; a non-finite time reads as 0.
struct ClipTime {
    static float Sanitize(float t) { return std::isfinite(t) ? t : 0.0f; }
    // The time within the clip for a wrap mode (Loop and PingPong fold, others clamp).
    static float Wrapped(float time, float length, WrapMode mode);
    static float Normalized(float time, float length) { return length > 0 ? time / length : 1.0f; }
};

}  // namespace engine
