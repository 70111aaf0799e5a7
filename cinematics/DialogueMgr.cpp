#include "cinematics/DialogueMgr.h"

#include <exception>

#include "cinematics/DialogueStage.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "resources/MyComponentCtrl.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

struct Holder {
    engine::Ref<DialogueMgr> instance;
    std::shared_ptr<ConfigTable> table;
    void reset() {
        instance = engine::Ref<DialogueMgr>();
        table.reset();
    }
};

Holder& S() { return engine::SessionSlot<Holder>(); }

// The source outlives sessions: it is wiring (tests and start-up set it).
DialogueMgr::ConfigSource& Source() {
    static DialogueMgr::ConfigSource source;
    return source;
}

}  // namespace

DialogueMgr* DialogueMgr::GetInst() {
    Holder& slot = S();
    if (DialogueMgr* existing = slot.instance.get()) return existing;
    auto* manager = MyComponentCtrl::Attach<DialogueMgr>("_DialogueMgr", true, nullptr, true, true);
    slot.instance = engine::Ref<DialogueMgr>(manager);
    return manager;
}

void DialogueMgr::SetConfigSource(ConfigSource source) { Source() = std::move(source); }

std::optional<DStageInfo> DialogueMgr::LoadDialogueCofig(int32_t stageId) {
    Holder& slot = S();
    if (!slot.table) {
        auto bytes = Source() ? Source()(kConfigName) : ResourceManager::LoadMultiVersionConfigBytes(kConfigName);
        if (bytes && !bytes->empty()) slot.table = JsonManager::Parse2Table(std::span<const uint8_t>(*bytes));
    }
    if (!slot.table) return std::nullopt;
    try {
        ConfigRow* row = slot.table->UseRow(stageId);
        if (!row) return std::nullopt;
        DStageInfo info;
        info.StageID = row->GetInt("id");
        auto list = row->GetList("step_index");
        if (!list) return std::nullopt;
        info.DStepInfoObjList = std::move(*list);
        return info;
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return std::nullopt;
    }
}

void DialogueMgr::PlayStage(int32_t stageId) {
    if (stageId == 0) return;
    engine::Ref<DialogueMgr> self(this);
    if (auto current = m_kCurStage) {
        m_kCurStage.reset();
        current->OnExit(0, true);
    } else if (auto entering = m_kEnteringStage.lock(); entering && entering->IsRunning()) {
        // Played from inside the first callbacks of a stage that is not recorded yet: that
        // stage is exited like a current one (its actions ended and released, the close call),
        // so the stage played here is the one that stays.
        entering->OnExit(0, true);
    }
    const std::weak_ptr<DialogueStage> outer = m_kEnteringStage;
    std::shared_ptr<DialogueStage> stage = DialogueStage::Create(
        stageId, [this](const std::shared_ptr<DialogueStage>& built) { m_kEnteringStage = built; });
    if (self) m_kEnteringStage = outer;
    // A stage that closed while it was being entered (no step 1, or the scripts ended it from
    // its first callbacks) is not recorded: it would close a second time at the next PlayStage,
    // and it would overwrite a stage chained from those callbacks.
    if (self && stage->IsRunning()) m_kCurStage = std::move(stage);
}

void DialogueMgr::EndStage(bool endCallbacks) {
    if (auto current = m_kCurStage) {
        m_kCurStage.reset();
        current->OnExit(0, endCallbacks);
    }
}

void DialogueMgr::ClearStage() { m_kCurStage.reset(); }

void DialogueMgr::Clear() { S().table.reset(); }

void DialogueMgr::FireEvent(eConditionType condition, int32_t p) {
    if (auto current = m_kCurStage) current->FireEvent(condition, p);
}

int32_t DialogueMgr::GetCurStepActionCount() const { return m_kCurStage ? m_kCurStage->GetCurStepActionCount() : -1; }

int32_t DialogueMgr::StageId() const { return m_kCurStage ? m_kCurStage->GetStageInfo().StageID : 0; }

}  // namespace qv
