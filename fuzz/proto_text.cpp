// Protocol texts as scripts load them: pb.load of a .proto text, which the importer scans for the
// nesting of its brackets before its parser (recursive) sees it. Properties: the answer is true,
// or nil and a message; nothing raises or overflows the stack, and the state loads a sound text
// after it.
//
// Input: the text.
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/lua/LuaState.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Gives whether the answer has the documented form, and what it was.
const char* const kCheck = R"(
local pb = require 'pb'
function __fuzz_load(text)
  local ok, err = pb.load(text, 'fuzz.proto')
  if not (ok == true or (ok == nil and type(err) == 'string')) then
    return false, 'pb.load answered ' .. tostring(ok) .. ', ' .. tostring(err)
  end
  local sound, why = pb.load('syntax = "proto2"; package after; message M { optional int32 a = 1; }', 'after.proto')
  if not sound then return false, 'a sound text no longer loads: ' .. tostring(why) end
  return true
end
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    // A fresh state for each input, so nothing one text defined meets the next one.
    auto state = std::make_unique<engine::lua::LuaState>();
    state->OpenNativeLibraries();
    QV_FUZZ_CHECK(state->DoString(kCheck, "fuzz"), "the check does not load");
    lua_State* L = state->L();
    lua_getglobal(L, "__fuzz_load");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 2, 0) != 0) qvfuzz::Fail(std::string("the check raised: ") + lua_tostring(L, -1));
    const bool ok = lua_toboolean(L, -2);
    const std::string why = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    QV_FUZZ_CHECK(ok, why);
    return 0;
}
