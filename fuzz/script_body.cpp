// Protocol bodies as the scripts decode them: the "pb" module turns a received body into a Lua
// table by message name. Properties: a body that decodes gives a table that encodes again, and
// that encoding decodes to an equal table (every field, nested and repeated ones included).
//
// Input: one byte choosing the message type, then the body.
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PacketMessages.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaState.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every top-level message of the protocol file, listed from it at configure time.
const std::vector<std::string>& Types() {
#define QV_NAME_OF(Name) QV_PACKET_PREFIX #Name,
    static const std::vector<std::string> types = {QV_PACKET_MESSAGES(QV_NAME_OF)};
#undef QV_NAME_OF
    return types;
}

// Returns true, or false and the reason. NaN equals NaN here: it decoded from the same bits.
const char* const kCheck = R"(
local pb = require 'pb'
local function same(a, b)
  if a == b or (a ~= a and b ~= b) then return true end
  if type(a) ~= 'table' or type(b) ~= 'table' then return false end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
function __fuzz_check(name, bytes)
  local t = pb.decode(name, bytes)
  if not t then return true end
  local again, err = pb.encode(name, t)
  if not again then return false, 'a decoded table does not encode: ' .. tostring(err) end
  local back, err2 = pb.decode(name, again)
  if not back then return false, 'its encoding does not decode: ' .. tostring(err2) end
  if not same(t, back) then return false, 'the table changed on the way out and back' end
  return true
end
)";

// A fresh state for each input: the leak checker cannot see into Lua's own memory, so native
// objects a long-lived state holds (its bound classes, module buffers) would read as leaks
// whenever an input makes the protocol library cache something new.
std::unique_ptr<engine::lua::LuaState> NewState() {
    auto state = std::make_unique<engine::lua::LuaState>();
    state->OpenNativeLibraries();
    QV_FUZZ_CHECK(state->DoString(kCheck, "fuzz"), "the check does not load");
    // pb.loadfile reads only the data folders: the protocol file comes in as text.
    static const std::optional<std::string> proto = engine::Files::ReadAllText(QV_FUZZ_PROTO);
    QV_FUZZ_CHECK(proto.has_value(), "the protocol file cannot be read");
    lua_State* L = state->L();
    lua_pushlstring(L, proto->data(), proto->size());
    lua_setglobal(L, "__fuzz_proto");
    QV_FUZZ_CHECK(state->DoString("assert(require('pb').load(__fuzz_proto, 'Packet.proto'))", "fuzz"),
                  "the protocol file does not load");
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    if (size == 0) return 0;
    auto state = NewState();
    lua_State* L = state->L();
    const std::string& type = Types()[data[0] % Types().size()];
    const int top = lua_gettop(L);
    lua_getglobal(L, "__fuzz_check");
    lua_pushlstring(L, type.data(), type.size());
    lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
    if (lua_pcall(L, 2, 2, 0) != 0) qvfuzz::Fail(type + ": the check raised: " + lua_tostring(L, -1));
    const bool ok = lua_toboolean(L, -2);
    const std::string why = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, top);
    QV_FUZZ_CHECK(ok, type + ": " + why);
    return 0;
}
