/*
 * Edits the material lists of renderers and saves or restores the components that carry material
 * links. MaterialTool works on a fetched list and hands it back to the renderer, while the
 * components below it write their links as references or assets and read them back under the same
 * keys.
 */
#include "render/MaterialTool.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"

namespace qv {

std::shared_ptr<engine::Material> MaterialTool::LoadFromResource(const std::string& name) {
    return engine::Resources::LoadMaterial("Material/" + name);
}

void MaterialTool::AddMaterial(engine::GameObject* object, const std::shared_ptr<engine::Material>& material) {
    if (!object || !material) return;
    for (auto* renderer : object->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false)) {
        auto list = renderer->sharedMaterials();
        if (list.empty()) continue;
        // There is no check for a material already present, so adding twice lists it twice; one
        // RemoveMaterial call then takes out both.
        list.push_back(material);
        renderer->SetSharedMaterials(std::move(list));
    }
}

void MaterialTool::RemoveMaterial(engine::GameObject* object, const std::shared_ptr<engine::Material>& material) {
    if (!object || !material) return;
    for (auto* renderer : object->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false)) {
        auto list = renderer->sharedMaterials();
        // Renderers that do not use the material are passed over, so their lists are not set again
        // for nothing.
        if (std::find(list.begin(), list.end(), material) == list.end()) continue;
        std::erase(list, material);
        renderer->SetSharedMaterials(std::move(list));
    }
}

void MaterialHolder::SetRenderMat(int index) {
    engine::Renderer* renderer = Render.get();
    if (!renderer || index < 0 || index >= static_cast<int>(Mats.size())) return;
    renderer->SetSharedMaterial(Mats[static_cast<size_t>(index)]);
}

void MaterialHolder::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    // An unset link writes no key, and Deserialize then leaves the link as it was.
    if (Render) out["Render"] = w.WriteRef(Render.get());
    nlohmann::json mats = nlohmann::json::array();
    for (const auto& m : Mats) mats.push_back(w.WriteAsset(m));
    out["Mats"] = std::move(mats);
}

void MaterialHolder::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (auto* renderer = r.ReadRef<engine::Renderer>(in, "Render")) Render = renderer;
    if (auto it = in.find("Mats"); it != in.end() && it->is_array()) {
        // The saved list replaces the old one only when "Mats" is an array; otherwise the current
        // materials stay.
        Mats.clear();
        // An entry that is not a material is still added, as null, so the later ones keep the
        // indices that SetRenderMat callers use.
        for (const auto& m : *it) Mats.push_back(std::dynamic_pointer_cast<engine::Material>(r.ReadAsset(m)));
    }
}

void EvolutionMaterial::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    if (Normal) out["Normal"] = w.WriteAsset(Normal);
    if (Evolution) out["Evolution"] = w.WriteAsset(Evolution);
}

void EvolutionMaterial::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // A missing key keeps the current material, but a key that is present overwrites it with
    // whatever the read returns, even none.
    if (in.contains("Normal")) Normal = r.ReadAsset<engine::Material>(in, "Normal");
    if (in.contains("Evolution")) Evolution = r.ReadAsset<engine::Material>(in, "Evolution");
}

void HighLightHelper::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    if (highlight_obj) out["highlight_obj"] = w.WriteRef(highlight_obj.get());
}

void HighLightHelper::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // Unlike the assets above, a reference that resolves to nothing does not overwrite the current
    // object.
    if (auto* object = r.ReadRef<engine::GameObject>(in, "highlight_obj")) highlight_obj = object;
}

}  // namespace qv
