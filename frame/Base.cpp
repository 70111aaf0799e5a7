#include "frame/Base.h"

#include "frame/LuaManager.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"

namespace qv {

AppFacade& Base::FacadeRef() {
    if (!facade_) facade_ = &AppFacade::Instance();
    return *facade_;
}

LuaManager* Base::LuaManagerRef() { return Resolve<LuaManager>(luaManager_, ManagerName::Lua); }
TimerManager* Base::TimerManagerRef() { return Resolve<TimerManager>(timerManager_, ManagerName::Timer); }
ThreadManager* Base::ThreadManagerRef() { return Resolve<ThreadManager>(threadManager_, ManagerName::Thread); }

void Base::RegisterViewMessages(IView* view, const std::vector<std::string>& names) {
    if (!names.empty()) Controller::Instance().RegisterViewCommand(view, names);
}

void Base::RemoveViewMessages(IView* view, const std::vector<std::string>& names) {
    if (!names.empty()) Controller::Instance().RemoveViewCommand(view, names);
}

View::~View() { Controller::Instance().RemoveView(this); }

}  // namespace qv
