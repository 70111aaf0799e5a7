/*
 * Gets the game running: it sets up logging, makes sure the "GameManager" object exists and starts
 * the facade. A newly created object starts the facade through Main's own Start, an existing one
 * leads to a direct call. RegisterComponents ties the component classes to the names that scene
 * data uses.
 */
#include "frame/Main.h"

#include "foundation/LanguageText.h"
#include "frame/LogoManager.h"
#include "frame/LuaBehaviour.h"
#include "frame/LuaHelper.h"

#include "engine/core/ComponentRegistry.h"
#include "foundation/DebugLog.h"
#include "frame/AppView.h"
#include "frame/Facade.h"

namespace qv {

Main::Main() { InitLogging(); }

void Main::InitLogging() {
    DebugLog::SetEnableState(true, false);
    FileLogDebug::SetIsEditorState(false, true);
}

void Main::CreateGameManagerObj() {
    InitLogging();
    if (!engine::GameObject::Find("GameManager")) {
        engine::GameObject::Create("GameManager")->AddComponent<Main>();
        // StartUp is not called on this path, since the new component's Start does it.
        return;
    }
    AppFacade::Instance().StartUp();
}

void Main::Start() { AppFacade::Instance().StartUp(); }

namespace {

// The references are taken by value, so the coroutine holds its own copies across the wait. Each
// is tested afterwards because its object may be destroyed within those two seconds.
engine::Task ActivateLater(engine::Ref<engine::GameObject> skill, engine::Ref<engine::GameObject> game) {
    co_await engine::WaitForSeconds{2.0f};
    if (skill) skill->SetActive(true);
    if (game) game->SetActive(true);
}

}  // namespace

void LazyMain::Start() { StartCoroutine(ActivateLater(skillObj, gameManager)); }

void LazyMain::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["gameManager"] = w.WriteRef(gameManager.get());
    out["skillObj"] = w.WriteRef(skillObj.get());
}

void LazyMain::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    gameManager = r.ReadRef<engine::GameObject>(in, "gameManager");
    skillObj = r.ReadRef<engine::GameObject>(in, "skillObj");
}

void Main::RegisterComponents() {
    engine::ComponentRegistry::Register<Main>("Main");
    engine::ComponentRegistry::Register<LazyMain>("LazyMain");
    engine::ComponentRegistry::Register<AppView>("AppView");
    engine::ComponentRegistry::Register<LuaBehaviour>("LuaBehaviour");
    engine::ComponentRegistry::Register<LogoManager>("LogoManager");
    LanguageImage::RegisterComponents();
    LuaHelper::InstallServices();
}

}  // namespace qv
