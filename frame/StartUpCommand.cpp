/*
 * Puts the frame together in a single pass. FrameRegistry::AddManager gets only a name, so the
 * class is settled by what was registered under it, while facade.AddManager fixes the concrete
 * class at the call.
 */
#include "frame/StartUpCommand.h"

#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/AppView.h"
#include "frame/Facade.h"
#include "frame/FrameRegistry.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"

namespace qv {

void StartUpCommand::Execute(const IMessage& /*message*/) {
    // A scene without this object is accepted: the null result skips the view, and the managers
    // are added all the same.
    if (engine::GameObject* generator = engine::GameObject::Find("GlobalGenerator")) {
        generator->AddComponent<AppView>();
    }
    AppFacade& facade = AppFacade::Instance();
    FrameRegistry::AddManager(ManagerName::LoginManager);
    // The script host may bring its own manager class; until then the frame's stands in.
    if (FrameRegistry::HasManager(ManagerName::Lua)) FrameRegistry::AddManager(ManagerName::Lua);
    else facade.AddManager<LuaManager>(ManagerName::Lua);
    FrameRegistry::AddManager(ManagerName::SceneScheduler);
    FrameRegistry::AddManager(ManagerName::BundleManager);
    FrameRegistry::AddManager(ManagerName::Panel);
    facade.AddManager<TimerManager>(ManagerName::Timer);
    FrameRegistry::AddManager(ManagerName::Resource);
    facade.AddManager<ThreadManager>(ManagerName::Thread);
    facade.AddManager<GameManager>(ManagerName::Game);
    FrameRegistry::AddManager(ManagerName::UserInput);
    FrameRegistry::AddManager(ManagerName::AudioMgr);
    FrameRegistry::AddManager(ManagerName::PushMgr);
    FrameRegistry::AddManager(ManagerName::DownloadManager);
}

}  // namespace qv
