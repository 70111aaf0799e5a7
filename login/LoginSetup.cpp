#include "login/LoginSetup.h"

#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "login/LoginManager.h"
#include "login/RoleController.h"

namespace qv {

void RegisterLoginWithFrame() {
    FrameRegistry::RegisterManager<LoginManager>(ManagerName::LoginManager);
    FrameRegistry::RegisterGameModule("RoleController", [] { return RoleController::Instance(); });

    FrameLinks& links = FrameLinks::Get();
    links.isInGame = [] {
        LoginManager* login = LoginManager::Instance();
        return login && login->IsInGame();
    };
    links.logout = [] {
        if (LoginManager* login = LoginManager::Instance()) login->Logout();
    };
    links.jumpToCheckUpdate = [] {
        if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
    };
}

}  // namespace qv
