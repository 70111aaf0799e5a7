// Patterns and subjects as scripts hand them to string.find, match, gmatch and gsub: the script
// host's own matcher under a small time limit. Properties: nothing escapes the call and the
// state's stack is as it was; a call that finishes with little work (so LuaJIT's own matcher,
// which no limit stops, finishes too) gives exactly what LuaJIT's library gives, results and
// errors alike; a call stopped by the limit says so.
//
// Input: one byte of options (function, plain flag), one byte for init, the replacement text
// (up to 16 bytes), the pattern (up to 64 bytes), then the subject.
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaPattern.h"
#include "engine/lua/LuaState.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr double kTimeLimit = 0.05;
// Work units below which LuaJIT's matcher runs too: the same backtracking, so a few milliseconds.
constexpr std::uint64_t kCompareBelow = 200000;

// __fuzz(how, s, p, init, plain, repl): the call `how` names, shown as one line of text.
const char* const kHarness = R"(
local function show(ok, ...)
  if not ok then return 'error: ' .. tostring((...)) end
  local t = {}
  for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end
  return table.concat(t, ',')
end
local function gmatched(s, p)
  local t, n = {}, 0
  for a, b in string.gmatch(s, p) do
    n = n + 1
    t[n] = tostring(a) .. '|' .. tostring(b)
    if n == 50 then break end
  end
  return table.concat(t, ';')
end
local calls = {
  function(s, p, init, plain) return string.find(s, p, init, plain) end,
  function(s, p, init) return string.match(s, p, init) end,
  function(s, p) return gmatched(s, p) end,
  function(s, p, init, plain, repl) return string.gsub(s, p, repl, init) end,
  function(s, p) return string.gsub(s, p, function(a, b) return b and a .. b end) end,
  function(s, p) return string.gsub(s, p, {a = 'x', b = false}) end,
}
function __fuzz(how, s, p, init, plain, repl)
  return show(pcall(calls[how], s, p, init, plain, repl))
end
)";

struct Call {
    int how;
    int init;
    bool plain;
    std::string repl, pattern, subject;
};

// Runs the call in `L` through the harness; gives its line, or false when the harness failed
// (then `line` holds the error of a watched call).
bool RunCall(lua_State* L, const Call& c, bool watched, std::string& line) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "__fuzz");
    lua_pushinteger(L, c.how);
    lua_pushlstring(L, c.subject.data(), c.subject.size());
    lua_pushlstring(L, c.pattern.data(), c.pattern.size());
    lua_pushinteger(L, c.init);
    lua_pushboolean(L, c.plain);
    lua_pushlstring(L, c.repl.data(), c.repl.size());
    const bool ok = watched ? engine::lua::ProtectedCall(L, 6, 1, &line) : lua_pcall(L, 6, 1, 0) == 0;
    if (!ok) {
        if (!watched) lua_pop(L, 1);
        return false;
    }
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    line.assign(text ? text : "", text ? len : 0);
    lua_settop(L, top);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    engine::lua::SetScriptTimeLimit(kTimeLimit);
    // Fresh states for each input, so no input depends on what an earlier one left.
    auto ours = std::make_unique<engine::lua::LuaState>();
    QV_FUZZ_CHECK(ours->DoString(kHarness, "=fuzz"), "the harness does not load in our state");
    std::unique_ptr<lua_State, void (*)(lua_State*)> luajit(luaL_newstate(), lua_close);
    luaL_openlibs(luajit.get());
    QV_FUZZ_CHECK(luaL_loadbuffer(luajit.get(), kHarness, std::strlen(kHarness), "=fuzz") == 0 &&
                      lua_pcall(luajit.get(), 0, 0, 0) == 0,
                  "the harness does not load in LuaJIT's state");

    qvfuzz::Input in(data, size);
    Call call;
    const uint8_t options = in.U8();
    call.how = options % 6 + 1;
    call.plain = (options & 0x80) != 0;
    call.init = static_cast<int8_t>(in.U8()) / 4;
    call.repl = in.Text(16);
    call.pattern = in.Text(64);
    const auto rest = in.Rest();
    call.subject.assign(rest.begin(), rest.end());

    lua_State* L = ours->L();
    const int top = lua_gettop(L);
    const std::uint64_t before = engine::lua::PatternWorkDone();
    std::string mine;
    // A call past the time limit is stopped as a whole: the watchdog's error passes the
    // harness's pcall, which no script may use to go on past the limit.
    const bool ran = RunCall(L, call, true, mine);
    const bool stopped = mine.find("script call ran longer than") != std::string::npos;
    QV_FUZZ_CHECK(ran || stopped, "a pattern call escaped its pcall");
    QV_FUZZ_CHECK(lua_gettop(L) == top, "the call left values on the state's stack");
    if (stopped) return 0;
    if (engine::lua::PatternWorkDone() - before >= kCompareBelow) return 0;

    std::string theirs;
    QV_FUZZ_CHECK(RunCall(luajit.get(), call, false, theirs), "the call escaped its pcall in LuaJIT's state");
    if (mine != theirs) qvfuzz::Fail("ours: " + mine + "\nLuaJIT's: " + theirs);
    return 0;
}
