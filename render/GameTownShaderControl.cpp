/*
 * Adds and removes one extra material on the "Body" renderers of a model. Both operations go
 * through the same renderer filter and edit a copy of the material list, which takes effect only
 * when set back. Awake publishes the component in a session slot, from which GetInst reads it.
 */
#include "render/GameTownShaderControl.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/Renderer.h"

namespace qv {
namespace {

struct Slot {
    engine::Ref<GameTownShaderControl> instance;
    void reset() { instance = nullptr; }
};

engine::Ref<GameTownShaderControl>& Instance() { return engine::SessionSlot<Slot>().instance; }

template <class F>
void ForEachBodyRenderer(engine::GameObject* object, F f) {
    for (auto* renderer : object->GetComponentsInChildren<engine::Renderer>(false)) {
        if (renderer->objectName().find("Body") != std::string::npos) f(*renderer);
    }
}

}  // namespace

GameTownShaderControl* GameTownShaderControl::GetInst() { return Instance().get(); }

// A later instance simply replaces the earlier one.
void GameTownShaderControl::Awake() { Instance() = this; }

void GameTownShaderControl::AddHologramMaterial(engine::GameObject* object) {
    if (!object) return;
    ForEachBodyRenderer(object, [this](engine::Renderer& renderer) {
        auto list = renderer.sharedMaterials();
        // Nothing checks for an existing entry, so two calls add two entries and need two
        // removals.
        list.push_back(hologramMat);
        renderer.SetSharedMaterials(std::move(list));
    });
}

void GameTownShaderControl::RemoveHologramMaterial(engine::GameObject* object) {
    if (!object) return;
    // With no hologram material the name is empty and matches a null entry, which is just what
    // AddHologramMaterial appends in that case.
    const std::string name = hologramMat ? hologramMat->name() : std::string();
    ForEachBodyRenderer(object, [&name](engine::Renderer& renderer) {
        auto list = renderer.sharedMaterials();
        // Searches from the end because additions go there, and stops after one match so that a
        // call removes at most one entry per renderer.
        for (size_t i = list.size(); i-- > 0;) {
            const std::string entry = list[i] ? list[i]->name() : std::string();
            if (entry == name) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        renderer.SetSharedMaterials(std::move(list));
    });
}

void GameTownShaderControl::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    if (hologramMat) out["hologramMat"] = w.WriteAsset(hologramMat);
}

void GameTownShaderControl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // Without the key the current material stays.
    if (in.contains("hologramMat")) hologramMat = r.ReadAsset<engine::Material>(in, "hologramMat");
}

}  // namespace qv
