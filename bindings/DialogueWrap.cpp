// The dialogue runner for scripts: the manager (stages, conditions, the current step's action
// count), the step record, the action with its event overloads and delayed script call, and
// the event and condition enumerations (also reachable as DialogueMgr.eEventType and
// DialogueMgr.eConditionType).
#include <lua.hpp>
#include <optional>

#include "bindings/Bindings.h"
#include "cinematics/DialogueAction.h"
#include "cinematics/DialogueMgr.h"
#include "engine/lua/LuaClass.h"

namespace qv {
namespace {

// Makes the global enumeration table `name` a field of the class table `owner` as well.
void NestEnum(lua_State* L, const char* owner, const char* name) {
    lua_getglobal(L, owner);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, name);
        lua_getglobal(L, name);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace

void BindDialogue(lua_State* L) {
    engine::lua::Enum(L, "eEventType")
        .Value("ET_DESTROY", eEventType::ET_DESTROY)
        .Value("ET_GO_NEXT_STEP", eEventType::ET_GO_NEXT_STEP)
        .Value("ET_CLOSE_STAGE", eEventType::ET_CLOSE_STAGE)
        .Value("ET_GO_NEXT_STAGE", eEventType::ET_GO_NEXT_STAGE)
        .Value("ET_NUM", eEventType::ET_NUM);
    engine::lua::Enum(L, "eConditionType")
        .Value("CT_NONE", eConditionType::CT_NONE)
        .Value("CT_BATTLE_BEGIN", eConditionType::CT_BATTLE_BEGIN)
        .Value("CT_BATTLE_END", eConditionType::CT_BATTLE_END)
        .Value("CT_BATTLE_NUM", eConditionType::CT_BATTLE_NUM)
        .Value("CT_BATTLE_END_RETURN_TOWN", eConditionType::CT_BATTLE_END_RETURN_TOWN)
        .Value("CT_COUNT", eConditionType::CT_COUNT);

    engine::lua::Class<DStepInfo>(L, "DStepInfo")
        .Constructor<>()
        .Field("stage_id", &DStepInfo::stage_id)
        .Field("step_index", &DStepInfo::step_index)
        .Field("step_id", &DStepInfo::step_id);

    engine::lua::Class<DialogueMgr>(L, "DialogueMgr")
        .Base<engine::Component>()
        .Static("GetInst", [] { return DialogueMgr::GetInst(); })
        .Method("PlayStage", [](DialogueMgr& m, int32_t id) { m.PlayStage(id); })
        .Method("EndStage", [](DialogueMgr& m, bool endCallbacks) { m.EndStage(endCallbacks); })
        .Method("EndStep", [](DialogueMgr& m) { m.EndStep(); })
        .Method("OnReset", [](DialogueMgr& m) { m.OnReset(); })
        .Method("ClearStage", [](DialogueMgr& m) { m.ClearStage(); })
        .Method("Clear", [](DialogueMgr&) { DialogueMgr::Clear(); })
        .Method("FireEvent", [](DialogueMgr& m, int32_t condition,
                                int32_t p) { m.FireEvent(static_cast<eConditionType>(condition), p); })
        .Method("GetCurStepActionCount", [](const DialogueMgr& m) { return m.GetCurStepActionCount(); })
        .Property("StageId", [](const DialogueMgr& m) { return m.StageId(); });
    NestEnum(L, "DialogueMgr", "eEventType");
    NestEnum(L, "DialogueMgr", "eConditionType");

    engine::lua::Class<DialogueAction>(L, "DialogueAction")
        .Base<engine::Component>()
        .Method("GetStepInfo", [](const DialogueAction& a) { return a.GetStepInfo(); })
        // The event alone, the event and its parameter, or a delay first: the event may come as
        // a number or as the enumeration's value, which is the same number.
        .Method("DialogueFireEvent", [](DialogueAction& a, int32_t event) { a.DialogueFireEvent(event, 0); })
        .Method("DialogueFireEvent", [](DialogueAction& a, int32_t event,
                                        std::optional<int32_t> p) { a.DialogueFireEvent(event, p.value_or(0)); })
        .Method("DialogueFireEvent",
                [](DialogueAction& a, float delay, int32_t event, int32_t p) { a.DialogueFireEvent(delay, event, p); })
        .Method("DelayCallLuaFunction", [](DialogueAction& a, float delay,
                                           engine::lua::LuaFunction f) { a.DelayCallLuaFunction(delay, std::move(f)); })
        .Args({"delay", "callback"}, "delay in seconds")
        .Property("DStageID", [](const DialogueAction& a) { return a.DStageID(); })
        .Property("DStepID", [](const DialogueAction& a) { return a.DStepID(); })
        .Property("DoNotOperating", [](const DialogueAction& a) { return a.DoNotOperating(); })
        .Field("LuaScriptName", &DialogueAction::LuaScriptName);
}

}  // namespace qv
