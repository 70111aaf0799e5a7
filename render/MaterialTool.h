// Material effects on models: MaterialTool adds and removes an extra material on every skinned
// mesh of a model and loads materials from the package resources; MaterialHolder switches a
// renderer between listed materials; EvolutionMaterial and HighLightHelper are data the
// evolution command and the scripts read. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine

namespace qv {

class MaterialTool {
public:
    // The material at the resource path "Material/<name>", or none.
    static std::shared_ptr<engine::Material> LoadFromResource(const std::string& name);
    // Appends the material to every non-empty material list of the skinned meshes of the object
    // and its active descendants.
    static void AddMaterial(engine::GameObject* object, const std::shared_ptr<engine::Material>& material);
    // Removes every occurrence of the material from those lists.
    static void RemoveMaterial(engine::GameObject* object, const std::shared_ptr<engine::Material>& material);
};

class MaterialHolder : public engine::Component {
public:
    std::string TypeName() const override { return "MaterialHolder"; }

    engine::Ref<engine::Renderer> Render;
    std::vector<std::shared_ptr<engine::Material>> Mats;

    // Render's shared material becomes Mats[index]; nothing for an index outside the list.
    void SetRenderMat(int index);

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

class EvolutionMaterial : public engine::Component {
public:
    std::string TypeName() const override { return "EvolutionMaterial"; }

    std::shared_ptr<engine::Material> Normal;
    std::shared_ptr<engine::Material> Evolution;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

class HighLightHelper : public engine::Component {
public:
    std::string TypeName() const override { return "HighLightHelper"; }

    engine::Ref<engine::GameObject> highlight_obj;

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

}  // namespace qv
