/*
 * Turns template paths into live panels and keeps track of them. Both CreatePanel forms go through
 * LoadPrefab, which finds the template at once or later, and then InstantiatePanel, which refuses
 * duplicates, records the copy, places it under the UI root and runs the callback. ClosePanelUI
 * and Clear undo the records and destroy the objects. All state sits in one per-session table
 * reached through T().
 */
#include "ui/PanelManager.h"

#include <map>

#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "engine/lua/LuaCall.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "frame/LuaBehaviour.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/BundlePath.h"
#include "resources/MyComponentCtrl.h"
#include "resources/ResourceManager.h"
#include "ui/AutoAdjustAllScreen.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// The two maps mirror each other: a panel is entered in both and removed from both. Changing only
// one would leave a path blocked or a panel that cannot be traced back to its template.
struct PanelTables {
    engine::Ref<PanelManager> instance;
    engine::Ref<engine::Transform> parent;
    std::map<std::string, engine::Ref<engine::GameObject>> panelByPath;
    std::map<int, std::string> pathByPanel;  // by instance id: a destroyed key stays comparable
    void reset() { *this = PanelTables(); }
};

PanelTables& T() { return engine::SessionSlot<PanelTables>(); }

// A panel destroyed by other means no longer holds its path.
void DropDeadEntry(const std::string& path) {
    // Does nothing when the path is unknown or its panel is still alive. The reverse entry is
    // searched by path because the destroyed panel can no longer be asked for its instance id.
    auto it = T().panelByPath.find(path);
    if (it == T().panelByPath.end() || it->second) return;
    for (auto p = T().pathByPanel.begin(); p != T().pathByPanel.end(); ++p) {
        if (p->second == path) {
            T().pathByPanel.erase(p);
            break;
        }
    }
    T().panelByPath.erase(it);
}

// On screens wider than 2:1 the panel keeps a centred 1500 x 750 frame; marked elements move
// back out towards the real screen edges.
void FitWideScreen(engine::GameObject* panel, engine::RectTransform* rect) {
    const float width = static_cast<float>(engine::Screen::width);
    const float height = static_cast<float>(engine::Screen::height);
    if (height <= 0 || width / height <= 2.0f) return;
    // The spare width on each side, converted from pixels to units of a 750-high layout. On a 2400
    // x 1000 screen the frame takes 2000 pixels, 200 remain on each side, and the inset is 200 *
    // 750 / 1000 = 150.
    const float inset = (width - 2.0f * height) * 0.5f * 750.0f / height;
    rect->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, inset, 1500.0f);
    for (AutoAdjustAllScreen* adjust : panel->GetComponentsInChildren<AutoAdjustAllScreen>(true)) {
        auto* element = dynamic_cast<engine::RectTransform*>(adjust->transform());
        if (!element) continue;
        glm::vec2 min = element->offsetMin();
        glm::vec2 max = element->offsetMax();
        // Moving both offsets by the same amount shifts the element and keeps its width.
        // LEFT_AND_RIGHT moves them apart, so with an inset of 150 the element grows by 300. NONE
        // leaves the element untouched.
        switch (adjust->Align) {
            case AllScreenAlignment::LEFT:
                min.x -= inset;
                max.x -= inset;
                break;
            case AllScreenAlignment::RIGHT:
                min.x += inset;
                max.x += inset;
                break;
            case AllScreenAlignment::LEFT_AND_RIGHT:
                min.x -= inset;
                max.x += inset;
                break;
            default:
                continue;
        }
        element->SetOffsetMin(min);
        element->SetOffsetMax(max);
    }
}

}  // namespace

PanelManager* PanelManager::GetInst(engine::GameObject* host) {
    if (T().instance) return T().instance.get();
    T().instance = MyComponentCtrl::Attach<PanelManager>("_PanelManager", false, host, true, true);
    if (!Parent()) engine::Debug::LogError("PanelManager Error: Parent = null");
    return T().instance.get();
}

// The root is looked up again whenever the cached reference is empty. UIManager::GetInst comes
// first, so that the UI root can exist before the search by tag.
engine::Transform* PanelManager::Parent() {
    if (!T().parent) {
        UIManager::GetInst();
        if (engine::GameObject* root = engine::GameObject::FindWithTag("GUIRoot")) T().parent = root->transform();
    }
    return T().parent.get();
}

// The lambda copies its arguments because a bundle load finishes after this call has returned.
// `failed` is handed to both stages: LoadPrefab uses it when there is no template,
// InstantiatePanel when the template gives no panel. When the path already has a live panel,
// neither `callback` nor `failed` runs.
void PanelManager::CreatePanel(const std::string& path, const Callback& callback, bool local, const Failure& failed) {
    LoadPrefab(
        path,
        [path, callback, local, failed](const std::shared_ptr<engine::Template>& prefab) {
            InstantiatePanel(prefab, path, callback, local, failed);
        },
        local, failed);
}

void PanelManager::CreatePanel(const std::string& path, const engine::lua::LuaFunction& function,
                               const engine::lua::LuaTable& self) {
    // Runs as the callback of InstantiatePanel, so the panel is already registered, placed and
    // equipped with its LuaBehaviour. Canvas and ray caster are added only where the template has
    // none.
    Callback step = [function, self](engine::GameObject* panel) {
        auto* canvas = panel->GetComponent<engine::Canvas>();
        if (!canvas) canvas = panel->AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        if (!panel->GetComponent<engine::GraphicRaycaster>()) panel->AddComponent<engine::GraphicRaycaster>();
        // The script side may have gone away while the bundle was loading, so both references are
        // tested now and not when the request was made. A dead function skips the call; a dead
        // self is passed as nil.
        if (function.IsAlive()) {
            engine::lua::LuaValue selfValue = self.IsAlive()
                                                  ? engine::lua::LuaValue(static_cast<const engine::lua::LuaRef&>(self))
                                                  : engine::lua::LuaValue();
            function.Call({selfValue, engine::lua::LuaValue(static_cast<engine::Object*>(panel))});
        }
    };
    LoadPrefab(path,
               [path, step](const std::shared_ptr<engine::Template>& prefab) {
                   InstantiatePanel(prefab, path, step, false, {});
               },
               false, {});
}

namespace {

// A second line under a bundle template's failure: the script line that asked for it (while a
// script call runs) and where the names are, since the usual cause is a misspelt name.
void LogTemplateHint(const std::string& path) {
    const std::string where = engine::lua::RunningScriptWhere();
    engine::Debug::LogError("[PanelManager] no template \"" + path + "\"" + (where.empty() ? "" : " (" + where + ")") +
                            ": the templates are listed in config/client/PrefabDict.json");
}

}  // namespace

// Each path through here ends in either `step` with a non-null template or a logged error and
// `failed`, if one was given. Only the last branch can answer after the call returns.
void PanelManager::LoadPrefab(const std::string& path, const TemplateStep& step, bool local, const Failure& failed) {
    if (local) {
        std::shared_ptr<engine::Template> prefab = ResourceManager::LoadPrefabFromResource(path);
        if (!prefab) {
            engine::Debug::LogError("PanelManager::LoadPrefab::InvalidPrefab, path=" + path + ", local=True");
            if (failed) failed();
            return;
        }
        step(prefab);
        return;
    }
    // A template the bundles do not list never arrives (its request is never answered): that
    // is known now.
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    // The table is searched with the lower-cased path, while the request and the messages keep the
    // caller's spelling. A missing bundle module is handled like an unlisted template.
    if (!bundles || !bundles->TemplateTable().count(BundlePath::Lower(path))) {
        engine::Debug::LogError("PanelManager::LoadPrefab::InvalidPrefab, path=" + path + ", local=False");
        LogTemplateHint(path);
        if (failed) failed();
        return;
    }
    ResourceManager::LoadPrefabAsync(path, [path, step, failed](std::shared_ptr<engine::Template> prefab) {
        if (!prefab) {
            engine::Debug::LogError("PanelManager::LoadPrefab::InvalidPrefab, path=" + path + ", local=False");
            if (failed) failed();
            return;
        }
        step(prefab);
    });
}

void PanelManager::InstantiatePanel(const std::shared_ptr<engine::Template>& prefab, const std::string& path,
                                    const Callback& callback, bool local, const Failure& failed) {
    // Must come before the duplicate test, otherwise a path whose panel was destroyed elsewhere
    // could not be opened again.
    DropDeadEntry(path);
    if (T().panelByPath.count(path)) {
        engine::Debug::LogError(prefab->name() + " panel has existed that can NOT create again");
        // The live panel keeps its own hold on the bundle; this delivery's is not needed.
        if (!local) ResourceManager::ReleaseResource(path);
        return;
    }
    engine::GameObject* panel = prefab->Instantiate();
    if (!panel) {
        // The template's data was refused (logged by the engine).
        if (!local) ResourceManager::ReleaseResource(path);
        if (failed) failed();
        return;
    }
    panel->SetActive(true);
    // Recorded before the callback runs, so the callback can already find the panel with OpenPanel
    // or close it with ClosePanelUI.
    T().panelByPath[path] = panel;
    T().pathByPanel[panel->GetInstanceID()] = path;
    panel->SetName(BundleLoadManager::FullABNameToShortABName(path));
    panel->SetLayer(engine::LayerMask::NameToLayer("UI"));
    // Scale and position are local values, so they are set after the parent they relate to.
    panel->transform()->SetParent(Parent(), true);
    panel->transform()->SetLocalScale(glm::vec3(1));
    panel->transform()->SetLocalPosition(glm::vec3(0));
    if (auto* rect = dynamic_cast<engine::RectTransform*>(panel->transform())) {
        // The zero size delta makes the panel match its anchors. It has to precede FitWideScreen,
        // which replaces the horizontal size on wide screens and would otherwise be overwritten.
        rect->SetSizeDelta(glm::vec2(0));
        FitWideScreen(panel, rect);
    }
    if (!panel->GetComponent<LuaBehaviour>()) panel->AddComponent<LuaBehaviour>();
    if (callback) callback(panel);
}

void PanelManager::ClosePanelUI(engine::GameObject* panel, bool keep) {
    // The temporary Ref tests for null and for a destroyed object in one go, before the instance
    // id is read.
    if (!engine::Ref<engine::GameObject>(panel)) return;
    auto it = T().pathByPanel.find(panel->GetInstanceID());
    if (it != T().pathByPanel.end()) {
        // A copy is needed: erasing the entry destroys the string that `it` refers to, and the
        // path is still used for the other map and the release.
        const std::string path = it->second;
        T().pathByPanel.erase(it);
        T().panelByPath.erase(path);
        if (!keep) ResourceManager::ReleaseResource(path);
    }
    // Reached for panels without a record too; those are destroyed with no template release.
    engine::Object::Destroy(panel);
}

void PanelManager::Clear() {
    for (auto& [path, panel] : T().panelByPath) {
        if (panel) engine::Object::Destroy(panel.get());
    }
    T().panelByPath.clear();
    T().pathByPanel.clear();
}

engine::Camera* PanelManager::UICamera() {
    UIManager* ui = UIManager::GetInst();
    return ui ? ui->UICamera() : nullptr;
}

engine::GameObject* PanelManager::OpenPanel(const std::string& path) {
    auto it = T().panelByPath.find(path);
    return it == T().panelByPath.end() ? nullptr : it->second.get();
}

size_t PanelManager::OpenPanelCount() {
    size_t n = 0;
    // Entries of panels destroyed elsewhere stay in the map until their path is used again, so
    // only live references are counted.
    for (const auto& [path, panel] : T().panelByPath) n += panel ? 1 : 0;
    return n;
}

}  // namespace qv
