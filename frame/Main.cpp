#include "frame/Main.h"

#include "foundation/DebugLog.h"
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
        return;
    }
    AppFacade::Instance().StartUp();
}

void Main::Start() { AppFacade::Instance().StartUp(); }

namespace {

engine::Task ActivateLater(engine::Ref<engine::GameObject> skill, engine::Ref<engine::GameObject> game) {
    co_await engine::WaitForSeconds{2.0f};
    if (skill) skill->SetActive(true);
    if (game) game->SetActive(true);
}

}  // namespace

void LazyMain::Start() { StartCoroutine(ActivateLater(skillObj, gameManager)); }

}  // namespace qv
