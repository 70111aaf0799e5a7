// Puts a UI sub-tree or its effects on a sorting layer and order taken from a panel-table row,
// from the nearest plain canvas above it, or (inherit modes) from the nearest canvas above, plus
// an offset: Normal modes give the object its own sorting canvas, Effect modes set the particle
// and trail renderers under it. Applied on the first frame and on SetLayerSelf. The panel table
// ("ui/UIPanelConfig") is loaded once and shared. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace qv {

class ConfigTable;

class SortingLayerController : public engine::Component {
public:
    std::string TypeName() const override { return "SortingLayerController"; }

    enum class LayerSettingType { Normal = 0, Effect = 1, InheritNormal = 2, InheritEffect = 3 };
    struct LayerUtils {
        std::string layerName;
        int layerOrder = 0;
    };
    static constexpr const char* kPanelTable = "ui/UIPanelConfig";

    LayerSettingType layerSettingType = LayerSettingType::Normal;
    bool autoSetting = true;
    int fixedPanelId = 0;
    int orderOpValue = 0;

    // Forgets the cached particle and trail lists and applies the layer again.
    void SetLayerSelf();
    // The reference layer, or false (logged) when there is none.
    bool GetReference(LayerUtils& out) const;
    // The shared panel table (none until a controller has started, or when it did not load).
    static std::shared_ptr<ConfigTable> PanelTable();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    void Apply();

    bool m_ListsTaken = false;
    std::vector<engine::Ref<engine::ParticleSystem>> m_Particles;
    std::vector<engine::Ref<engine::TrailRenderer>> m_Trails;
};

}  // namespace qv
