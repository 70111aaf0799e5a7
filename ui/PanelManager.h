// The panel factory: every panel is created and closed here, one live copy per template path.
// A template comes from the package's resources (local, synchronously) or from the bundles
// through the resource manager (on a later frame); the copy is named after the path's short
// bundle name, hung under "GUIRoot", fitted to screens wider than 2:1 and given its
// LuaBehaviour before the caller hears of it. The tables are process-wide for one runtime
// session. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaFunction.h"
#include "frame/Base.h"

namespace engine {
class Camera;
}

namespace qv {

class PanelManager : public Manager {
public:
    using Callback = std::function<void(engine::GameObject*)>;

    std::string TypeName() const override { return "PanelManager"; }

    // The instance, attached to "_PanelManager" (or to the host) on first use.
    static PanelManager* GetInst(engine::GameObject* host = nullptr);
    // The transform of "GUIRoot" (building the UI root when needed); null when there is none.
    static engine::Transform* Parent();

    using Failure = std::function<void()>;

    // Local: the package template at once, the callback inside this call. Otherwise the
    // bundle template on a later frame. A template that cannot be loaded logs
    // "PanelManager::LoadPrefab::InvalidPrefab, path=<path>, local=<True|False>" and runs
    // `failed` (inside this call for a local one and for one the bundles do not list, else on
    // the frame the load fails), as does a template whose data is refused; a
    // path that has a live panel logs "<name> panel has existed that can NOT create again" and
    // gives the dropped bundle template back. The callback runs only with a panel.
    static void CreatePanel(const std::string& path, const Callback& callback, bool local, const Failure& failed = {});
    // The script form: always from the bundles; the panel gets its own sorting canvas and a
    // ray caster, then `function`(self, panel) runs (self nil when not given).
    static void CreatePanel(const std::string& path, const engine::lua::LuaFunction& function,
                            const engine::lua::LuaTable& self);
    // Forgets the panel (releasing its template unless `keep`) and destroys it, also when the
    // factory did not make it. Nothing for a null or destroyed panel.
    static void ClosePanelUI(engine::GameObject* panel, bool keep = false);
    // Destroys every open panel and empties the tables; releases nothing.
    static void Clear();
    static engine::Camera* UICamera();

    // The live panel of a path, or null.
    static engine::GameObject* OpenPanel(const std::string& path);
    static size_t OpenPanelCount();

private:
    using TemplateStep = std::function<void(const std::shared_ptr<engine::Template>&)>;
    static void LoadPrefab(const std::string& path, const TemplateStep& step, bool local, const Failure& failed);
    static void InstantiatePanel(const std::shared_ptr<engine::Template>& prefab, const std::string& path,
                                 const Callback& callback, bool local, const Failure& failed);
};

}  // namespace qv
