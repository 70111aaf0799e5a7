// Renderer: what makes an object drawn, kept as state (nothing 3-D is drawn headless): its
// shared materials, per-renderer material instances made on first access, sorting layer and
// order, a property block overriding material properties, and world bounds from a local box.
// The concrete renderers derive from it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"

namespace engine {

class Renderer : public Component {
public:
    std::string TypeName() const override { return "Renderer"; }

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of its first material, made on the first access (named
    // "<name> (Instance)"); null without a material.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // Own copies of every material, made on the first access.
    const std::vector<std::shared_ptr<Material>>& materials();

    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int sortingLayerID = 0;
    int sortingOrder = 0;
    bool receiveShadows = true;
    bool castShadows = true;

    // The mesh's box in the object's own space; the world bounds enclose its turned corners.
    Bounds localBounds{glm::vec3(0), glm::vec3(1)};
    Bounds bounds() const;

    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

    // Registers cameras, renderers, particle systems and projectors with the component registry.
    static void RegisterComponents();

private:
    std::vector<std::shared_ptr<Material>> sharedMaterials_;
    std::vector<bool> instanced_;
    MaterialPropertyBlock propertyBlock_;
};

}  // namespace engine
