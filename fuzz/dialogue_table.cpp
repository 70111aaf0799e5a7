// The dialogue table "normal/DialogueBase" as the bundles deliver it: any bytes read as the
// table, then every stage id of its first rows played, its actions removed one by one (which
// walks the stage through its steps) and the stage ended. Properties: nothing crashes; a stage
// is current only while it runs; the action count is -1 or a real count; ending leaves no stage
// and no live action.
//
// Input: JSON text (a column-oriented table with "id" and "step_index").
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "cinematics/DialogueAction.h"
#include "cinematics/DialogueMgr.h"
#include "cinematics/DialogueStage.h"
#include "engine/core/GameObject.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    std::vector<uint8_t> bytes(data, data + size);
    qv::DialogueMgr::SetConfigSource(
        [&bytes](const std::string&) -> std::optional<std::vector<uint8_t>> { return bytes; });
    qv::DialogueMgr::Clear();
    qv::DialogueMgr* manager = qv::DialogueMgr::GetInst();

    std::vector<int> ids;
    nlohmann::json table = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!table.is_discarded() && table.is_object() && table.contains("id") && table["id"].is_array()) {
        for (const auto& id : table["id"]) {
            if (id.is_number_integer() && ids.size() < 8) ids.push_back(id.get<int>());
        }
    }
    ids.push_back(1);
    for (int id : ids) {
        manager->PlayStage(id);
        if (qv::DialogueStage* stage = manager->CurStage()) {
            QV_FUZZ_CHECK(stage->IsRunning(), "a closed stage is current");
        }
        QV_FUZZ_CHECK(manager->GetCurStepActionCount() >= -1, "an action count below -1");
        // Each live action finishes in turn; a stage has at most kMaxRecords of them.
        for (int round = 0; round < 64 && manager->CurStage(); ++round) {
            auto actions = engine::GameObject::FindObjectsOfType<qv::DialogueAction>();
            bool fired = false;
            for (qv::DialogueAction* action : actions) {
                if (action->IsReleased()) continue;
                action->DialogueFireEvent(qv::eEventType::ET_DESTROY, 0);
                fired = true;
                break;
            }
            if (!fired) break;
        }
        manager->EndStage(true);
        QV_FUZZ_CHECK(manager->CurStage() == nullptr, "a stage is left after EndStage");
        for (qv::DialogueAction* action : engine::GameObject::FindObjectsOfType<qv::DialogueAction>())
            QV_FUZZ_CHECK(action->IsReleased(), "a live action is left after EndStage");
    }
    qv::DialogueMgr::SetConfigSource(nullptr);
    return 0;
}
