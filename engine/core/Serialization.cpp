/*
 * Turns object and asset references into JSON and back, and reads vectors and quaternions with a
 * fallback for malformed input. The writer picks a local id when the object is in localIds and an
 * instance id otherwise; the reader looks the first up in its objects map and the second among
 * live objects. So localIds must be filled before references are written, and objects before they
 * are read. Assets that are not found live go through one process-wide resolver.
 */
#include "engine/core/Serialization.h"

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
SerializeReader::AssetResolver& Resolver() {
    static SerializeReader::AssetResolver resolver;
    return resolver;
}

// Succeeds only on an array of exactly n numbers that fit a float: [1, 2] read as a vec3 fails on
// its size. A key that is absent, or an obj that is no JSON object, also fails.
bool ReadFloats(const nlohmann::json& obj, const char* key, float* out, size_t n) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array() || it->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // Range is tested on the double, before narrowing: 1e39 is past the largest float and
        // rejects the whole array. The copy starts after every element has passed, so out is
        // untouched on failure.
        if (!(*it)[i].is_number() || !SerializeReader::Holds<float>((*it)[i].get<double>())) return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = (*it)[i].get<float>();
    return true;
}
}  // namespace

nlohmann::json SerializeWriter::WriteRef(const Object* object) const {
    // An object whose handle has been cleared is written as null, the same as no object.
    if (!object || !object->handle()->object) return nullptr;
    auto it = localIds.find(object);
    if (it != localIds.end()) return {{"ref", it->second}};
    return {{"instance", object->GetInstanceID()}};
}

nlohmann::json SerializeWriter::WriteAsset(const std::shared_ptr<Asset>& asset) const {
    if (!asset) return nullptr;
    return {{"asset", asset->name()}, {"bundle", asset->bundleName()}, {"type", asset->AssetType()},
            {"instance", asset->GetInstanceID()}};
}

Object* SerializeReader::ReadRefObject(const nlohmann::json& value) const {
    if (!value.is_object()) return nullptr;
    if (auto it = value.find("ref"); it != value.end() && it->is_number_integer()) {
        // "ref" takes precedence: an id absent from the map gives null at once, without trying
        // "instance".
        auto found = objects.find(it->get<int>());
        return found == objects.end() ? nullptr : found->second;
    }
    if (auto it = value.find("instance"); it != value.end() && it->is_number_integer()) {
        return Object::FindByInstanceId(it->get<int>());
    }
    return nullptr;
}

Transform* SerializeReader::ReadTransformRef(const nlohmann::json& obj, const char* key) const {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    Object* o = ReadRefObject(*it);
    // Either form of reference ends at a transform, so data may name the game object or its
    // transform; an object of another kind gives null.
    if (auto* t = dynamic_cast<Transform*>(o)) return t;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->transform();
    return nullptr;
}

std::shared_ptr<Asset> SerializeReader::ReadAsset(const nlohmann::json& value) const {
    if (!value.is_object()) return nullptr;
    // A live asset copied by Instantiate is the same asset.
    if (auto it = value.find("instance"); it != value.end() && it->is_number_integer()) {
        if (auto* a = dynamic_cast<Asset*>(Object::FindByInstanceId(it->get<int>()))) {
            // The lock fails when no shared_ptr owns the asset; the lookup then carries on by
            // bundle, name and type.
            if (auto shared = a->weak_from_this().lock()) return shared;
        }
    }
    auto& resolver = Resolver();
    if (!resolver) return nullptr;
    return resolver(value.value("bundle", ""), value.value("asset", ""), value.value("type", ""));
}

glm::vec2 SerializeReader::ReadVec2(const nlohmann::json& obj, const char* key, glm::vec2 fallback) const {
    float v[2];
    return ReadFloats(obj, key, v, 2) ? glm::vec2(v[0], v[1]) : fallback;
}
glm::vec3 SerializeReader::ReadVec3(const nlohmann::json& obj, const char* key, glm::vec3 fallback) const {
    float v[3];
    return ReadFloats(obj, key, v, 3) ? glm::vec3(v[0], v[1], v[2]) : fallback;
}
glm::vec4 SerializeReader::ReadVec4(const nlohmann::json& obj, const char* key, glm::vec4 fallback) const {
    float v[4];
    return ReadFloats(obj, key, v, 4) ? glm::vec4(v[0], v[1], v[2], v[3]) : fallback;
}
glm::quat SerializeReader::ReadQuat(const nlohmann::json& obj, const char* key, glm::quat fallback) const {
    float v[4];
    // The array holds x, y, z, w but glm's constructor takes w first, hence v[3] in front.
    // Normalizing makes stored values a unit rotation: [0, 0, 0, 2] becomes the identity.
    return ReadFloats(obj, key, v, 4) ? glm::normalize(glm::quat(v[3], v[0], v[1], v[2])) : fallback;
}

void SerializeReader::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }
const SerializeReader::AssetResolver& SerializeReader::GetAssetResolver() { return Resolver(); }

}  // namespace engine
