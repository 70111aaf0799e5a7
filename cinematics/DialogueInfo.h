// The plain records and enumerations of the dialogue runner: a stage's row of the dialogue
// table, one record of a step, and the event and condition kinds. Value types; main thread
// only like the runner that uses them.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

// The events an action fires at its step.
enum class eEventType : int32_t {
    ET_DESTROY = 0,
    ET_GO_NEXT_STEP = 1,
    ET_CLOSE_STAGE = 2,
    ET_GO_NEXT_STAGE = 3,
    ET_NUM = 4,
};

// Conditions the scripts report to the running stage.
enum class eConditionType : int32_t {
    CT_NONE = 0,
    CT_BATTLE_BEGIN = 1,
    CT_BATTLE_END = 2,
    CT_BATTLE_NUM = 3,
    CT_BATTLE_END_RETURN_TOWN = 4,
    CT_COUNT = 5,
};

// The kinds of dialogue action; the scripts decide what an action does from its record.
enum class eDSActionType : int32_t {
    AT_NONE = 0,
    AT_ENTRANCE = 1,
    AT_DEPARTURE = 2,
    AT_DIALOGUE = 3,
    AT_ANIMATION = 4,
    AT_NUM = 5,
};

// One row of "normal/DialogueBase": the stage id and the raw "step_index" entries.
struct DStageInfo {
    int32_t StageID = 0;
    int32_t DoNotOperating = 0;
    std::vector<nlohmann::json> DStepInfoObjList;
};

// One record of a step: its stage, the raw entry and the step number (entry mod 100).
struct DStepInfo {
    int32_t stage_id = 0;
    int32_t step_index = 0;
    int32_t step_id = 0;
};

// Button records of a step; declared for the table's layout, read by nothing.
struct DStepBtnInfo {
    int32_t btn_type = 0;
    int32_t btn_string_id = 0;
    int32_t btn_to = 0;
};

}  // namespace qv
