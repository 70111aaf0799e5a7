// Calls across the script boundary beside raw Lua C API calls of the same functions:
//   native -> script by name: Util::CallMethod through the script host against lua_getglobal +
//     lua_getfield + lua_pcall. Neither side caches anything: both look the module table up in
//     the globals and the function up in it by name on every call (CallMethod must, so that a
//     replaced function or a reloaded module is what the next call reaches). The raw side calls
//     without a message handler and reads its one result in place; CallMethod also runs under
//     the traceback handler and converts every result into the list it returns.
//   native -> script by a held handle: LuaFunction::Call against lua_rawgeti of a registry
//     reference + lua_pcall; both sides hold a cached reference to the function.
//   script -> native: a bound method called from a Lua loop, against a raw C function method;
//     a bound property read against a raw C __index function that serves the same field.
//   script only: records built, sorted and formatted, and a numeric loop.
//   the heap: allocating script work with the script heap's counting allocator against LuaJIT's
//     own allocator.
// The script-side benchmarks run in four engines (argument /0 as shipped: interpreter under the
// watchdog, armed by a timer; /1 interpreter without the watchdog; /2 JIT compiler on; /3
// interpreter with the former count hook every 4096 instructions), the figures behind the choice
// in docs/scripting.md.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <lua.hpp>

#include "bench/support/PairReport.h"
#include "bindings/Bindings.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaAllocator.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Runtime.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"

namespace {

using engine::lua::LuaValue;

constexpr const char* kScript = "Bench = {} function Bench.Add(a, b) return a + b end";

struct Accumulator {
    double total = 0;
    double Add(double v) { return total += v; }
};

// The raw counterpart of the bound method: a userdata with a method table of C functions.
int RawAdd(lua_State* L) {
    auto* acc = static_cast<Accumulator*>(luaL_checkudata(L, 1, "RawAccumulator"));
    acc->total += luaL_checknumber(L, 2);
    lua_pushnumber(L, acc->total);
    return 1;
}

// The raw counterpart of a property read: an __index C function that knows the field.
int RawIndex(lua_State* L) {
    auto* acc = static_cast<Accumulator*>(luaL_checkudata(L, 1, "RawTally"));
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "total") == 0) {
        lua_pushnumber(L, acc->total);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

void SetUpRaw(lua_State* L) {
    luaL_newmetatable(L, "RawTally");
    lua_pushcfunction(L, RawIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    new (lua_newuserdata(L, sizeof(Accumulator))) Accumulator{7};
    luaL_getmetatable(L, "RawTally");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "rawTally");

    luaL_newmetatable(L, "RawAccumulator");
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    new (lua_newuserdata(L, sizeof(Accumulator))) Accumulator();
    luaL_getmetatable(L, "RawAccumulator");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "raw");
}

class HostFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        engine::Runtime::Initialize();
        engine::Debug::SetConsoleEnabled(false);
        qv::RegisterBindings();
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", std::string("function Main() end ") + kScript);
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        host->InitStart();
    }
    void TearDown(const benchmark::State&) override { engine::Runtime::Shutdown(); }
    qv::LuaManager* host = nullptr;
};

BENCHMARK_DEFINE_F(HostFixture, NativeToScript_UtilCallMethod)(benchmark::State& state) {
    const std::array<LuaValue, 2> args{LuaValue(1.5), LuaValue(2.5)};
    double sum = 0;
    for (auto _ : state) {
        auto r = qv::Util::CallMethod("Bench", "Add", args);
        sum += (*r)[0].AsNumber();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK_REGISTER_F(HostFixture, NativeToScript_UtilCallMethod);

BENCHMARK_DEFINE_F(HostFixture, NativeToScript_RawApi)(benchmark::State& state) {
    lua_State* L = host->LuaVM()->L();
    double sum = 0;
    for (auto _ : state) {
        lua_getglobal(L, "Bench");
        lua_getfield(L, -1, "Add");
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        if (lua_pcall(L, 2, LUA_MULTRET, 0) == 0) sum += lua_tonumber(L, -1);
        lua_settop(L, 0);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK_REGISTER_F(HostFixture, NativeToScript_RawApi);

BENCHMARK_DEFINE_F(HostFixture, NativeToScript_HeldFunction)(benchmark::State& state) {
    engine::lua::LuaFunction add = host->LuaVM()->GetFunction("Bench.Add");
    const std::array<LuaValue, 2> args{LuaValue(1.5), LuaValue(2.5)};
    double sum = 0;
    for (auto _ : state) {
        auto r = add.Call(args);
        sum += (*r)[0].AsNumber();
    }
    add.Dispose();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK_REGISTER_F(HostFixture, NativeToScript_HeldFunction);

BENCHMARK_DEFINE_F(HostFixture, NativeToScript_RawHeldRef)(benchmark::State& state) {
    lua_State* L = host->LuaVM()->L();
    lua_getglobal(L, "Bench");
    lua_getfield(L, -1, "Add");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);
    double sum = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        if (lua_pcall(L, 2, LUA_MULTRET, 0) == 0) sum += lua_tonumber(L, -1);
        lua_settop(L, 0);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK_REGISTER_F(HostFixture, NativeToScript_RawHeldRef);

// Script -> native: 1000 method calls per iteration from a Lua loop.
constexpr const char* kBoundLoop = "local o = bound; local s = 0 for i = 1, 1000 do s = o:Add(1) end return s";
constexpr const char* kRawLoop = "local o = raw; local s = 0 for i = 1, 1000 do s = o:Add(1) end return s";
constexpr const char* kBoundRead = "local o = tally; local s = 0 for i = 1, 1000 do s = o.total end return s";
constexpr const char* kRawRead = "local o = rawTally; local s = 0 for i = 1, 1000 do s = o.total end return s";

// The same field as a bound property of a class with a method beside it.
struct Tally {
    double total = 0;
    double Add(double v) { return total += v; }
};

// How the state runs its scripts, the benchmark's argument: 0 as shipped (the interpreter, each
// run an outermost native->script call under the watchdog, which a timer arms: no hook runs
// between stops), 1 the interpreter without the watchdog, 2 the JIT compiler on, 3 the
// interpreter with a count hook every 4096 instructions (the watchdog before the timer).
void NoHook(lua_State*, lua_Debug*) {}

void SetEngine(lua_State* L, int64_t mode) {
    lua_sethook(L, mode == 3 ? NoHook : nullptr, mode == 3 ? LUA_MASKCOUNT : 0, mode == 3 ? 4096 : 0);
    if (mode == 2) luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
}

// Runs the chunk once an iteration, with the engine setting of the benchmark's argument.
void RunChunk(benchmark::State& state, lua_State* L, const char* code) {
    const int64_t mode = state.range(0);
    SetEngine(L, mode);
    luaL_loadstring(L, code);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        if (mode == 0) {
            engine::lua::ScriptCall call(L);
            lua_pcall(L, 0, 1, 0);
        } else {
            lua_pcall(L, 0, 1, 0);
        }
        lua_pop(L, 1);
    }
}

void RunLoop(benchmark::State& state, const char* code) {
    engine::lua::LuaState lua;
    engine::lua::Class<Accumulator>(lua.L(), "Accumulator").Constructor<>().Method("Add", &Accumulator::Add);
    engine::lua::Class<Tally>(lua.L(), "Tally")
        .Constructor<>()
        .Method("Add", &Tally::Add)
        .Field("total", &Tally::total);
    SetUpRaw(lua.L());
    lua.DoString("bound = Accumulator() tally = Tally() tally:Add(7)");
    RunChunk(state, lua.L(), code);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void ScriptToNative_BoundMethod(benchmark::State& state) { RunLoop(state, kBoundLoop); }
void ScriptToNative_RawCFunction(benchmark::State& state) { RunLoop(state, kRawLoop); }
void ScriptToNative_BoundProperty(benchmark::State& state) { RunLoop(state, kBoundRead); }
void ScriptToNative_RawIndexFunction(benchmark::State& state) { RunLoop(state, kRawRead); }
BENCHMARK(ScriptToNative_BoundMethod)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(ScriptToNative_RawCFunction)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(ScriptToNative_BoundProperty)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(ScriptToNative_RawIndexFunction)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// Script-heavy work without native calls, the kind a game's rules do every frame: records built,
// sorted, filtered and formatted; then a numeric loop. One iteration is one run of each.
constexpr const char* kRecords = R"(
local t = {}
for i = 1, 200 do t[i] = {id = i, name = "item" .. i, value = (i * 7919) % 1000 / 10} end
table.sort(t, function(a, b) return a.value > b.value end)
local s = 0
for _, e in ipairs(t) do if e.id % 3 == 0 then s = s + e.value end end
local parts = {}
for i = 1, 50 do parts[#parts + 1] = string.format("%d:%s", t[i].id, t[i].name) end
return s + #table.concat(parts, ",")
)";
constexpr const char* kNumeric = R"(
local x, y = 0, 1
for i = 1, 20000 do x = x + (i % 7) * y; y = (y * 31 + i) % 1009 end
return x
)";

void RunScript(benchmark::State& state, const char* code) {
    engine::lua::LuaState lua;
    lua.DoString("warm = 1");  // the first call makes the watchdog's timer, as in the client
    RunChunk(state, lua.L(), code);
}

void ScriptOnly_Records(benchmark::State& state) { RunScript(state, kRecords); }
void ScriptOnly_NumericLoop(benchmark::State& state) { RunScript(state, kNumeric); }
BENCHMARK(ScriptOnly_Records)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(ScriptOnly_NumericLoop)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// The script heap's allocator: allocating work on a state whose heap is counted and held to the
// budget, as shipped (/0), against the same state made by luaL_newstate with LuaJIT's own
// allocator (/1). Both run interpreted inside a counted script call (so the budget's check runs)
// with the watchdog's hook set but its limit off; only the allocator differs.
constexpr const char* kChurn = R"(
local t = {}
for i = 1, 1000 do t[i] = {key = "k" .. i, list = {i, i + 1}} end
local s = {}
for i = 1, 1000, 10 do s[#s + 1] = t[i].key .. ":" .. t[i].list[2] end
return #table.concat(s, ",")
)";

void RunOnHeap(benchmark::State& state, const char* code) {
    lua_State* L = state.range(0) == 0 ? engine::lua::NewBudgetedState() : luaL_newstate();
    luaL_openlibs(L);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    engine::lua::SetScriptTimeLimit(0);
    {
        engine::lua::ScriptCall call(L);
        luaL_loadstring(L, code);
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        for (auto _ : state) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pcall(L, 0, 1, 0);
            lua_pop(L, 1);
        }
    }
    engine::lua::SetScriptTimeLimit(engine::lua::kDefaultScriptTimeLimit);
    lua_close(L);
}

void Heap_Records(benchmark::State& state) { RunOnHeap(state, kRecords); }
void Heap_TableAndStringChurn(benchmark::State& state) { RunOnHeap(state, kChurn); }
BENCHMARK(Heap_Records)->Arg(0)->Arg(1);
BENCHMARK(Heap_TableAndStringChurn)->Arg(0)->Arg(1);

}  // namespace

// A bound read or call against the raw C function doing the same work, in the interpreter as
// shipped (with the watchdog's hook) and without the hook.
QV_BENCH_PAIR("ScriptToNative_BoundProperty/0", "ScriptToNative_RawIndexFunction/0", TimeAtMost, 1.3);
QV_BENCH_PAIR("ScriptToNative_BoundMethod/0", "ScriptToNative_RawCFunction/0", TimeAtMost, 1.3);
QV_BENCH_PAIR("ScriptToNative_BoundProperty/1", "ScriptToNative_RawIndexFunction/1", TimeAtMost, 1.3);
QV_BENCH_PAIR("ScriptToNative_BoundMethod/1", "ScriptToNative_RawCFunction/1", TimeAtMost, 1.3);

QV_BENCH_MAIN()
