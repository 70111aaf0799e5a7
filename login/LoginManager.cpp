#include "login/LoginManager.h"

#include "engine/core/Debug.h"
#include "engine/scene/SceneManager.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"

namespace qv {

LoginManager* LoginManager::Instance() {
    return AppFacade::Instance().GetManager<LoginManager>(ManagerName::LoginManager);
}

bool LoginManager::IsInGame() const {
    return enteredGame_ && !engine::SceneManager::GetSceneByName("Scenes_Login").isLoaded();
}

void LoginManager::JumpToCheckUpdate() {
    engine::Debug::Log("[LoginManager] back to the update check");
    engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
}

void LoginManager::Logout() {
    enteredGame_ = false;
    JumpToCheckUpdate();
}

void LoginManager::ShowLoginPanel() {
    if (auto* game = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game)) {
        game->Init();
    } else {
        engine::Debug::LogError("[LoginManager] no game manager to initialise");
    }
}

}  // namespace qv
