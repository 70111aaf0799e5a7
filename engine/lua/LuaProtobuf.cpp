/*
 * Lets Lua scripts load protobuf definitions at run time and turn tables into encoded bytes and
 * back, with no generated classes. Loading puts text or a folder into the source tree, from which
 * the importer builds descriptors; encoding and decoding look a type up among them and walk its
 * fields by reflection. One pool per Lua state, kept in the registry, holds all of this, so a type
 * must be loaded before it is used. Failures past the argument checks come back to the script as
 * nil plus a message.
 */
#include "engine/lua/LuaProtobuf.h"

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <limits>
#include <lua.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/ScriptPaths.h"
#include "engine/lua/LuaInt64.h"

namespace engine::lua {
namespace {

namespace gp = google::protobuf;
using gp::FieldDescriptor;

// Its address is the registry key under which GetPool finds the pool; the value is not read.
char kPoolKey;

// The deepest nesting the importer is given: its parser recurses once per level of braces (and
// the text format of option values once per bracket), so a text of 100,000 nested messages would
// overflow the native stack. The same bound as Fill's for encoding.
constexpr int kMaxProtoNesting = 64;

// Whether the brackets of a .proto text ({, [ and <, outside strings and comments) nest no deeper
// than the bound: a scan of the text alone, before any parse. Strings and comments end where the
// tokenizer ends them (a string also at its line's end, both also at a NUL byte), so no bracket
// the parser sees is skipped. A closer counts only against the opener it matches: the parser
// recurses on every "{" even while it skips a broken statement, so a stray ">" must not lower
// the count.
bool NestingWithinBound(std::string_view text) {
    char open[kMaxProtoNesting];
    int depth = 0;
    const size_t n = text.size();
    // Looking ahead past the end gives NUL, so a "/" or a backslash as the last character needs no
    // test of its own.
    auto at = [&](size_t i) { return i < n ? text[i] : '\0'; };
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '/' && at(i + 1) == '/') {
            while (i < n && text[i] != '\n' && text[i] != '\0') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            for (i += 2; i < n && text[i] != '\0' && !(text[i] == '*' && at(i + 1) == '/'); ++i) {
            }
            // Steps onto the closing slash, which the outer loop's increment then passes;
            // otherwise that slash could be read as the start of a new comment.
            if (i < n && text[i] == '*') ++i;
        } else if (c == '"' || c == '\'') {
            for (++i; i < n && text[i] != c && text[i] != '\n' && text[i] != '\0'; ++i) {
                // An escaped quote must not end the string. A backslash before a newline or NUL
                // skips nothing, so the string still ends there.
                if (text[i] == '\\' && at(i + 1) != '\n' && at(i + 1) != '\0') ++i;
            }
        } else if (c == '{' || c == '[' || c == '<') {
            // Tested before the push, so `open` cannot overflow: 64 open brackets pass and the
            // 65th is refused.
            if (depth == kMaxProtoNesting) return false;
            open[depth++] = c;
        } else if (depth > 0 && ((c == '}' && open[depth - 1] == '{') || (c == ']' && open[depth - 1] == '[') ||
                                 (c == '>' && open[depth - 1] == '<'))) {
            --depth;
        }
    }
    // Brackets left open are accepted here, since only depth matters to this scan; syntax is the
    // parser's business.
    return true;
}

// .proto files from memory, then from the folders of files loaded by path. Every file, given or
// read, is scanned before the importer parses it.
class SourceTree : public gp::compiler::SourceTree {
public:
    void Add(const std::string& name, std::string text) { files_[name] = std::move(text); }
    // Folders are searched in the order they were added, so a repeated one would only repeat
    // lookups that had already failed.
    void AddRoot(const std::string& root) {
        for (const auto& r : roots_) {
            if (r == root) return;
        }
        roots_.push_back(root);
    }
    // The stream returned belongs to the caller but reads straight from the text in `files_`,
    // without a copy. Map nodes stay in place when other files are added, so opening an import
    // while its importer is still being read leaves the first stream valid.
    gp::io::ZeroCopyInputStream* Open(const std::string& filename) override {
        auto it = files_.find(filename);
        if (it == files_.end()) {
            for (const auto& root : roots_) {
                // An import may climb out of its folder ("../x.proto"): each file is checked.
                const std::string path = root + "/" + filename;
                // A refused path is passed over just like a missing one, so both end in the same
                // "File not found." and the script cannot tell them apart.
                if (!ScriptPathAllowed(path, false)) continue;
                if (auto text = Files::ReadAllText(path)) {
                    // Kept under the import name, so a later Open of that name is served from
                    // memory, ahead of any folder.
                    it = files_.emplace(filename, std::move(*text)).first;
                    break;
                }
            }
        }
        if (it == files_.end()) {
            error_ = "File not found.";
            return nullptr;
        }
        // ArrayInputStream takes its size as an int, so a longer text has to be refused before the
        // cast below.
        if (it->second.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
            error_ = "file too large";
            return nullptr;
        }
        // Runs on texts from Add and from disk alike, because both reach the parser through this
        // method. On null the importer asks GetLastErrorMessage for the reason.
        if (!NestingWithinBound(it->second)) {
            error_ = "definitions nested deeper than " + std::to_string(kMaxProtoNesting) + " levels";
            return nullptr;
        }
        return new gp::io::ArrayInputStream(it->second.data(), static_cast<int>(it->second.size()));
    }
    std::string GetLastErrorMessage() override { return error_; }

private:
    std::map<std::string, std::string> files_;
    std::vector<std::string> roots_;
    std::string error_;
};

// Joins the errors of one import into a single string, separated by "; ". The string builds up
// until Import clears it.
class Errors : public gp::compiler::MultiFileErrorCollector {
public:
    void AddError(const std::string& file, int line, int column, const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += file + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
    }
    std::string text;
};

// The order of the members matters. The importer holds pointers to `tree` and `errors`, and the
// factory's prototypes depend on descriptors owned by the importer's pool; destruction in reverse
// order removes each user before what it uses. Because of those inner pointers the object must
// stay at one address, hence the heap allocation in GetPool.
struct Pool {
    SourceTree tree;
    Errors errors;
    gp::compiler::Importer importer{&tree, &errors};
    gp::DynamicMessageFactory factory{importer.pool()};
    int chunks = 0;
};

// The slot is cleared after the delete, so a GetPool call that still finds this userdata builds a
// new pool instead of using the deleted one.
int PoolGc(lua_State* L) {
    auto** slot = static_cast<Pool**>(lua_touserdata(L, 1));
    delete *slot;
    *slot = nullptr;
    return 0;
}

// Returns the state's pool, creating it on first use, and leaves the Lua stack as it was. The
// registry entry keeps the userdata alive, so the reference holds until the state closes.
Pool& GetPool(lua_State* L) {
    lua_pushlightuserdata(L, &kPoolKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto** slot = static_cast<Pool**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (slot && *slot) return **slot;
    lua_pushlightuserdata(L, &kPoolKey);
    slot = static_cast<Pool**>(lua_newuserdata(L, sizeof(Pool*)));
    *slot = nullptr;
    // The metatable and the registry entry are in place before the pool is allocated. If one of
    // these Lua calls raises an error, there is no pool to leak, and __gc on the null slot deletes
    // nothing.
    lua_newtable(L);
    lua_pushcfunction(L, PoolGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    *slot = new Pool();
    return **slot;
}

// The returned 2 is the number of results for Lua, so callers can return this call directly.
int Fail(lua_State* L, const std::string& error) {
    lua_pushnil(L);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

int Import(lua_State* L, Pool& pool, const std::string& name) {
    // The collector is shared by all loads of this state; without this, errors of an earlier
    // failed load would show up in this one's message.
    pool.errors.text.clear();
    // A name the pool has already built is answered from the pool, without opening its source
    // again.
    const gp::FileDescriptor* file = pool.importer.Import(name);
    if (!file) return Fail(L, pool.errors.text.empty() ? "cannot load " + name : pool.errors.text);
    lua_pushboolean(L, 1);
    return 1;
}

int LoadFile(lua_State* L) {
    std::string path = luaL_checkstring(L, 1);
    // Checked before any file is opened, so the answer tells nothing of files outside.
    if (!ScriptPathAllowed(path, false)) return Fail(L, "pb.loadfile: path outside the data folders: " + path);
    Pool& pool = GetPool(L);
    // "proto/game/a.proto" gives folder "proto/game" and file "a.proto"; a bare "a.proto" gives
    // folder ".". The folder stays registered, so imports written relative to it are found, also
    // by later loads.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    pool.tree.AddRoot(folder);
    return Import(L, pool, file);
}

// The optional second argument names the text, and other definitions can import it by that name.
// Without one the texts become "chunk1.proto", "chunk2.proto" and so on; the counter moves only
// for unnamed texts.
int Load(lua_State* L) {
    size_t len = 0;
    const char* text = luaL_checklstring(L, 1, &len);
    const char* given = luaL_optstring(L, 2, nullptr);
    Pool& pool = GetPool(L);
    std::string name = given ? given : "chunk" + std::to_string(++pool.chunks) + ".proto";
    pool.tree.Add(name, std::string(text, len));
    return Import(L, pool, name);
}

// Expects the full name with its package, such as "game.Item". Gives null for an unknown name or a
// value that is not a string or number.
const gp::Descriptor* FindType(lua_State* L, Pool& pool, int index) {
    const char* name = lua_tostring(L, index);
    return name ? pool.importer.pool()->FindMessageTypeByName(name) : nullptr;
}

// A wrong argument type raises a Lua error rather than answering false. Only message types count:
// the name of an enum gives false.
int Has(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_pushboolean(L, FindType(L, GetPool(L), 1) != nullptr);
    return 1;
}

// ---- table -> message

bool SetScalar(lua_State* L, int idx, gp::Message* msg, const FieldDescriptor* f, bool add, std::string& err) {
    const gp::Reflection* r = msg->GetReflection();
    auto bad = [&](const char* want) {
        err = "field '" + f->full_name() + "': " + want + " expected, got " + luaL_typename(L, idx);
        return false;
    };
    int64_t i = 0;
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            // Strings are refused whatever Int64::Get makes of them. The range is tested before
            // the cast, so 2147483648 is an error and does not wrap to -2147483648.
            if (!Int64::Get(L, idx, i) || lua_type(L, idx) == LUA_TSTRING || i < INT32_MIN || i > INT32_MAX)
                return bad("int32");
            add ? r->AddInt32(msg, f, static_cast<int32_t>(i)) : r->SetInt32(msg, f, static_cast<int32_t>(i));
            return true;
        case FieldDescriptor::CPPTYPE_UINT32:
            if (!Int64::Get(L, idx, i) || lua_type(L, idx) == LUA_TSTRING || i < 0 || i > UINT32_MAX)
                return bad("uint32");
            add ? r->AddUInt32(msg, f, static_cast<uint32_t>(i)) : r->SetUInt32(msg, f, static_cast<uint32_t>(i));
            return true;
        case FieldDescriptor::CPPTYPE_INT64:
            if (!Int64::Get(L, idx, i) || lua_type(L, idx) == LUA_TSTRING) return bad("int64");
            add ? r->AddInt64(msg, f, i) : r->SetInt64(msg, f, i);
            return true;
        case FieldDescriptor::CPPTYPE_UINT64:
            if (!Int64::Get(L, idx, i) || lua_type(L, idx) == LUA_TSTRING) return bad("uint64");
            // The 64 bits are kept as they are: -1 is stored as 18446744073709551615, and the
            // opposite cast in PushField gives -1 again.
            add ? r->AddUInt64(msg, f, static_cast<uint64_t>(i)) : r->SetUInt64(msg, f, static_cast<uint64_t>(i));
            return true;
        case FieldDescriptor::CPPTYPE_DOUBLE:
        case FieldDescriptor::CPPTYPE_FLOAT: {
            if (lua_type(L, idx) != LUA_TNUMBER) return bad("number");
            double d = lua_tonumber(L, idx);
            if (f->cpp_type() == FieldDescriptor::CPPTYPE_DOUBLE)
                add ? r->AddDouble(msg, f, d) : r->SetDouble(msg, f, d);
            else
                add ? r->AddFloat(msg, f, static_cast<float>(d)) : r->SetFloat(msg, f, static_cast<float>(d));
            return true;
        }
        case FieldDescriptor::CPPTYPE_BOOL:
            if (!lua_isboolean(L, idx)) return bad("boolean");
            add ? r->AddBool(msg, f, lua_toboolean(L, idx)) : r->SetBool(msg, f, lua_toboolean(L, idx));
            return true;
        case FieldDescriptor::CPPTYPE_STRING: {
            // The type is tested first because lua_tolstring would turn a number on the stack into
            // a string in place. Bytes fields come here too, and the explicit length keeps
            // embedded NULs.
            if (lua_type(L, idx) != LUA_TSTRING) return bad("string");
            size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            add ? r->AddString(msg, f, std::string(s, len)) : r->SetString(msg, f, std::string(s, len));
            return true;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const gp::EnumValueDescriptor* v = nullptr;
            // A string is looked up as a member name, so "1" does not mean number 1. A number must
            // belong to a declared member, and the range test keeps 4294967297 from wrapping to 1.
            if (lua_type(L, idx) == LUA_TSTRING)
                v = f->enum_type()->FindValueByName(lua_tostring(L, idx));
            else if (Int64::Get(L, idx, i) && i >= INT32_MIN && i <= INT32_MAX)
                v = f->enum_type()->FindValueByNumber(static_cast<int>(i));
            if (!v) return bad(("member of " + f->enum_type()->full_name()).c_str());
            add ? r->AddEnum(msg, f, v) : r->SetEnum(msg, f, v);
            return true;
        }
        // SetValue sends message fields to Fill before it gets here; the case completes the
        // switch.
        case FieldDescriptor::CPPTYPE_MESSAGE:
            break;
    }
    return false;
}

bool Fill(lua_State* L, int idx, gp::Message* msg, std::string& err, int depth);

bool SetValue(lua_State* L, int idx, gp::Message* msg, const FieldDescriptor* f, bool add, std::string& err,
              int depth) {
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return SetScalar(L, idx, msg, f, add, err);
    if (!lua_istable(L, idx)) {
        err = "field '" + f->full_name() + "': table expected, got " + luaL_typename(L, idx);
        return false;
    }
    const gp::Reflection* r = msg->GetReflection();
    // The submessage exists from here on, even if the table is empty, so `{}` encodes as a
    // present, empty message.
    gp::Message* sub = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
    return Fill(L, idx, sub, err, depth + 1);
}

// Goes through the type's fields, not the table's keys, so keys the type does not know are
// ignored. A failure leaves the message partly filled, and Encode then discards it.
bool Fill(lua_State* L, int idx, gp::Message* msg, std::string& err, int depth) {
    // The outermost message is depth 0. This also ends the recursion for a table that contains
    // itself.
    if (depth > 64) {
        err = "message nested too deeply";
        return false;
    }
    // The pushes below would shift a relative index: with 3 values on the stack, -1 becomes 3 +
    // (-1) + 1 = 3 and stays right.
    int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    const gp::Descriptor* d = msg->GetDescriptor();
    // Fields are set in declaration order, and setting one member of a oneof clears the others, so
    // if a table gives several, the last declared wins.
    for (int k = 0; k < d->field_count(); ++k) {
        const FieldDescriptor* f = d->field(k);
        lua_pushstring(L, f->name().c_str());
        // Raw access ignores metatables, so no script code runs during the walk.
        lua_rawget(L, abs);
        int v = lua_gettop(L);
        bool ok = true;
        if (lua_isnil(L, v)) {
        } else if (f->is_repeated()) {
            if (!lua_istable(L, v)) {
                err = "field '" + f->full_name() + "': sequence expected, got " + luaL_typename(L, v);
                ok = false;
            }
            size_t n = ok ? lua_objlen(L, v) : 0;
            for (size_t e = 1; ok && e <= n; ++e) {
                lua_rawgeti(L, v, static_cast<int>(e));
                // A hole inside the measured length arrives as nil and fails the type check, so
                // elements are not silently dropped or renumbered.
                ok = SetValue(L, lua_gettop(L), msg, f, true, err, depth);
                lua_pop(L, 1);
            }
        } else {
            ok = SetValue(L, v, msg, f, false, err, depth);
        }
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// ---- message -> table

void PushTable(lua_State* L, const gp::Message& msg);

// Pushes exactly one value, which PushTable's relative indices rely on. An `index` of 0 or more
// picks an element of a repeated field; -1 reads a singular one.
void PushField(lua_State* L, const gp::Message& msg, const FieldDescriptor* f, int index) {
    const gp::Reflection* r = msg.GetReflection();
    bool rep = index >= 0;
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            lua_pushnumber(L, rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            // A Lua number is a double, exact for whole numbers only up to 2^53, so 64-bit values
            // go through Int64 while 32-bit ones are pushed directly.
            Int64::Push(L, rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            Int64::Push(L, static_cast<int64_t>(rep ? r->GetRepeatedUInt64(msg, f, index) : r->GetUInt64(msg, f)));
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f));
            break;
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string s = rep ? r->GetRepeatedString(msg, f, index) : r->GetString(msg, f);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const gp::EnumValueDescriptor* v = rep ? r->GetRepeatedEnum(msg, f, index) : r->GetEnum(msg, f);
            // Enums come back as names, a form SetScalar accepts for encoding.
            lua_pushstring(L, v->name().c_str());
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            PushTable(L, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f));
            break;
    }
}

void PushTable(lua_State* L, const gp::Message& msg) {
    const gp::Reflection* r = msg.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    // Lists just the fields that are set: an empty repeated field, or a proto3 scalar without
    // presence that holds 0, has no key in the table and reads as nil.
    r->ListFields(msg, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const FieldDescriptor* f : fields) {
        lua_pushstring(L, f->name().c_str());
        if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushField(L, msg, f, k);
                // Protobuf counts elements from 0 and Lua sequences from 1.
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            PushField(L, msg, f, -1);
        }
        lua_rawset(L, -3);
    }
}

int Encode(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    Pool& pool = GetPool(L);
    const gp::Descriptor* type = FindType(L, pool, 1);
    if (!type) return Fail(L, std::string("unknown message type ") + lua_tostring(L, 1));
    // The factory owns the prototype and reuses it for the type; the message made by New belongs
    // to the caller, hence the unique_ptr.
    std::unique_ptr<gp::Message> msg(pool.factory.GetPrototype(type)->New());
    std::string err;
    if (!Fill(L, 2, msg.get(), err, 0)) return Fail(L, err);
    std::string bytes;
    // Fails when a proto2 required field is unset, which Fill does not check.
    if (!msg->SerializeToString(&bytes)) return Fail(L, "cannot encode " + type->full_name());
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// Field numbers the type does not know are no parse error, but they are missing from the table,
// since PushTable goes by the descriptor's fields.
int Decode(lua_State* L) {
    luaL_checkstring(L, 1);
    size_t len = 0;
    const char* data = luaL_checklstring(L, 2, &len);
    Pool& pool = GetPool(L);
    const gp::Descriptor* type = FindType(L, pool, 1);
    if (!type) return Fail(L, std::string("unknown message type ") + lua_tostring(L, 1));
    std::unique_ptr<gp::Message> msg(pool.factory.GetPrototype(type)->New());
    if (!msg->ParseFromArray(data, static_cast<int>(len))) return Fail(L, "cannot decode " + type->full_name());
    PushTable(L, *msg);
    return 1;
}

int Open(lua_State* L) {
    const luaL_Reg lib[] = {{"loadfile", LoadFile}, {"load", Load}, {"encode", Encode},
                            {"decode", Decode},     {"has", Has},   {nullptr, nullptr}};
    lua_newtable(L);
    // With a null library name, luaL_register fills the table on top of the stack and creates no
    // global.
    luaL_register(L, nullptr, lib);
    return 1;
}

}  // namespace

// Both entry points return a fresh table of the same functions over the same pool, so types loaded
// through one can be used through the other.
int OpenPb(lua_State* L) { return Open(L); }
int OpenProtobufC(lua_State* L) { return Open(L); }

}  // namespace engine::lua
