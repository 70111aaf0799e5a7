#include "ui/PanelManager.h"

#include <map>

#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"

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
