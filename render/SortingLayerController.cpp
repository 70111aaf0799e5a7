/*
 * Finds a reference layer name and order, adds an offset, and writes the result to the object's
 * own canvas or to the effect renderers below it. A fixedPanelId of 1 or more takes the reference
 * from the shared panel table; otherwise the parent chain is searched for a canvas. The first
 * Start in a session loads that table, and it does so before applying, because the lookup depends
 * on it. When no reference is found, nothing is changed.
 */
#include "render/SortingLayerController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemRenderer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

// The tried flag keeps a failed load from being repeated by every controller that starts; reset
// allows one new attempt.
struct Table {
    std::shared_ptr<ConfigTable> table;
    bool tried = false;
    void reset() {
        table.reset();
        tried = false;
    }
};

Table& T() { return engine::SessionSlot<Table>(); }

}  // namespace

std::shared_ptr<ConfigTable> SortingLayerController::PanelTable() { return T().table; }

void SortingLayerController::Start() {
    Table& t = T();
    // Loaded even when autoSetting is off, so that a later SetLayerSelf can find its row.
    if (!t.table && !t.tried) {
        t.tried = true;
        auto bytes = ResourceManager::LoadMultiVersionConfigBytes(kPanelTable);
        if (bytes && !bytes->empty()) t.table = JsonManager::Parse2Table(std::span<const uint8_t>(*bytes));
    }
    if (autoSetting) Apply();
}

void SortingLayerController::SetLayerSelf() {
    // Effects added below the object after the lists were taken are reached only through this
    // reset.
    m_ListsTaken = false;
    m_Particles.clear();
    m_Trails.clear();
    Apply();
}

bool SortingLayerController::GetReference(LayerUtils& out) const {
    if (fixedPanelId >= 1) {
        const auto& table = T().table;
        ConfigRow* row = table ? table->UseRow(fixedPanelId) : nullptr;
        // A missing row ends the lookup; there is no fallback to the canvases above.
        if (!row) {
            engine::Debug::LogError(std::to_string(fixedPanelId) + "节点未找到！！！");
            return false;
        }
        out.layerName = row->Get<std::string>("layer_name").value_or(std::string());
        out.layerOrder = row->GetInt("layer_order");
        return true;
    }
    const bool inherit =
        layerSettingType == LayerSettingType::InheritNormal || layerSettingType == LayerSettingType::InheritEffect;
    engine::Canvas* reference = nullptr;
    // Inherit modes start at the parent, so the canvas that Apply puts on this object is never its
    // own reference.
    for (engine::Transform* t = inherit ? transform()->parent() : transform(); t && !reference; t = t->parent()) {
        engine::GameObject* object = t->gameObject();
        auto* canvas = object->GetComponent<engine::Canvas>();
        if (!canvas) continue;
        // Outside the inherit modes, canvases that carry a controller or a scaler are passed over,
        // this object's own included. Otherwise a second Apply would read back its own result: 10
        // with an offset of 5 gives 15, and would then give 20.
        if (inherit || (!object->GetComponent<SortingLayerController>() && !object->GetComponent<engine::CanvasScaler>()))
            reference = canvas;
    }
    if (!reference) {
        engine::Debug::LogError(gameObject()->name() + "父节点未获取到Canvas组件！！！");
        return false;
    }
    out.layerName = reference->sortingLayerName();
    out.layerOrder = reference->sortingOrder;
    return true;
}

void SortingLayerController::Apply() {
    LayerUtils reference;
    if (!GetReference(reference)) return;
    const int order = reference.layerOrder + orderOpValue;
    if (layerSettingType == LayerSettingType::Normal || layerSettingType == LayerSettingType::InheritNormal) {
        auto* canvas = gameObject()->GetComponent<engine::Canvas>();
        if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
        // A nested canvas sorts with its parent unless this is set, and the layer and order below
        // would have no effect.
        canvas->overrideSorting = true;
        canvas->SetSortingLayerName(reference.layerName);
        canvas->sortingOrder = order;
        // Graphics on a nested canvas receive pointer events only through a raycaster on that
        // canvas.
        if (!gameObject()->GetComponent<engine::GraphicRaycaster>()) gameObject()->AddComponent<engine::GraphicRaycaster>();
        return;
    }
    // A flag rather than a test for empty lists, so a sub-tree without effects is not searched
    // again on each Apply. Inactive children are included and therefore sort correctly once shown.
    if (!m_ListsTaken) {
        m_ListsTaken = true;
        for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) m_Particles.emplace_back(ps);
        for (auto* trail : gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) m_Trails.emplace_back(trail);
    }
    for (auto& ps : m_Particles) {
        engine::ParticleSystemRenderer* renderer = ps ? ps->renderer() : nullptr;
        if (!renderer) continue;
        renderer->SetSortingLayerName(reference.layerName);
        renderer->sortingOrder = order;
    }
    for (auto& trail : m_Trails) {
        if (!trail) continue;
        trail->SetSortingLayerName(reference.layerName);
        trail->sortingOrder = order;
    }
}

void SortingLayerController::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    // Stored as a number, so renumbering the enumerators would change the meaning of saved data.
    out["layerSettingType"] = static_cast<int>(layerSettingType);
    out["autoSetting"] = autoSetting;
    out["fixedPanelId"] = fixedPanelId;
    out["orderOpValue"] = orderOpValue;
}

void SortingLayerController::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    const int type = r.Read(in, "layerSettingType", static_cast<int>(layerSettingType));
    // Checked before the cast: a stored 7 becomes Normal instead of a value without an enumerator.
    layerSettingType = type >= 0 && type <= 3 ? static_cast<LayerSettingType>(type) : LayerSettingType::Normal;
    autoSetting = r.Read(in, "autoSetting", autoSetting);
    fixedPanelId = r.Read(in, "fixedPanelId", fixedPanelId);
    orderOpValue = r.Read(in, "orderOpValue", orderOpValue);
}

}  // namespace qv
