#include "login/LoginManager.h"

#include "engine/core/Debug.h"
#include "engine/scene/SceneManager.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "foundation/LanguageService.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "net/Net.h"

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

void LoginManager::OnLoginVerifyRep(bool ok, const Packet::Token* token) {
    if (ok && token) {
        token_ = *token;
    } else {
        token_.reset();
    }
    if (LoginVerifiedHandler) LoginVerifiedHandler(ok);
}

void LoginManager::OnLogout(int32_t reason) {
    Net::Instance().Disconnect();
    int32_t hint = 0;
    switch (reason) {
        case Packet::LogoutNtf::LOGOUT_KICKOUT: hint = 15; break;
        case Packet::LogoutNtf::LOGOUT_REPLACE: hint = 11; break;
        case Packet::LogoutNtf::LOGOUT_CLOSE: hint = 32; break;
        default: JumpToCheckUpdate(); return;
    }
    const FrameLinks& links = FrameLinks::Get();
    if (!links.showMessageBox) {
        Logout();
        return;
    }
    MessageBoxRequest box;
    box.content = LanguageService::Instance().GetFromFileWithParam(TextType::HINT, hint, {});
    box.onOk = [] {
        if (const auto& close = FrameLinks::Get().closeMessageBox) close();
        if (LoginManager* login = Instance()) login->Logout();
    };
    links.showMessageBox(std::move(box));
}

}  // namespace qv
