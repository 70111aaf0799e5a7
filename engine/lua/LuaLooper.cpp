/*
 * Runs a Lua chunk that builds the frame loop of a state, then calls into it for each phase of a
 * frame. OpenLooper keeps the table the chunk returns in the registry, and LuaLooper::Pump fetches
 * it to call its `update` or `late`. An update advances time and frame, resumes the coroutines
 * that are due and then invokes UpdateBeat; the due ones are collected before the first resume,
 * since a resumed coroutine may wait again and change the table. Errors are gathered on the way
 * and raised as one at the end.
 */
#include "engine/lua/LuaLooper.h"

#include <cstring>
#include <lua.hpp>

#include "engine/core/Time.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaState.h"

namespace engine::lua {
namespace {

// The one chunk the host runs with more than scripts get. Its argument holds exactly what it
// uses: `traceback` (the scripts' own) and `count_calls`, the profiler's switch of the host's
// hook (CountCalls, LuaCall.h), which counts calls into a table and can neither run script code
// nor touch the watchdog. It hands neither on: the profiler keeps `count_calls` as an upvalue.
constexpr const char* kLoop = R"(
local host = ...
local loop = {time = 0, frame = 0, waits = {}}
local create, resume, status, running, yield = coroutine.create, coroutine.resume, coroutine.status, coroutine.running, coroutine.yield
local traceback, count_calls = host.traceback, host.count_calls

local function run(co, errors, ...)
  local ok, err = resume(co, ...)
  if not ok then errors[#errors + 1] = traceback(co, tostring(err)) end
end

local function raise(errors)
  if #errors > 0 then error(table.concat(errors, "\n"), 0) end
end

function coroutine.start(f, ...)
  local co = create(f)
  local errors = {}
  run(co, errors, ...)
  raise(errors)
  return co
end
function coroutine.wait(seconds)
  local co = running()
  loop.waits[co] = {time = loop.time + (seconds or 0)}
  return yield()
end
function coroutine.step(frames)
  local co = running()
  loop.waits[co] = {frame = loop.frame + (frames or 1)}
  return yield()
end
function coroutine.stop(co) loop.waits[co] = nil end

local function event()
  local e = {list = {}}
  function e:Add(fn, obj) self.list[#self.list + 1] = {fn, obj} end
  function e:Remove(fn, obj)
    for i = #self.list, 1, -1 do
      local h = self.list[i]
      if h[1] == fn and h[2] == obj then table.remove(self.list, i) end
    end
  end
  function e:Invoke(errors)
    local snapshot = {}
    for i, h in ipairs(self.list) do snapshot[i] = h end
    for _, h in ipairs(snapshot) do
      local ok, err
      if h[2] ~= nil then ok, err = xpcall(function() return h[1](h[2]) end, traceback)
      else ok, err = xpcall(h[1], traceback) end
      if not ok then errors[#errors + 1] = err end
    end
  end
  return e
end
UpdateBeat = event()
LateUpdateBeat = event()

function loop.update(dt)
  loop.time = loop.time + dt
  loop.frame = loop.frame + 1
  local errors = {}
  local ready = {}
  for co, w in pairs(loop.waits) do
    if (w.time and loop.time >= w.time) or (w.frame and loop.frame >= w.frame) then ready[#ready + 1] = co end
  end
  for _, co in ipairs(ready) do
    loop.waits[co] = nil
    if status(co) == "suspended" then run(co, errors) end
  end
  UpdateBeat:Invoke(errors)
  raise(errors)
end
function loop.late()
  local errors = {}
  LateUpdateBeat:Invoke(errors)
  raise(errors)
end

-- start, stop and report take the module table as their first argument, as the host passes it,
-- but read nothing of it: the counts are this closure's own.
package.preload["LuaProfiler"] = function()
  local counts = {}
  local P = {}
  function P.start() count_calls(counts) end
  function P.stop() count_calls(nil) end
  function P.report()
    local rows = {}
    for k, n in next, counts do rows[#rows + 1] = {k, n} end
    table.sort(rows, function(a, b) return a[2] > b[2] end)
    return rows
  end
  return P
end
return loop
)";

// Only its address matters: it is the registry key of the loop table, and can be the same for
// every state as each has its own registry.
char kLoopKey;

}  // namespace

void OpenLooper(lua_State* L) {
    if (luaL_loadbuffer(L, kLoop, std::strlen(kLoop), "=looper") != 0) {
        lua_pop(L, 1);
        LogScriptError("cannot install the frame loop");
        return;
    }
    // This table becomes the chunk's `host` argument, so it has to lie directly above the loaded
    // function.
    lua_createtable(L, 0, 2);
    lua_getglobal(L, "debug");
    // Indexing a missing `debug` would raise an error, so nil is pushed instead.
    if (lua_istable(L, -1))
        lua_getfield(L, -1, "traceback");
    else
        lua_pushnil(L);
    lua_setfield(L, -3, "traceback");
    lua_pop(L, 1);
    lua_pushcfunction(L, CountCalls);
    lua_setfield(L, -2, "count_calls");
    if (!ProtectedCall(L, 1, 1)) {
        LogScriptError("cannot install the frame loop");
        return;
    }
    lua_pushlightuserdata(L, &kLoopKey);
    // lua_rawset wants the key below the value, and the loop table was on the stack first.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void LuaLooper::Pump(const char* phase) {
    if (!state_ || !state_->IsOpen()) return;
    lua_State* L = state_->L();
    lua_pushlightuserdata(L, &kLoopKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Without an installed loop, as after a failed OpenLooper, the frame passes with nothing
    // called.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, phase);
    // Leaves just the function, so that arguments can follow directly above it.
    lua_remove(L, -2);
    int nargs = 0;
    // Only `update` takes the frame's delta. With deltas of 0.02, a wait of 0.05 seconds ends in
    // the third update after it, when 0.06 have passed.
    if (std::strcmp(phase, "update") == 0) {
        lua_pushnumber(L, Time::deltaTime);
        nargs = 1;
    }
    ProtectedCall(L, nargs, 0);
}

void LuaLooper::Update() { Pump("update"); }
// Moves neither time nor frame, so waiting coroutines are resumed from Update alone.
void LuaLooper::LateUpdate() { Pump("late"); }

}  // namespace engine::lua
