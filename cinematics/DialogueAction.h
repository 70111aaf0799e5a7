// The live counterpart of one record of a dialogue step: a component on its own object under
// "DialogueActionRoot". It tells the script module named in LuaScriptName when it starts and
// ends, and the script drives the dialogue by firing events through it, at once or after a
// delay on the action's own timers. Released actions drop their pending delays and delayed
// script calls and destroy their object. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cinematics/DialogueInfo.h"
#include "engine/core/Component.h"
#include "engine/lua/LuaFunction.h"
#include "foundation/TimerMgr.h"

namespace qv {

class DialogueStep;

class DialogueAction : public engine::Component {
public:
    std::string TypeName() const override { return "DialogueAction"; }

    void Init(std::weak_ptr<DialogueStep> step, const DStepInfo& info);
    // "OnStartCallBack"(this action) of the module.
    virtual void OnStart();
    // Drops the timers and the delayed calls and destroys the object; once only.
    virtual void OnRelease();
    virtual void OnUpdate(float /*deltaTime*/) {}
    // "OnEndCallBack"(stage id, step_index) of the module; once per action.
    virtual void OnEnd();

    // The record, or none (logged "True").
    std::optional<DStepInfo> GetStepInfo() const;
    // Fires now: ET_DESTROY removes this action from its step; the go and close events go to
    // the step; other values do nothing. Without a step the event is logged and ignored.
    void DialogueFireEvent(eEventType event, int32_t p = 0);
    void DialogueFireEvent(int32_t event, int32_t p = 0) { DialogueFireEvent(static_cast<eEventType>(event), p); }
    // Fires (event, p) from the action's own timers once `delay` seconds of frames have passed.
    void DialogueFireEvent(float delay, eEventType event, int32_t p);
    void DialogueFireEvent(float delay, int32_t event, int32_t p) {
        DialogueFireEvent(delay, static_cast<eEventType>(event), p);
    }
    // Calls the function with no arguments after `delay` s; dropped with the action.
    void DelayCallLuaFunction(float delay, engine::lua::LuaFunction function);

    int32_t DStepID() const { return m_kStepInfo ? m_kStepInfo->step_id : 0; }
    int32_t DStageID() const;
    int32_t DoNotOperating() const;
    bool IsReleased() const { return m_Released; }
    size_t PendingTimerCount() const { return m_kTimerMgr.TimerList.size(); }

    std::string LuaScriptName;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::weak_ptr<DialogueStep> m_kStep;
    std::optional<DStepInfo> m_kStepInfo;
    TimerMgr m_kTimerMgr;
    bool m_Ended = false;
    bool m_Released = false;
};

}  // namespace qv
