// The script modules "pb" and "protobuf.c": protocol-buffer messages encoded and decoded by
// message name over descriptors parsed at run time from .proto files (libprotobuf's importer
// and dynamic messages). Both modules share one descriptor pool per state:
//   pb.loadfile(path)            parses a .proto file (imports beside it)  -> true | nil, error
//                                (files under the package or the writable data folder only)
//   pb.load(text [, name])       parses .proto text                         -> true | nil, error
//   pb.encode(type, table)       a message from a table                     -> bytes | nil, error
//   pb.decode(type, bytes)       a table from a message                     -> table | nil, error
//   pb.has(type)                 true when the message type is known
// Fields are keyed by their names; enumerations encode from numbers or names and decode to
// names; 64-bit fields keep their value (see LuaInt64.h); repeated fields are sequences.
// Main thread only (the state's thread).
#pragma once

struct lua_State;

namespace engine::lua {

int OpenPb(lua_State* L);
int OpenProtobufC(lua_State* L);

}  // namespace engine::lua
