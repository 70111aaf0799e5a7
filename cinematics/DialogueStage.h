// A dialogue stage and its steps. A stage is built from its table row, groups the row's records
// by step number (entry mod 100), enters step 1 and moves between steps as its actions fire
// events; a step creates one action object per record when it is entered and ends and releases
// them when it is left. Everything runs synchronously inside the call that triggers it, also
// from inside the script callbacks that the actions make, so every walk over a step's actions
// goes over the handles taken before it and skips the ones released meanwhile, and every
// operation keeps its own stage or step alive until it returns.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cinematics/DialogueInfo.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace qv {

class DialogueAction;
class DialogueStage;

class DialogueStep : public std::enable_shared_from_this<DialogueStep> {
public:
    // The name of every action object and the script module the actions call.
    static constexpr const char* m_sLuaActionBaseName = "GL_DialogueCtrl";

    explicit DialogueStep(std::weak_ptr<DialogueStage> stage) : m_kStage(std::move(stage)) {}
    virtual ~DialogueStep() = default;

    void SetDialogueStepInfo(const DStepInfo& info) { m_kStepInfoList.push_back(info); }
    // Creates the actions when there are none, then starts each of them.
    virtual void OnEnter();
    // Leaves the step: with p >= 0 the stage moves first (to step p, or the next one for 0).
    virtual void OnExit(int32_t p, bool endCallbacks) { OnRemoveAll(p, endCallbacks); }
    // One action is finished: released without its end call; the last one moves the stage on.
    virtual void OnRemove(DialogueAction* action);
    virtual void OnRemoveAll(int32_t p, bool endCallbacks);
    virtual void DialogueFireEvent(eEventType event, int32_t p);

    int32_t GetCurStepActionCount() const { return static_cast<int32_t>(m_kActionList.size()); }
    const std::vector<DStepInfo>& StepInfoList() const { return m_kStepInfoList; }
    std::shared_ptr<DialogueStage> Stage() const { return m_kStage.lock(); }
    // "DialogueActionRoot", found or created (kept across scene loads) and cached.
    static engine::GameObject* GetRoot();

private:
    void AddAction(const DStepInfo& info) { CreateAction(info, m_sLuaActionBaseName); }
    void CreateAction(const DStepInfo& info, const std::string& name);
    // The handles of the actions not yet released, in list order.
    std::vector<engine::Ref<DialogueAction>> LiveActions() const;

    std::weak_ptr<DialogueStage> m_kStage;
    std::vector<engine::Ref<DialogueAction>> m_kActionList;
    std::vector<DStepInfo> m_kStepInfoList;
    // True while the end walk of OnRemoveAll runs.
    bool m_bLeaving = false;
};

class DialogueStage : public std::enable_shared_from_this<DialogueStage> {
public:
    // Records of one row beyond this are left out (logged).
    static constexpr size_t kMaxRecords = 1024;

    // Builds the stage and enters it (Load); use Create, which also gives the stage its handle.
    // `beforeLoad` sees the stage before it loads and enters.
    static std::shared_ptr<DialogueStage> Create(
        int32_t stageId, const std::function<void(const std::shared_ptr<DialogueStage>&)>& beforeLoad = {});
    virtual ~DialogueStage() = default;

    // Groups the row's records by step and enters the stage; a missing row leaves it inert.
    void Load(int32_t stageId);
    virtual void OnEnter();
    // Leaves the current step and the stage; then plays `next`, or closes the dialogue for 0.
    virtual void OnExit(int32_t next, bool endCallbacks);
    void GoNextStep(int32_t p);
    virtual void DialogueFireEvent(eEventType event, int32_t p);
    // Conditions 1 to 4 are accepted; others are logged.
    void FireEvent(eConditionType condition, int32_t p);

    const DStageInfo& GetStageInfo() const { return m_kStageInfo; }
    // -1 when the current step number names no step.
    int32_t GetCurStepActionCount() const;
    int32_t CurStep() const { return m_iCurStep; }
    bool IsRunning() const { return m_iCurStep != 0; }
    const std::map<int32_t, std::shared_ptr<DialogueStep>>& StepMap() const { return m_StepMap; }

private:
    DialogueStage() = default;

    DStageInfo m_kStageInfo;
    int32_t m_iCurStep = 0;
    std::shared_ptr<DialogueStep> m_kCurStep;
    std::map<int32_t, std::shared_ptr<DialogueStep>> m_StepMap;
};

}  // namespace qv
