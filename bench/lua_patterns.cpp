// The script host's pattern functions (engine/lua/LuaPattern.cpp, which count their work and look
// at the clock) beside LuaJIT's own string.find, match, gmatch and gsub on the same calls. Each
// case runs one Lua loop in a plain state: argument /0 with LuaJIT's functions, /1 with ours
// under a running script call (so every look at the clock finds a call to time). The loops run
// interpreted with no hook on either side, so only the pattern functions differ.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>

#include "bench/support/PairReport.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaPattern.h"

namespace {

// Each workload defines run(): one iteration's worth of calls.
struct Workload {
    const char* name;
    const char* code;
};

constexpr Workload kWorkloads[] = {
    {"KeyValues",  // a line of settings parsed with captures, 100 times
     "local line = 'speed = 42; name = knight; level = 7; zone = north-3; flag = true'\n"
     "function run() local n = 0 for i = 1, 100 do\n"
     "  for k, v in line:gmatch('(%w+)%s*=%s*([%w%-]+)') do n = n + #k + #v end\n"
     "end return n end"},
    {"Trim",  // 200 texts trimmed with an anchored match
     "local texts = {} for i = 1, 200 do texts[i] = (' '):rep(i % 7) .. 'item ' .. i .. (' '):rep(i % 5) end\n"
     "function run() local n = 0 for i = 1, #texts do n = n + #texts[i]:match('^%s*(.-)%s*$') end return n end"},
    {"FindInText",  // a 4 KB text searched for a word with a pattern and as plain text
     "local text = ('lorem ipsum dolor sit amet, '):rep(150) .. 'needle'\n"
     "function run() local a = text:find('ne+dle') local b = text:find('needle', 1, true) return a + b end"},
    {"GsubFunction",  // a 2 KB template with 100 placeholders filled from a table and a function
     "local t = ('Hello $name, you have $count new $what. '):rep(33)\n"
     "local values = {name = 'Ann', count = '3', what = 'letters'}\n"
     "function run() local a = t:gsub('%$(%w+)', values) local b = t:gsub('%$(%w+)', string.upper)\n"
     "  return #a + #b end"},
};

lua_State* NewState(bool ours, const Workload& w) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    if (ours) engine::lua::OpenPatternMatching(L);
    if (luaL_dostring(L, w.code) != 0) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

void BM_Pattern(benchmark::State& state, const Workload& w) {
    const bool ours = state.range(0) == 1;
    lua_State* L = NewState(ours, w);
    if (!L) {
        state.SkipWithError("the workload does not load");
        return;
    }
    {
        // The watchdog's hook is off, but the call is accounted as a script call of the client is.
        engine::lua::ScriptCall call(L);
        lua_sethook(L, nullptr, 0, 0);
        for (auto _ : state) {
            lua_getglobal(L, "run");
            if (lua_pcall(L, 0, 1, 0) != 0) {
                state.SkipWithError(lua_tostring(L, -1));
                break;
            }
            benchmark::DoNotOptimize(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
    }
    state.SetLabel(ours ? "ours" : "LuaJIT's");
    lua_close(L);
}

[[maybe_unused]] const bool kRegistered = [] {
    engine::lua::SetScriptTimeLimit(3600);  // a look at the clock never stops a case
    for (const Workload& w : kWorkloads) {
        const std::string name = std::string("BM_Pattern_") + w.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_Pattern, w)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
        qv::bench::AddPair({name + "/1", name + "/0", qv::bench::Ratio::TimeAtMost, 1.2});
    }
    return true;
}();

}  // namespace

QV_BENCH_MAIN()
