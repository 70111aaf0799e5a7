#include "ui/PanelManager.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"
#include "frame/LuaBehaviour.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

struct PanelTables {
    std::map<std::string, engine::Ref<engine::GameObject>> byPath;
    std::map<int, std::string> pathById;
};

PanelTables& Tables() {
    static auto* tables = [] {
        engine::Runtime::AddResetHandler([] { Tables() = PanelTables(); });
        return new PanelTables();
    }();
    return *tables;
}

}  // namespace

void PanelManager::CreatePanel(const std::string& path, const std::function<void(engine::GameObject*)>& callback,
                               bool local) {
    if (auto it = Tables().byPath.find(path); it != Tables().byPath.end() && it->second) {
        if (callback) callback(it->second.get());
        return;
    }
    std::shared_ptr<engine::Template> prefab = local ? engine::Resources::LoadTemplate(path) : nullptr;
    if (!prefab) {
        engine::Debug::LogError("PanelManager::LoadPrefab::InvalidPrefab, path=" + path +
                                ", local=" + (local ? "True" : "False"));
        return;
    }
    engine::GameObject* panel = prefab->Instantiate(UIManager::GetInst().Root()->transform());
    if (!panel->GetComponent<LuaBehaviour>()) panel->AddComponent<LuaBehaviour>();
    AddOpenPanel(path, panel);
    if (callback) callback(panel);
}

void PanelManager::Clear() {
    for (auto& [path, panel] : Tables().byPath) {
        if (panel) engine::Object::Destroy(panel.get());
    }
    Tables().byPath.clear();
    Tables().pathById.clear();
}

void PanelManager::AddOpenPanel(const std::string& path, engine::GameObject* panel) {
    if (!panel) return;
    Tables().byPath[path] = panel;
    Tables().pathById[panel->GetInstanceID()] = path;
}

size_t PanelManager::OpenPanelCount() { return Tables().byPath.size(); }

}  // namespace qv
