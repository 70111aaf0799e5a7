// The town's hologram material on model body parts: the component carried by the town scene
// keeps the material, and the instance made last is the one the scripts reach through GetInst.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace qv {

class GameTownShaderControl : public engine::Component {
public:
    std::string TypeName() const override { return "GameTownShaderControl"; }

    // The instance made last while it lives, else null.
    static GameTownShaderControl* GetInst();

    std::shared_ptr<engine::Material> hologramMat;

    // Appends the hologram material to every renderer of the object and its active descendants
    // whose object's name contains "Body" (case-sensitive).
    void AddHologramMaterial(engine::GameObject* object);
    // On those renderers removes the last material named like the hologram material.
    void RemoveHologramMaterial(engine::GameObject* object);

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
};

}  // namespace qv
