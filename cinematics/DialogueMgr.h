// The dialogue manager: a single component on its own object, "_DialogueMgr", created on first
// use, that holds the current dialogue stage and the dialogue table "normal/DialogueBase". The
// scripts play, end and clear stages through it; the stages and steps do the sequencing and
// call the script module "GL_DialogueCtrl". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cinematics/DialogueInfo.h"
#include "engine/core/Component.h"

namespace qv {

class ConfigTable;
class DialogueStage;

class DialogueMgr : public engine::Component {
public:
    static constexpr const char* kConfigName = "normal/DialogueBase";
    using ConfigSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

    std::string TypeName() const override { return "DialogueMgr"; }

    // The single instance; a new "_DialogueMgr" object holds it when none exists (or the last
    // one was destroyed).
    static DialogueMgr* GetInst();

    // The stage's row, or none ("LoadDialogueCofig Error" is logged by the stage). The table is
    // read once and kept; an empty or missing file is tried again at the next load.
    static std::optional<DStageInfo> LoadDialogueCofig(int32_t stageId);
    // Where the table's bytes come from; empty: ResourceManager.LoadMultiVersionConfigBytes.
    static void SetConfigSource(ConfigSource source);

    // Id 0 does nothing. Otherwise exits the current stage (with end calls), or the stage still
    // being entered when called from its first callbacks, then builds and enters the new one,
    // which is recorded as current only if it still runs afterwards.
    void PlayStage(int32_t stageId);
    void EndStage(bool endCallbacks);
    void EndStep() { EndStage(true); }
    void OnReset() { EndStage(true); }
    // Drops the current stage without any call.
    void ClearStage();
    // Forgets the loaded table.
    static void Clear();
    void FireEvent(eConditionType condition, int32_t p);
    // -1 without a current stage or step.
    int32_t GetCurStepActionCount() const;
    // 0 without a current stage.
    int32_t StageId() const;

    DialogueStage* CurStage() const { return m_kCurStage.get(); }
    const std::shared_ptr<DialogueStage>& CurStageHandle() const { return m_kCurStage; }

private:
    std::shared_ptr<DialogueStage> m_kCurStage;
    // The stage PlayStage is building and entering, before it is recorded.
    std::weak_ptr<DialogueStage> m_kEnteringStage;
};

}  // namespace qv
