// Reading and writing component data inside object trees (templates, scene files, Instantiate).
// References to objects of the same tree are written as {"ref": local id} and point into the
// copy when read; references outside the tree are written as {"instance": instance id};
// assets as {"asset": name, "bundle": bundle, "type": type}, resolved by the asset resolver.
// Main thread only.
#pragma once

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace engine {

class Object;
class Transform;
class Asset;

class SerializeWriter {
public:
    // Local ids of the objects inside the tree being written.
    std::map<const Object*, int> localIds;

    nlohmann::json WriteRef(const Object* object) const;
    nlohmann::json WriteAsset(const std::shared_ptr<Asset>& asset) const;
    static nlohmann::json Vec(const glm::vec2& v) { return {v.x, v.y}; }
    static nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
    static nlohmann::json Vec(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

class SerializeReader {
public:
    using AssetResolver = std::function<std::shared_ptr<Asset>(const std::string& bundle, const std::string& name,
                                                               const std::string& type)>;

    std::map<int, Object*> objects;  // local id -> object of the tree being built

    Object* ReadRefObject(const nlohmann::json& value) const;
    template <class T>
    T* ReadRef(const nlohmann::json& value) const { return dynamic_cast<T*>(ReadRefObject(value)); }
    template <class T>
    T* ReadRef(const nlohmann::json& obj, const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : ReadRef<T>(*it);
    }
    // A node reference given as the object or as its transform; null otherwise.
    Transform* ReadTransformRef(const nlohmann::json& obj, const char* key) const;
    std::shared_ptr<Asset> ReadAsset(const nlohmann::json& value) const;
    template <class T>
    std::shared_ptr<T> ReadAsset(const nlohmann::json& obj, const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : std::dynamic_pointer_cast<T>(ReadAsset(*it));
    }

    glm::vec2 ReadVec2(const nlohmann::json& obj, const char* key, glm::vec2 fallback) const;
    glm::vec3 ReadVec3(const nlohmann::json& obj, const char* key, glm::vec3 fallback) const;
    glm::vec4 ReadVec4(const nlohmann::json& obj, const char* key, glm::vec4 fallback) const;
    glm::quat ReadQuat(const nlohmann::json& obj, const char* key, glm::quat fallback) const;
    // The member's value, or the fallback when it is missing, of another type, or a number the
    // field cannot hold (a fraction is cut towards zero, as the conversion does).
    template <class T>
    T Read(const nlohmann::json& obj, const char* key, T fallback) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return fallback;
        if constexpr (std::is_enum_v<T>) {
            if (it->is_number_float() && !Holds<std::underlying_type_t<T>>(it->get<double>())) return fallback;
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (it->is_number_float() && !Holds<T>(it->get<double>())) return fallback;
        }
        try {
            return it->get<T>();
        } catch (const nlohmann::json::exception&) {
            return fallback;
        }
    }
    // Whether a decimal number converts to T: outside its range the conversion is undefined.
    template <class T>
    static bool Holds(double d) {
        if (!std::isfinite(d)) return false;
        if constexpr (std::is_floating_point_v<T>) {
            return std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
        } else if constexpr (std::is_signed_v<T>) {
            // The smallest value is a power of two, exact as a double; its negation is one past the largest.
            const double lowest = static_cast<double>(std::numeric_limits<T>::min());
            return d >= lowest && d < -lowest;
        } else {
            const double half = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
            return d > -1.0 && d < 2.0 * half;
        }
    }

    // Process-wide resolver for asset references (set by the resource layer).
    static void SetAssetResolver(AssetResolver resolver);
    static const AssetResolver& GetAssetResolver();
};

}  // namespace engine
