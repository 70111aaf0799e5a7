/*
 * Holds a renderer's material slots, sorting layer and world bounds, and carries them to and from
 * JSON. Two parallel vectors describe the materials: a flag beside each slot tells whether it
 * already holds this renderer's own copy. The setters clear the flags of the slots they fill, so
 * the next material() or materials() call copies again. A copy replaces the shared entry in place,
 * so sharedMaterials() and Serialize see the copy from then on.
 */
#include "engine/graphics/Renderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SortingLayer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TrailRenderer.h"

namespace engine {
namespace {

// An empty slot stays null, though the callers still flag it as done. The suffix is added on each
// copy, so a "Wood (Instance)" handed to another renderer becomes "Wood (Instance) (Instance)"
// there.
std::shared_ptr<Material> Instance(const std::shared_ptr<Material>& shared) {
    if (!shared) return nullptr;
    auto copy = std::make_shared<Material>(*shared);
    copy->SetName(shared->name() + " (Instance)");
    return copy;
}

}  // namespace

// Replaces slot 0 only; further slots keep their materials and flags. With no slots yet it makes
// the first one, even for a null material.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials_.empty()) {
        sharedMaterials_.push_back(std::move(m));
        instanced_.push_back(false);
    } else {
        sharedMaterials_[0] = std::move(m);
        instanced_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    sharedMaterials_ = std::move(materials);
    // The flags must stay as long as the material list, because material() and materials() index
    // both with the same number.
    instanced_.assign(sharedMaterials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials_.empty()) return nullptr;
    if (!instanced_[0]) {
        sharedMaterials_[0] = Instance(sharedMaterials_[0]);
        instanced_[0] = true;
    }
    return sharedMaterials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials_.size(); ++i) {
        // A slot already copied by material() is kept, so changes made through that copy survive.
        if (instanced_[i]) continue;
        sharedMaterials_[i] = Instance(sharedMaterials_[i]);
        instanced_[i] = true;
    }
    return sharedMaterials_;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void Renderer::SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }

// Turns all the corners, since a rotated box needs a larger upright one: a unit box turned 45
// degrees about one axis becomes about 1.41 wide along the other two.
Bounds Renderer::bounds() const {
    if (!transform()) return localBounds;
    glm::mat4 m = transform()->localToWorldMatrix();
    auto corners = localBounds.Corners();
    glm::vec3 first = glm::vec3(m * glm::vec4(corners[0], 1.0f));
    // Starts as a point on a real corner; starting from the origin would draw the origin into the
    // box.
    Bounds out(first, glm::vec3(0));
    for (const auto& c : corners) out.Encapsulate(glm::vec3(m * glm::vec4(c, 1.0f)));
    return out;
}

void Renderer::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    nlohmann::json mats = nlohmann::json::array();
    for (const auto& m : sharedMaterials_) mats.push_back(w.WriteAsset(m));
    out["materials"] = std::move(mats);
    // Saved by name, because an id is only a position in the session's table and depends on the
    // order in which layers were added.
    out["sortingLayer"] = sortingLayerName();
    out["sortingOrder"] = sortingOrder;
    out["receiveShadows"] = receiveShadows;
    out["castShadows"] = castShadows;
    out["boundsCenter"] = w.Vec(localBounds.center);
    out["boundsSize"] = w.Vec(localBounds.size());
}

void Renderer::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("materials"); it != in.end() && it->is_array()) {
        std::vector<std::shared_ptr<Material>> mats;
        // An asset that is not a material leaves a null slot, so the materials after it keep their
        // positions.
        for (const auto& m : *it) mats.push_back(std::dynamic_pointer_cast<Material>(r.ReadAsset(m)));
        SetSharedMaterials(std::move(mats));
    }
    // A layer the template names becomes known to the session.
    sortingLayerID = SortingLayer::Add(r.Read(in, "sortingLayer", sortingLayerName()));
    sortingOrder = r.Read(in, "sortingOrder", sortingOrder);
    receiveShadows = r.Read(in, "receiveShadows", receiveShadows);
    castShadows = r.Read(in, "castShadows", castShadows);
    localBounds =
        Bounds(r.ReadVec3(in, "boundsCenter", localBounds.center), r.ReadVec3(in, "boundsSize", localBounds.size()));
}

void Renderer::RegisterComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<Projector>("Projector");
}

}  // namespace engine
