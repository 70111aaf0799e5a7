#include "engine/lua/LuaClass.h"

#include <cstring>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/lua/LuaCall.h"

namespace engine::lua {

const void* BoxMarkerKey();

namespace {

char kFunctionMeta;
char kIndexFactory;

// Builds the __index/__newindex pair of a class table (its accessors called without a
// receiver), or the __newindex of the instances (their __index is the C function Index).
constexpr const char* kFactory = R"(
local methods, getters, setters, cname, static = ...
local error, tostring = error, tostring
if static then
  return function(_, k)
    local g = getters[k]
    if g ~= nil then return g() end
    return nil
  end, function(t, k, v)
    local s = setters[k]
    if s ~= nil then s(v) return end
    rawset(t, k, v)
  end
end
return function(self, k, v)
  local s = setters[k]
  if s ~= nil then s(self, v) return end
  error("cannot set field '" .. tostring(k) .. "' of " .. cname, 2)
end
)";

int FunctionGc(lua_State* L) {
    auto** slot = static_cast<Function**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

// Pushes "<file>:<line>: " of the nearest script frame above the bound function, skipping the
// binding layer's own accessor chunk (a property write goes through it), so the message names
// the script author's line.
void PushScriptWhere(lua_State* L) {
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar)) break;
        if (std::strcmp(ar.source, "=binding") == 0) continue;
        if (ar.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
            return;
        }
        break;
    }
    lua_pushliteral(L, "");
}

// Pushes "<where>: <message>" as the error of a failed bound call.
int Fail(lua_State* L, const std::string& message) {
    PushScriptWhere(L);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    return -1;
}

// "Class.Method(Class, number) -> boolean", a method's receiver included.
std::string SignatureOf(const Function* fn, const Callable& c) {
    std::string out = fn->name + JoinParameters(c.Parameters());
    const std::string result = c.Result();
    if (result != "nothing") out += " -> " + result;
    return out;
}

// The function name as a script calls it: "Find" of "Transform.Find".
std::string ShortName(const Function* fn) {
    const size_t dot = fn->name.rfind('.');
    return dot == std::string::npos ? fn->name : fn->name.substr(dot + 1);
}

// No overload took the arguments: the message names the function itself.
class OverloadError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// What a script passed, as the listing names types: a bound object by its class.
std::string KindOf(lua_State* L, int index) {
    if (Box* box = ToBox(L, index); box && box->info) return box->info->name;
    return luaL_typename(L, index);
}

// A method called on an object of its class, as a script writes it: "Transform:SetParent".
std::string MethodName(const Function* fn) {
    std::string name = fn->name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name[dot] = ':';
    return name;
}

// The overload the arguments match, or an OverloadError naming their kinds and the candidates.
// A method called on an object of its class is told with ':', its receiver out of the lists.
Callable* Choose(lua_State* L, Function* fn) {
    if (fn->overloads.size() == 1) return fn->overloads.front().get();
    for (auto& c : fn->overloads) {
        if (c->Matches(L)) return c.get();
    }
    bool onReceiver = lua_gettop(L) >= 1;
    for (auto& c : fn->overloads) onReceiver = onReceiver && c->TakesReceiver();
    if (onReceiver && lua_getmetatable(L, 1)) {
        onReceiver = fn->TakesReceiverMeta(lua_topointer(L, -1));
        lua_pop(L, 1);
    } else {
        onReceiver = false;
    }
    const int from = onReceiver ? 2 : 1;
    std::string kinds;
    for (int i = from; i <= lua_gettop(L); ++i) {
        if (i > from) kinds += ", ";
        kinds += KindOf(L, i);
    }
    std::string candidates;
    for (auto& c : fn->overloads) {
        if (!onReceiver) {
            candidates += "\n  " + SignatureOf(fn, *c);
            continue;
        }
        candidates += "\n  " + MethodName(fn) + JoinParameters(c->Parameters(), 1);
        if (const std::string result = c->Result(); result != "nothing") candidates += " -> " + result;
    }
    const std::string name = onReceiver ? MethodName(fn) : fn->name;
    throw OverloadError("no overload of '" + name + "' takes (" + kinds + "); candidates:" + candidates);
}

// Runs the chosen overload; every native exception stops here. Returns the result count, or
// -1 with the error text pushed. A property read of a destroyed receiver gives nil.
int InvokeGuarded(lua_State* L, Function* fn) {
    try {
        if (fn->getter) {
            Box* box = ToBox(L, 1);
            if (box && IsDeadBox(box)) {
                lua_pushnil(L);
                return 1;
            }
        }
        return Choose(L, fn)->Invoke(L);
    } catch (...) {
        return PushCallFailure(L, fn);
    }
}

int Dispatch(lua_State* L) {
    auto* fn = *static_cast<Function**>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = InvokeGuarded(L, fn);
    if (n < 0) return lua_error(L);  // no native frame with live objects is left here
    return n;
}

// The __index of a class with properties. Methods and getters share one table (methods as
// closures, getters as function slots), so a read costs one lookup. Upvalues: that table and
// the class metatable (kept alive by it; the receiver's check compares the getter's own list
// of metatables, which costs no upvalue read). The table is out of the scripts' reach (the
// metatable is hidden), so its slots are ours. A read is the hottest path from scripts into
// native code, so it makes as few API calls as it can: the key is looked up where it lies,
// and the receiver's metatable is left on the stack once compared (the getter reads only its
// receiver).
int Index(lua_State* L) {
    // Reached as the metamethod, the stack is (receiver, key); called directly, it is made so.
    if (lua_gettop(L) != 2) lua_settop(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    // The table holds closures and full-userdata slots only, so no userdata is a method or nil.
    auto** slot = static_cast<Function**>(lua_touserdata(L, 2));
    if (!slot) return 1;
    Function* fn = *slot;
    if (!fn) {
        lua_pushnil(L);
        return 1;
    }
    int n;
    // Reached through the metatable, the receiver is a box of a class the getter is bound in.
    const bool own = fn->overloads.size() == 1 && lua_getmetatable(L, 1) && fn->TakesReceiverMeta(lua_topointer(L, -1));
    if (own) {
        auto* box = static_cast<Box*>(lua_touserdata(L, 1));
        if (IsDeadBox(box)) {
            lua_pushnil(L);
            return 1;
        }
        try {
            n = fn->first->InvokeOn(L, box);
        } catch (...) {
            n = PushCallFailure(L, fn);
        }
    } else {
        lua_settop(L, 1);  // the getter sees only its receiver
        n = InvokeGuarded(L, fn);
    }
    if (n < 0) return lua_error(L);
    return n;
}

void PushFunctionMeta(lua_State* L) {
    lua_pushlightuserdata(L, &kFunctionMeta);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, FunctionGc);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, &kFunctionMeta);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The Function of the slot userdata at `index`, or null when it is no slot.
Function* SlotFunction(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    PushFunctionMeta(L);
    bool ours = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (!ours) return nullptr;
    return *static_cast<Function**>(lua_touserdata(L, index));
}

int DefaultToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "?");
    } else if (IsDeadBox(box)) {
        lua_pushstring(L, "null");
    } else if (box->holding == Holding::Object) {
        // A component is told by the object it is on (its own name is empty).
        Object* o = static_cast<ObjectBox*>(box)->ref.get();
        const auto* component = dynamic_cast<const Component*>(o);
        const std::string& name = component ? component->objectName() : o->name();
        lua_pushfstring(L, "%s: %s", box->info->name.c_str(), name.c_str());
    } else {
        lua_pushfstring(L, "%s: %p", box->info->name.c_str(), lua_touserdata(L, 1));
    }
    return 1;
}

int ObjectEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool eq = a && b && a->holding == Holding::Object && b->holding == Holding::Object &&
              static_cast<ObjectBox*>(a)->ref.get() == static_cast<ObjectBox*>(b)->ref.get();
    lua_pushboolean(L, eq);
    return 1;
}

int ClassCall(lua_State* L) {
    lua_getfield(L, 1, "New");
    if (lua_isnil(L, -1)) return luaL_error(L, "class has no constructor");
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void PushIndexFactory(lua_State* L) {
    lua_pushlightuserdata(L, &kIndexFactory);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    luaL_loadbuffer(L, kFactory, std::strlen(kFactory), "=binding");
    lua_pushlightuserdata(L, &kIndexFactory);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int NewRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }

void AddReceiverMeta(Function* fn, const void* meta) {
    if (!meta || fn->TakesReceiverMeta(meta)) return;
    if (!fn->ownMeta)
        fn->ownMeta = meta;
    else
        fn->inheritingMetas.push_back(meta);
}

std::unordered_map<std::string, const ClassInfo*>& ClassNames() {
    static std::unordered_map<std::string, const ClassInfo*> names;
    return names;
}

}  // namespace

const ClassInfo* BoundClassNamed(const std::string& name) {
    auto it = ClassNames().find(name);
    return it == ClassNames().end() ? nullptr : it->second;
}

void PushFunctionSlot(lua_State* L, std::unique_ptr<Function> fn) {
    auto** slot = static_cast<Function**>(lua_newuserdata(L, sizeof(Function*)));
    *slot = nullptr;
    PushFunctionMeta(L);
    lua_setmetatable(L, -2);
    *slot = fn.release();
}

void PushClosureOf(lua_State* L, int slot, int meta) {
    Function* fn = SlotFunction(L, slot);
    lua_CFunction entry = Dispatch;
    if (fn && fn->overloads.size() == 1 && !fn->getter) {
        if (lua_CFunction direct = fn->overloads.front()->Direct()) entry = direct;
    }
    if (fn && meta) AddReceiverMeta(fn, lua_topointer(L, meta));
    lua_pushvalue(L, slot);
    if (meta)
        lua_pushvalue(L, meta);
    else
        lua_pushnil(L);
    lua_pushcclosure(L, entry, 2);
}

void PushFunction(lua_State* L, std::unique_ptr<Function> fn) {
    PushFunctionSlot(L, std::move(fn));
    PushClosureOf(L, lua_gettop(L));
    lua_remove(L, -2);
}

Function* ToFunction(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TUSERDATA) return SlotFunction(L, index);
    if (!lua_iscfunction(L, index) || !lua_getupvalue(L, index, 1)) return nullptr;
    Function* fn = SlotFunction(L, -1);
    lua_pop(L, 1);
    return fn;
}

int PushCallFailure(lua_State* L, const Function* fn) {
    try {
        throw;
    } catch (const ArgError& e) {
        if (std::strncmp(e.what(), "attempt to use a destroyed", 26) == 0) return Fail(L, fn->name + ": " + e.what());
        if (e.index == 1 && !fn->getter && !fn->overloads.empty() && fn->overloads.front()->TakesReceiver())
            return Fail(L, "calling '" + ShortName(fn) + "' on bad self: use ':' (" + e.what() + ")");
        return Fail(L, "bad argument #" + std::to_string(e.index) + " to '" + fn->name + "' (" + e.what() + ")");
    } catch (const OverloadError& e) {
        return Fail(L, e.what());
    } catch (const std::exception& e) {
        return Fail(L, fn->name + ": " + e.what());
    } catch (...) {
        return Fail(L, fn->name + ": unknown native failure");
    }
}

namespace detail {
bool DestroyHolder(Box* box) {
    switch (box->holding) {
        case Holding::Object:
            static_cast<ObjectBox*>(box)->~ObjectBox();
            return true;
        case Holding::Reference:
            static_cast<RefBox*>(box)->~RefBox();
            return true;
        case Holding::Value:
            return false;
    }
    return false;
}
}  // namespace detail

ClassBuilder::ClassBuilder(lua_State* L, ClassInfo* info, const char* name, Holding holding, lua_CFunction gc)
    : L_(L), info_(info) {
    if (info->name.empty()) info->name = name;
    ClassNames()[name] = info;
    ApiCatalog::NoteClass(name);
    // Unique per native type, whatever names the scripts see.
    static int serial = 0;
    // Short: a type check interns it on every call.
    if (info->metaName.empty()) info->metaName = "qv" + std::to_string(++serial);
    // A class registered as living with the state keeps that rule in later states.
    if (!info->livesWithState) info->holding = holding;
    const bool isObject = holding == Holding::Object;
    if (PushMetatable(L, info)) {
        int meta = lua_gettop(L);
        const char* fields[] = {"__methods", "__getters", "__setters", "__class", "__sgetters", "__ssetters"};
        meta_ = lua_topointer(L, meta);
        lua_pushvalue(L, meta);
        refs_[kMeta] = NewRef(L);
        for (int t = kMethods; t < kTableCount; ++t) {
            lua_getfield(L, meta, fields[t - 1]);
            refs_[t] = NewRef(L);
        }
        lua_pop(L, 1);
        return;
    }
    for (int t = 0; t < kTableCount; ++t) {
        lua_newtable(L);
        refs_[t] = NewRef(L);
    }
    auto push = [&](TableId t) { lua_rawgeti(L, LUA_REGISTRYINDEX, refs_[t]); };

    push(kMeta);
    int meta = lua_gettop(L);
    meta_ = lua_topointer(L, meta);
    lua_pushlightuserdata(L, const_cast<void*>(BoxMarkerKey()));
    lua_pushboolean(L, 1);
    lua_rawset(L, meta);
    const char* fields[] = {"__methods", "__getters", "__setters", "__class", "__sgetters", "__ssetters"};
    for (int t = kMethods; t < kTableCount; ++t) {
        push(static_cast<TableId>(t));
        lua_setfield(L, meta, fields[t - 1]);
    }
    lua_pushstring(L, name);
    lua_setfield(L, meta, "__name");
    lua_pushcfunction(L, gc);
    lua_setfield(L, meta, "__gc");
    lua_pushcfunction(L, DefaultToString);
    lua_setfield(L, meta, "__tostring");
    if (isObject) {
        lua_pushcfunction(L, ObjectEq);
        lua_setfield(L, meta, "__eq");
    }
    PushIndexFactory(L);
    push(kMethods);
    push(kGetters);
    push(kSetters);
    lua_pushstring(L, name);
    lua_pushboolean(L, 0);
    lua_call(L, 5, 1);
    lua_setfield(L, meta, "__newindex");
    push(kMethods);
    lua_pushvalue(L, meta);
    lua_pushcclosure(L, Index, 2);
    lua_setfield(L, meta, "__indexfn");
    // Scripts see no metatable, so the method and getter tables stay ours.
    lua_pushboolean(L, 0);
    lua_setfield(L, meta, "__metatable");
    lua_pushlightuserdata(L, info);
    lua_pushvalue(L, meta);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, meta);
    lua_setfield(L, LUA_REGISTRYINDEX, info->metaName.c_str());
    lua_pop(L, 1);

    // The class table: static functions and constants, static properties through its metatable.
    push(kClass);
    int cls = lua_gettop(L);
    lua_newtable(L);
    PushIndexFactory(L);
    lua_pushnil(L);
    push(kStaticGetters);
    push(kStaticSetters);
    lua_pushstring(L, name);
    lua_pushboolean(L, 1);
    lua_call(L, 5, 2);
    lua_setfield(L, -3, "__newindex");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ClassCall);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, cls);
    lua_setglobal(L, name);
}

ClassBuilder::~ClassBuilder() {
    // Without properties the method table itself serves __index, which the VM looks up
    // without calling a function; with properties a function tries methods, then getters.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[kMeta]);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[kGetters]);
    lua_pushnil(L_);
    bool hasProperties = lua_next(L_, -2) != 0;
    if (hasProperties) lua_pop(L_, 2);
    lua_pop(L_, 1);
    if (hasProperties)
        lua_getfield(L_, -1, "__indexfn");
    else
        lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[kMethods]);
    lua_setfield(L_, -2, "__index");
    lua_pop(L_, 1);
    for (int r : refs_) luaL_unref(L_, LUA_REGISTRYINDEX, r);
}

void ClassBuilder::Add(TableId table, const std::string& name, std::unique_ptr<Callable> c, bool getter) {
    // Getters live beside the methods (see Index); the getter table only marks their names.
    const TableId store = table == kGetters ? kMethods : table;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[store]);
    lua_getfield(L_, -1, name.c_str());
    Function* existing = ToFunction(L_, -1);
    // A function inherited from a base class is replaced, never extended.
    if (existing && existing->name == info_->name + "." + name && existing->getter == getter) {
        existing->AddOverload(std::move(c));
        if (!getter) {
            // A second overload needs the dispatcher: close over the same slot again.
            lua_getupvalue(L_, -1, 1);
            PushClosureOf(L_, lua_gettop(L_));
            lua_setfield(L_, -4, name.c_str());
            lua_pop(L_, 1);
        }
        lua_pop(L_, 2);
        return;
    }
    lua_pop(L_, 1);
    auto fn = std::make_unique<Function>();
    fn->name = info_->name + "." + name;
    fn->getter = getter;
    fn->AddOverload(std::move(c));
    if (getter) AddReceiverMeta(fn.get(), meta_);
    PushFunctionSlot(L_, std::move(fn));
    if (!getter) {
        int meta = 0;
        if (table == kMethods) {
            lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[kMeta]);
            meta = lua_gettop(L_);
        }
        PushClosureOf(L_, meta ? meta - 1 : lua_gettop(L_), meta);
        lua_replace(L_, meta ? meta - 1 : -2);
        if (meta) lua_pop(L_, 1);
    }
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 1);
    if (table == kGetters) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[kGetters]);
        lua_pushboolean(L_, 1);
        lua_setfield(L_, -2, name.c_str());
        lua_pop(L_, 1);
    }
}

void ClassBuilder::AddNoted(TableId table, const std::string& name, std::unique_ptr<Callable> c, ApiCatalog::Kind kind,
                            bool setter) {
    const Callable* form = c.get();
    Add(table, name, std::move(c), table == kGetters);
    ApiCatalog::NoteMember(info_->name, name, kind, form, setter);
}

void ClassBuilder::NoteRaw(const std::string& name, ApiCatalog::Kind kind, const char* form) {
    ApiCatalog::NoteMember(info_->name, name, kind, nullptr, false, form ? form : "");
}

void ClassBuilder::NameLast(std::initializer_list<const char*> names, const char* note) {
    if (!ApiCatalog::Recording()) return;
    ApiCatalog::NameLast(std::vector<std::string>(names.begin(), names.end()), note ? note : "");
}

void ClassBuilder::SetRaw(TableId table, const std::string& name) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[table]);
    lua_insert(L_, -2);
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 1);
}

void ClassBuilder::SetLivesWithState() {
    info_->holding = Holding::Reference;
    info_->livesWithState = true;
}

void ClassBuilder::Inherit(const ClassInfo* base) {
    info_->base = base;
    ApiCatalog::NoteBase(info_->name, base->name);
    RegisterDerived(base, info_);
    if (!PushMetatable(L_, base)) {
        LogScriptError("class " + info_->name + " inherits from a class not bound in this state");
        return;
    }
    int baseMeta = lua_gettop(L_);
    const char* fields[] = {"__methods", "__getters", "__setters"};
    for (int t = kMethods; t <= kSetters; ++t) {
        lua_getfield(L_, baseMeta, fields[t - 1]);
        int from = lua_gettop(L_);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, refs_[t]);
        int to = lua_gettop(L_);
        lua_pushnil(L_);
        while (lua_next(L_, from)) {
            lua_pushvalue(L_, -2);
            lua_rawget(L_, to);
            bool present = !lua_isnil(L_, -1);
            lua_pop(L_, 1);
            if (present) {
                lua_pop(L_, 1);
                continue;
            }
            // An inherited method or getter takes this class's boxes as its own.
            if (t == kMethods) {
                if (Function* fn = ToFunction(L_, -1)) AddReceiverMeta(fn, meta_);
            }
            lua_pushvalue(L_, -2);
            lua_insert(L_, -2);
            lua_rawset(L_, to);
        }
        lua_pop(L_, 2);
    }
    lua_pop(L_, 1);
}

Enum::Enum(lua_State* L, const char* name) : L_(L), name_(name) {
    lua_getglobal(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Enum::~Enum() { luaL_unref(L_, LUA_REGISTRYINDEX, ref_); }

Enum& Enum::Value(const char* name, int64_t value) {
    ApiCatalog::NoteEnum(name_, name, value);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    Int64::Push(L_, value);
    lua_setfield(L_, -2, name);
    lua_pop(L_, 1);
    return *this;
}

}  // namespace engine::lua
