// The framework's component bases. Base reaches the facade and caches five of its managers,
// re-resolving one whose component was destroyed; Manager is the base of the named managers;
// View receives the facade messages it registered for. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/Message.h"

namespace qv {

class LuaManager;
class ThreadManager;
class TimerManager;

class Base : public engine::Component {
public:
    std::string TypeName() const override { return "Base"; }

protected:
    AppFacade& FacadeRef();
    LuaManager* LuaManagerRef();
    TimerManager* TimerManagerRef();
    ThreadManager* ThreadManagerRef();
    // The resource and input managers live in higher subsystems: callers name their class.
    template <class T = engine::Component>
    T* ResourceManagerRef() {
        return Resolve<T>(resourceManager_, ManagerName::Resource);
    }
    template <class T = engine::Component>
    T* InputManagerRef() {
        return Resolve<T>(inputManager_, ManagerName::UserInput);
    }

    // Nothing happens for an empty list.
    void RegisterViewMessages(IView* view, const std::vector<std::string>& names);
    void RemoveViewMessages(IView* view, const std::vector<std::string>& names);

private:
    template <class T>
    T* Resolve(engine::Ref<engine::Object>& cache, const char* name) {
        if (!cache) cache = FacadeRef().GetManager<T>(name);
        return dynamic_cast<T*>(cache.get());
    }

    AppFacade* facade_ = nullptr;
    engine::Ref<engine::Object> luaManager_;
    engine::Ref<engine::Object> resourceManager_;
    engine::Ref<engine::Object> timerManager_;
    engine::Ref<engine::Object> threadManager_;
    engine::Ref<engine::Object> inputManager_;
};

// Base of the named managers; its hooks do nothing.
class Manager : public Base {
public:
    std::string TypeName() const override { return "Manager"; }
};

class View : public Base, public IView {
public:
    // A destroyed view leaves the controller's tables, so no dispatch reaches freed memory.
    ~View() override;
    std::string TypeName() const override { return "View"; }
    void OnMessage(const IMessage& /*message*/) override {}
};

}  // namespace qv
