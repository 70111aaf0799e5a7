/*
 * Turns gesture-kit taps into script calls about scene objects. AddClick stores one recogniser per
 * name in a state shared by the whole class and hands it to the gesture kit. A recognised tap goes
 * to OnTap, which casts a ray from the stored camera and passes the object hit to the function of
 * that registration. RemoveClick undoes both steps.
 */
#include "actors/input/GestraForLua.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

struct State {
    engine::Ref<engine::Camera> m_MainCamera;
    std::map<std::string, std::shared_ptr<engine::TapRecognizer>> m_ClickDict;
};

// Built on first use and never deleted, so the raw pointer held by the reset handler stays valid,
// and the handler is added only once.
State& S() {
    static auto* state = [] {
        auto* s = new State();
        // The kit forgets its recognisers with the runtime; so do the registrations.
        engine::Runtime::AddResetHandler([s] { *s = State(); });
        return s;
    }();
    return *state;
}

}  // namespace

bool GestraForLua::SetMainCamera(engine::GameObject* go) {
    if (!go) return false;
    S().m_MainCamera = go->GetComponent<engine::Camera>();
    return true;
}

bool GestraForLua::AddClick(const std::string& name, engine::lua::LuaFunction fun) {
    // Tested before anything is made: emplace would keep the old entry, leaving a new recogniser
    // in the kit that RemoveClick could not find.
    if (S().m_ClickDict.count(name)) return false;
    auto tap = std::make_shared<engine::TapRecognizer>();
    tap->onRecognized.Add([fun](engine::TapRecognizer& g) { OnTap(g, fun); });
    S().m_ClickDict.emplace(name, tap);
    engine::GestureKit::AddRecognizer(tap);
    return true;
}

void GestraForLua::RemoveClick(const std::string& name) {
    auto it = S().m_ClickDict.find(name);
    if (it == S().m_ClickDict.end()) return;
    // Must precede the erase, which invalidates the iterator.
    engine::GestureKit::RemoveRecognizer(it->second);
    S().m_ClickDict.erase(it);
}

engine::Camera* GestraForLua::MainCamera() { return S().m_MainCamera.get(); }
size_t GestraForLua::ClickCount() { return S().m_ClickDict.size(); }

void GestraForLua::OnTap(engine::TapRecognizer& gesture, const engine::lua::LuaFunction& fun) {
    if (gesture.IsOverUI()) return;
    // Read at tap time, so a later SetMainCamera also applies to existing registrations.
    engine::Camera* camera = S().m_MainCamera.get();
    if (!camera) return;
    const glm::vec2 p = gesture.touchLocation();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({p.x, p.y, 0}), hit)) return;
    // A raising function is logged by the protected call.
    fun.Call({engine::lua::LuaValue(static_cast<engine::Object*>(hit.collider->gameObject()))});
}

}  // namespace qv
