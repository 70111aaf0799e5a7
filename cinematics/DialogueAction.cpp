/*
 * Links one dialogue action to its script module and to the step that owns it. Start and end call
 * into the script, which answers by firing events; these go through a weak handle to the step, so
 * a late event on a released action is only logged. Release cuts that handle, drops what is still
 * pending and destroys the object. Ending and releasing are separate: the step decides whether the
 * end call comes first.
 */
#include "cinematics/DialogueAction.h"

#include "cinematics/DialogueStage.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/Util.h"

namespace qv {

void DialogueAction::Init(std::weak_ptr<DialogueStep> step, const DStepInfo& info) {
    m_kStep = std::move(step);
    m_kStepInfo = info;
}

void DialogueAction::OnStart() {
    const engine::lua::LuaValue args[] = {engine::lua::LuaValue(static_cast<engine::Object*>(this))};
    Util::CallMethod(LuaScriptName, "OnStartCallBack", args);
}

void DialogueAction::OnEnd() {
    // An action ends once, also when the scripts leave its step again from inside this call.
    if (m_Ended || m_Released) return;
    m_Ended = true;
    // The record carries its stage's id too, for a stage already dropped by its own exit.
    int32_t stageId = DStageID();
    if (stageId == 0 && m_kStepInfo) stageId = m_kStepInfo->stage_id;
    // The script gets the raw entry, not the step number: entry 203 belongs to step 3 but is
    // reported as 203.
    const engine::lua::LuaValue args[] = {engine::lua::LuaValue(stageId),
                                          engine::lua::LuaValue(m_kStepInfo ? m_kStepInfo->step_index : 0)};
    Util::CallMethod(LuaScriptName, "OnEndCallBack", args);
}

void DialogueAction::OnRelease() {
    if (m_Released) return;
    // Set before the cleanup so that a nested release returns at once and no new delayed script
    // call is accepted.
    m_Released = true;
    m_kTimerMgr.Clear();
    engine::Tweens::Kill(this);
    m_kStep.reset();
    engine::Object::Destroy(gameObject());
}

void DialogueAction::OnDestroy() {
    m_kTimerMgr.Clear();
    engine::Tweens::Kill(this);
}

std::optional<DStepInfo> DialogueAction::GetStepInfo() const {
    if (!m_kStepInfo) engine::Debug::LogError("True");
    return m_kStepInfo;
}

int32_t DialogueAction::DStageID() const {
    if (auto step = m_kStep.lock()) {
        if (auto stage = step->Stage()) return stage->GetStageInfo().StageID;
    }
    return 0;
}

int32_t DialogueAction::DoNotOperating() const {
    if (auto step = m_kStep.lock()) {
        if (auto stage = step->Stage()) return stage->GetStageInfo().DoNotOperating;
    }
    return 0;
}

void DialogueAction::DialogueFireEvent(eEventType event, int32_t p) {
    // The local handle keeps the step alive through the switch, since removing this action resets
    // m_kStep on the way.
    std::shared_ptr<DialogueStep> step = m_kStep.lock();
    if (!step) {
        engine::Debug::LogError("[Dialogue]event " + std::to_string(static_cast<int32_t>(event)) +
                                " on an action without a step is ignored");
        return;
    }
    switch (event) {
        case eEventType::ET_DESTROY:
            step->OnRemove(this);
            break;
        case eEventType::ET_GO_NEXT_STEP:
        case eEventType::ET_CLOSE_STAGE:
        case eEventType::ET_GO_NEXT_STAGE:
            step->DialogueFireEvent(event, p);
            break;
        default:
            break;
    }
}

void DialogueAction::DialogueFireEvent(float delay, eEventType event, int32_t p) {
    engine::Ref<DialogueAction> self(this);
    m_kTimerMgr.Wait(delay, [self, event, p] {
        if (DialogueAction* action = self.get()) action->DialogueFireEvent(event, p);
    });
}

void DialogueAction::DelayCallLuaFunction(float delay, engine::lua::LuaFunction function) {
    if (!function.IsAlive() || m_Released) return;
    auto tween = engine::Tweens::DelayedCall(delay, [function] { function.Call(); });
    // The target is what lets Tweens::Kill(this) find the call on release or destruction.
    if (tween) tween->SetTarget(this);
}

void DialogueAction::Update() {
    // Timers stand still while the object is inactive: an event due in 2 s, with the object hidden
    // for 3 s meanwhile, fires after about 5 s.
    if (!gameObject()->activeInHierarchy()) return;
    const float dt = engine::Time::deltaTime;
    OnUpdate(dt);
    m_kTimerMgr.OnUpdate(dt);
}

}  // namespace qv
