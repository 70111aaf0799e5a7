#include "cinematics/DialogueStage.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>

#include "cinematics/DialogueAction.h"
#include "cinematics/DialogueMgr.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "foundation/DebugLog.h"
#include "foundation/Util.h"

namespace qv {
namespace {

struct RootHolder {
    engine::Ref<engine::GameObject> root;
    void reset() { root = engine::Ref<engine::GameObject>(); }
};

// A "step_index" entry as an integer: JSON integers, whole numbers and numeric texts.
std::optional<int32_t> EntryAsInt(const nlohmann::json& entry) {
    if (entry.is_number_integer()) {
        if (entry.is_number_unsigned()) {
            const uint64_t v = entry.get<uint64_t>();
            if (v > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
            return static_cast<int32_t>(v);
        }
        const int64_t v = entry.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (entry.is_number_float()) {
        const double d = entry.get<double>();
        if (!(d >= INT32_MIN && d <= INT32_MAX)) return std::nullopt;
        return static_cast<int32_t>(d);
    }
    if (entry.is_string()) {
        const std::string& text = entry.get_ref<const std::string&>();
        try {
            size_t used = 0;
            const long long v = std::stoll(text, &used);
            if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return static_cast<int32_t>(v);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void CloseDialogueUI() { Util::CallMethod(DialogueStep::m_sLuaActionBaseName, "OnCloseUICallBack"); }

}  // namespace

// ---- DialogueStep

engine::GameObject* DialogueStep::GetRoot() {
    RootHolder& slot = engine::SessionSlot<RootHolder>();
    if (engine::GameObject* cached = slot.root.get()) return cached;
    engine::GameObject* root = engine::GameObject::Find("DialogueActionRoot");
    if (!root) {
        root = engine::GameObject::Create("DialogueActionRoot");
        engine::Object::DontDestroyOnLoad(root);
    }
    slot.root = root;
    return root;
}

void DialogueStep::CreateAction(const DStepInfo& info, const std::string& name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    if (!object) {
        DebugLog::LogErrorFormat("[Dialogue]CreateObject or Instantiate null : {0}", name);
        return;
    }
    auto* action = object->AddComponent<DialogueAction>();
    if (!action) {
        DebugLog::LogErrorFormat("[Dialogue]kCmt == null{0}", name);
        engine::Object::Destroy(object);
        return;
    }
    object->transform()->SetParent(GetRoot()->transform(), false);
    action->Init(weak_from_this(), info);
    action->LuaScriptName = object->name();
    m_kActionList.emplace_back(action);
}

std::vector<engine::Ref<DialogueAction>> DialogueStep::LiveActions() const {
    std::vector<engine::Ref<DialogueAction>> live;
    live.reserve(m_kActionList.size());
    for (const engine::Ref<DialogueAction>& action : m_kActionList)
        if (action && !action->IsReleased()) live.push_back(action);
    return live;
}

void DialogueStep::OnEnter() {
    auto self = shared_from_this();
    if (m_kActionList.empty()) {
        for (size_t i = 0; i < m_kStepInfoList.size(); ++i) AddAction(m_kStepInfoList[i]);
    }
    // The scripts may remove actions or leave the step from inside a start call: the walk goes
    // over the handles taken before it, so a removal never skips the action after it, and an
    // action released meanwhile is not started.
    for (const engine::Ref<DialogueAction>& action : LiveActions())
        if (action && !action->IsReleased()) action->OnStart();
}

void DialogueStep::OnRemoveAll(int32_t p, bool endCallbacks) {
    if (m_kActionList.empty()) return;
    auto self = shared_from_this();
    // Keeps the stage (and with it the stage id the end calls report) while the stage moves.
    auto stage = m_kStage.lock();
    if (p >= 0 && stage) stage->DialogueFireEvent(eEventType::ET_GO_NEXT_STEP, p);
    // An action may remove itself from inside its end call: the walk goes over the handles taken
    // before it, so the next one still ends and is released. The step is being left, so such a
    // removal does not move the stage a second time.
    const bool wasLeaving = m_bLeaving;
    m_bLeaving = true;
    for (const engine::Ref<DialogueAction>& action : LiveActions()) {
        if (!action || action->IsReleased()) continue;
        if (endCallbacks) action->OnEnd();
        if (action) action->OnRelease();
    }
    m_bLeaving = wasLeaving;
    // Actions created by an entry of this step from inside an end call stay.
    std::erase_if(m_kActionList,
                  [](const engine::Ref<DialogueAction>& action) { return !action || action->IsReleased(); });
}

void DialogueStep::OnRemove(DialogueAction* action) {
    auto self = shared_from_this();
    auto it = std::find_if(m_kActionList.begin(), m_kActionList.end(),
                           [action](const engine::Ref<DialogueAction>& held) { return held.get() == action; });
    if (it == m_kActionList.end()) {
        DebugLog::LogErrorFormat("[Dialogue]Remove failed!");
    } else {
        m_kActionList.erase(it);
    }
    if (action) action->OnRelease();
    if (m_kActionList.empty() && !m_bLeaving) {
        if (auto stage = m_kStage.lock()) stage->DialogueFireEvent(eEventType::ET_GO_NEXT_STEP, 0);
    }
}

void DialogueStep::DialogueFireEvent(eEventType event, int32_t p) {
    auto self = shared_from_this();
    auto stage = m_kStage.lock();
    switch (event) {
        case eEventType::ET_GO_NEXT_STEP:
            OnExit(p, true);
            break;
        case eEventType::ET_CLOSE_STAGE:
            OnExit(-1, true);
            if (stage) stage->DialogueFireEvent(eEventType::ET_CLOSE_STAGE, p);
            break;
        case eEventType::ET_GO_NEXT_STAGE:
            OnExit(0, true);
            if (stage) stage->DialogueFireEvent(eEventType::ET_GO_NEXT_STAGE, p);
            break;
        default:
            break;
    }
}

// ---- DialogueStage

std::shared_ptr<DialogueStage> DialogueStage::Create(
    int32_t stageId, const std::function<void(const std::shared_ptr<DialogueStage>&)>& beforeLoad) {
    std::shared_ptr<DialogueStage> stage(new DialogueStage());
    if (beforeLoad) beforeLoad(stage);
    stage->Load(stageId);
    return stage;
}

void DialogueStage::Load(int32_t stageId) {
    auto self = shared_from_this();
    m_StepMap.clear();
    std::optional<DStageInfo> info = DialogueMgr::LoadDialogueCofig(stageId);
    if (!info) {
        m_kStageInfo = DStageInfo();
        engine::Debug::LogError("LoadDialogueCofig Error, _iIndex : " + std::to_string(stageId));
        return;
    }
    m_kStageInfo = std::move(*info);
    // The table comes with the bundles: a row is held to a bound so that it cannot make
    // objects without end.
    if (m_kStageInfo.DStepInfoObjList.size() > kMaxRecords) {
        engine::Debug::LogError("[Dialogue]stage " + std::to_string(stageId) + " has " +
                                std::to_string(m_kStageInfo.DStepInfoObjList.size()) + " records; the first " +
                                std::to_string(kMaxRecords) + " are used");
        m_kStageInfo.DStepInfoObjList.resize(kMaxRecords);
    }
    for (const nlohmann::json& entry : m_kStageInfo.DStepInfoObjList) {
        std::optional<int32_t> index = EntryAsInt(entry);
        if (!index) {
            engine::Debug::LogError("[Dialogue]step_index entry is no integer: " + entry.dump() + " in stage " +
                                    std::to_string(stageId));
            continue;
        }
        DStepInfo record;
        record.stage_id = m_kStageInfo.StageID;
        record.step_index = *index;
        record.step_id = *index % 100;
        auto& step = m_StepMap[record.step_id];
        if (!step) step = std::make_shared<DialogueStep>(weak_from_this());
        step->SetDialogueStepInfo(record);
    }
    OnEnter();
}

void DialogueStage::OnEnter() {
    auto self = shared_from_this();
    m_iCurStep = 1;
    auto it = m_StepMap.find(1);
    if (it != m_StepMap.end()) {
        m_kCurStep = it->second;
        auto step = m_kCurStep;
        step->OnEnter();
    } else {
        OnExit(0, true);
    }
}

void DialogueStage::OnExit(int32_t next, bool endCallbacks) {
    auto self = shared_from_this();
    if (auto step = m_kCurStep) {
        m_kCurStep.reset();
        step->OnExit(-1, endCallbacks);
    }
    m_iCurStep = 0;
    m_StepMap.clear();
    DialogueMgr* manager = DialogueMgr::GetInst();
    if (next != 0) {
        // The manager exits its current stage again before playing the next one, which is what
        // tells the scripts this stage closed. A stage still being entered is not the current
        // one yet, so it says so itself.
        if (manager->CurStage() != this) CloseDialogueUI();
        manager->PlayStage(next);
    } else {
        manager->ClearStage();
        CloseDialogueUI();
    }
}

void DialogueStage::GoNextStep(int32_t p) {
    auto self = shared_from_this();
    if (m_iCurStep == 0) {
        OnExit(0, true);
        return;
    }
    const int32_t target = p != 0 ? p : m_iCurStep + 1;
    m_iCurStep = target;
    std::shared_ptr<DialogueStep> old = m_kCurStep;
    auto it = m_StepMap.find(target);
    m_kCurStep = it != m_StepMap.end() ? it->second : nullptr;
    if (auto step = m_kCurStep) {
        if (old) old->OnExit(-1, true);
        // The end calls of the old step may have closed the stage or moved it elsewhere.
        if (m_iCurStep == target && m_kCurStep == step) step->OnEnter();
    } else {
        OnExit(0, true);
    }
}

void DialogueStage::DialogueFireEvent(eEventType event, int32_t p) {
    switch (event) {
        case eEventType::ET_GO_NEXT_STEP:
            GoNextStep(p);
            break;
        case eEventType::ET_CLOSE_STAGE:
        case eEventType::ET_GO_NEXT_STAGE:
            OnExit(p, true);
            break;
        default:
            break;
    }
}

void DialogueStage::FireEvent(eConditionType condition, int32_t /*p*/) {
    const auto value = static_cast<int32_t>(condition);
    if (value >= static_cast<int32_t>(eConditionType::CT_BATTLE_BEGIN) &&
        value <= static_cast<int32_t>(eConditionType::CT_BATTLE_END_RETURN_TOWN))
        return;
    DebugLog::LogErrorFormat("[Dialogue]Stage event out of range!");
}

int32_t DialogueStage::GetCurStepActionCount() const {
    auto it = m_StepMap.find(m_iCurStep);
    return it != m_StepMap.end() ? it->second->GetCurStepActionCount() : -1;
}

}  // namespace qv
