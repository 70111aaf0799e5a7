/*
 * Puts the loading display up and takes it down around a scene switch, as tasks that the scheduler
 * runs. Start suspends until a callback from the fade service or the panel manager sets a shared
 * flag; Complete undoes what Start did for the same type, and Abort undoes the scene type at once.
 * The panel reference is static, so one display can close the panel that another opened.
 */
#include "scenes/scheduler/LoadingManager.h"

#include "engine/core/Debug.h"
#include "engine/scene/SceneManager.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageBox_Manager.h"

namespace qv {

engine::Ref<engine::GameObject> LoadingManager::LoadingPanel;

namespace {

void ClosePanel() {
    if (!LoadingManager::LoadingPanel) return;
    PanelManager::ClosePanelUI(LoadingManager::LoadingPanel.get());
    LoadingManager::LoadingPanel = nullptr;
}

void UnloadLoadingScene() {
    if (engine::SceneManager::GetSceneByName(LoadingManager::kLoadingScene).isLoaded()) {
        engine::SceneManager::UnloadScene(LoadingManager::kLoadingScene);
    }
}

}  // namespace

engine::Task LoadingManager::Start(std::shared_ptr<LoadingManager> self) {
    // Set by callbacks that may run after this task was stopped: shared, not on the frame.
    auto done = std::make_shared<bool>(false);
    if (self->LoadingType == DisplayLoadingType::Fade) {
        if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst().CloseUI();
        UI_FadeInOut_Manager::GetInst().FadeIn(self->FadeDuration, engine::lua::LuaFunction(), [done] { *done = true; });
        engine::WaitUntil faded([done] { return *done; });
        co_await faded;
        co_return;
    }

    engine::Scene scene = engine::SceneManager::GetSceneByName(kLoadingScene);
    if (!scene.IsValid()) scene = engine::SceneManager::CreateScene(kLoadingScene);
    if (!engine::SceneManager::SetActiveScene(scene)) engine::Debug::LogError("[SceneLoad] the loading scene cannot be made active");
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().CloseUI();
    // A panel already open is reused; without this return the task would create a second one and
    // lose the reference to the first.
    if (LoadingPanel) co_return;
    PanelManager::CreatePanel(
        kLoadingPanel,
        [done](engine::GameObject* panel) {
            LoadingManager::LoadingPanel = panel;
            *done = true;
        },
        false);
    engine::WaitUntil opened([done] { return *done; });
    co_await opened;
}

engine::Task LoadingManager::Complete(std::shared_ptr<LoadingManager> self) {
    if (self->LoadingType == DisplayLoadingType::Fade) {
        auto done = std::make_shared<bool>(false);
        UI_FadeInOut_Manager::GetInst().FadeOut(self->FadeDuration, engine::lua::LuaFunction(), [done] { *done = true; });
        engine::WaitUntil faded([done] { return *done; });
        co_await faded;
        if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst().CloseUI();
        co_return;
    }
    // By now FinishSwitch or KeepSource has picked the active scene. Both calls do nothing when
    // their object is already gone.
    UnloadLoadingScene();
    ClosePanel();
    if (UIManager* ui = UIManager::GetInst()) ui->Reset();
}

// Not a task: it finishes within the call, so it also works after the host's coroutines were
// stopped.
void LoadingManager::Abort() {
    ClosePanel();
    UnloadLoadingScene();
}

}  // namespace qv
