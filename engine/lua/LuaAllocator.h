// The script heap's budget: every state made by LuaState allocates through a counting allocator,
// and while one of its script calls runs (see ScriptCall in LuaCall.h) an allocation that would
// take the heap past the budget is refused, which the script meets as Lua's "not enough memory"
// error. Native code outside script calls is never refused: an allocation refused there would be
// an error outside any protected call. After a call that met the budget, the host logs it and
// runs a full collection once the outermost call has returned. Main thread only.
#pragma once

#include <cstddef>

struct lua_State;

namespace engine::lua {

// The budget of one state's heap in bytes; process-wide, read at every allocation, so a change
// applies to the states already open. 0: no budget.
inline constexpr size_t kDefaultScriptMemoryLimit = size_t{1} << 30;  // 1 GiB
void SetScriptMemoryLimit(size_t bytes);
size_t ScriptMemoryLimit();

// A new state (standard libraries not yet opened) whose heap is counted and held to the budget;
// null when it cannot be made.
lua_State* NewBudgetedState();

// Bytes the state of `L` holds now (what the budget compares), 0 for a state not made by
// NewBudgetedState.
size_t HeapBytes(lua_State* L);

// Called by ScriptCall around every native->script call of the state of `L`: refusals happen only
// between a begin and its end. The end of the outermost call logs a refusal met during it and
// collects the garbage, unless `closing` (the state goes at once).
void NoteScriptCallBegin(lua_State* L);
void NoteScriptCallEnd(lua_State* L, bool closing);

// Replaces the global `collectgarbage` with one that takes only "collect" (also with no
// argument), "step" and "count": a stopped collector or a changed pace would keep garbage until
// the budget refuses the scripts' allocations.
void LimitCollectGarbage(lua_State* L);

}  // namespace engine::lua
