// The binding layer: native classes, enums and constants registered into a state, written once
// as templates so that each exposed class is one short registration unit.
//
//   Class<Counter>(L, "Counter")
//       .Constructor<int>()                       // Counter.New(5) or Counter(5)
//       .Method("Add", &Counter::Add)             // c:Add(2); same name again = overload
//       .Method("Add", [](Counter& c, const std::string& s) { ... })
//       .Static("Parse", &Counter::Parse)         // Counter.Parse("3")
//       .Property("value", &Counter::value, &Counter::SetValue)
//       .Field("step", &Counter::step)
//       .StaticProperty("count", &Counter::Count)
//       .Constant("Max", 100)
//       .Meta("__add", [](const Counter& a, const Counter& b) { ... });
//   Enum(L, "Mode").Value("Off", 0).Value("On", 1);
//
//   Class<ResourceManager>(L, "ResourceManager").LivesWithState()   // held by reference
//   Enum(L, "PoolRootType").Value("ACTOR", PoolRootType::ACTOR);
//
// Engine object classes (derived from engine::Object) are held by Ref<T>; classes derived from
// Referenced, or registered with LivesWithState, are held by pointer: see LuaObjects.h. Other
// classes are value types copied into their userdata. A script function passed for a
// std::function parameter becomes a native callback (see ScriptCallback below); a byte string
// passed for a byte array arrives as bytes. Overloads are chosen by the count and kinds of the
// arguments, first registered first; a function with one overload is called without a matching
// pass. A bound function that fails raises a
// Lua error ("bad argument #2 to 'Counter.Add' (number expected, got string)"); native
// exceptions never leave the bound function. Main thread only (the state's thread).
#pragma once

#include <functional>
#include <initializer_list>
#include <lua.hpp>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/LuaApiCatalog.h"
#include "engine/lua/LuaCall.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaTypeText.h"

namespace engine::lua {

class Callable {
public:
    virtual ~Callable() = default;
    // Reads its arguments, calls, pushes results; returns their count. May throw ScriptError.
    virtual int Invoke(lua_State* L) = 0;
    virtual bool Matches(lua_State* L) const = 0;
    // A C function that calls this callable alone, for functions with one overload: it reads
    // the Function from its first upvalue and skips the overload dispatch.
    virtual lua_CFunction Direct() const { return nullptr; }
    // Invoke with the receiver (argument 1) already known to be the box `self` of its class.
    virtual int InvokeOn(lua_State* L, Box* /*self*/) { return Invoke(L); }
    // The parameter types as scripts see them (a method's receiver first) and the result's, for
    // error messages and the API listing.
    virtual std::vector<std::string> Parameters() const { return {"..."}; }
    virtual std::string Result() const { return "..."; }
    // True when argument 1 is a bound object the function works on (a method's receiver).
    virtual bool TakesReceiver() const { return false; }
};

// A named bound function with its overloads; owned by its Lua closure. What every call reads
// comes first, side by side and without a pointer to follow: the first overload, the overload
// count and the metatable of the class the function was bound in.
//
// The receiver metatables (as lua_topointer gives them; the state's registry holds them for its
// life) are those of the classes a method or getter is bound in, its own and those inheriting
// it: a receiver with one of them is a box of such a class, which a pointer compare tells
// without reading the closure's upvalues or the type tables.
struct Function {
    Callable* first = nullptr;  // overloads.front(), once there is one
    const void* ownMeta = nullptr;
    std::vector<std::unique_ptr<Callable>> overloads;
    std::vector<const void*> inheritingMetas;
    std::string name;     // "Class.Method", for messages
    bool getter = false;  // a property read: a destroyed receiver reads nil

    void AddOverload(std::unique_ptr<Callable> c) {
        if (overloads.empty()) first = c.get();
        overloads.push_back(std::move(c));
    }
    bool TakesReceiverMeta(const void* meta) const {
        if (meta == ownMeta) return true;
        for (const void* m : inheritingMetas)
            if (m == meta) return true;
        return false;
    }
};

// Pushes a closure that dispatches to `fn`; Lua owns it from then on.
void PushFunction(lua_State* L, std::unique_ptr<Function> fn);
// Pushes the userdata that owns `fn` without a closure (property getters, called from the
// class's C __index).
void PushFunctionSlot(lua_State* L, std::unique_ptr<Function> fn);
// Pushes a closure over the function slot at `slot` (the direct entry of a lone overload, or
// the dispatcher); `meta`, when not 0, is the index of the metatable of the class whose method
// it is, kept as the second upvalue (and among the function's receiver metatables, so the
// receiver's check is one compare).
void PushClosureOf(lua_State* L, int slot, int meta = 0);
// The function behind a closure or slot pushed by the functions above, or null.
Function* ToFunction(lua_State* L, int index);
// The class bound under `name` in this process (in any state), or null.
const ClassInfo* BoundClassNamed(const std::string& name);
// Turns the exception being handled into the error text of a failed call of `fn`, pushed;
// returns -1. Call only inside a catch block.
int PushCallFailure(lua_State* L, const Function* fn);

namespace detail {

template <class A>
using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

template <class A>
decltype(auto) Arg(lua_State* L, int index) {
    return Stack<Bare<A>>::Get(L, index);
}

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::decay_t<R>;
    if constexpr (IsTuple<D>::value) {
        std::apply([L](auto&&... v) { (Push(L, v), ...); }, r);
        return static_cast<int>(std::tuple_size_v<std::decay_t<R>>);
    } else {
        Push<R>(L, std::forward<R>(r));
        return 1;
    }
}

// True when the first argument is a bound class object (a method's receiver).
template <int First, class... A>
constexpr bool HasReceiver() {
    if constexpr (First == 1 && sizeof...(A) >= 1) {
        using S = Bare<std::tuple_element_t<0, std::tuple<A...>>>;
        return kIsValueClass<S> || std::is_base_of_v<Object, S>;
    } else {
        return false;
    }
}

// A native callable with arguments read from stack index `First` on. The callable object is
// held as it is (no std::function in between), so a call costs one virtual dispatch.
template <int First, class F, class R, class... A>
class Native final : public Callable {
    static constexpr bool kHasReceiver = HasReceiver<First, A...>();

public:
    explicit Native(F f) : f_(std::move(f)) {}
    int Invoke(lua_State* L) override { return Call(L, std::index_sequence_for<A...>{}); }
    bool Matches(lua_State* L) const override {
        return lua_gettop(L) == First - 1 + static_cast<int>(sizeof...(A)) && Match(L, std::index_sequence_for<A...>{});
    }
    lua_CFunction Direct() const override { return &Entry; }
    std::vector<std::string> Parameters() const override { return TypeTexts<A...>(); }
    std::string Result() const override { return TypeText<R>::Get(); }
    bool TakesReceiver() const override { return kHasReceiver; }
    int InvokeOn(lua_State* L, Box* self) override {
        if constexpr (kHasReceiver) {
            using S = Bare<std::tuple_element_t<0, std::tuple<A...>>>;
            bool dead = false;
            if (S* p = FromBox<S>(self, dead)) return CallOn(L, *p, std::make_index_sequence<sizeof...(A) - 1>{});
        }
        return Invoke(L);  // reports a released receiver as Invoke does
    }
    // The Lua error is raised only once no native frame with live objects is left.
    static int Entry(lua_State* L) {
        auto* fn = *static_cast<Function**>(lua_touserdata(L, lua_upvalueindex(1)));
        auto* self = static_cast<Native*>(fn->first);
        int n;
        try {
            n = self->Enter(L, fn);
        } catch (...) {
            n = PushCallFailure(L, fn);
        }
        if (n < 0) return lua_error(L);
        return n;
    }

private:
    // A receiver whose metatable is one of the method's classes is its box, read without the
    // type lookups. The compared metatable stays on the stack when every argument is there
    // (nothing reads past the last one); with an argument missing it is popped first, as left
    // there it would stand in for that argument.
    int Enter(lua_State* L, const Function* fn) {
        if constexpr (kHasReceiver) {
            constexpr int kArgs = static_cast<int>(sizeof...(A));
            // The receiver alone is there whenever it has a metatable.
            const int top = kArgs > 1 ? lua_gettop(L) : kArgs;
            if (lua_getmetatable(L, 1)) {
                const bool own = fn->TakesReceiverMeta(lua_topointer(L, -1));
                if (top < kArgs) lua_settop(L, top);
                if (own) {
                    using S = Bare<std::tuple_element_t<0, std::tuple<A...>>>;
                    auto* box = static_cast<Box*>(lua_touserdata(L, 1));
                    // A value box of the receiver's very class is read in place; any other box
                    // (by reference, of a derived class, an engine object) is cast as FromBox does.
                    if constexpr (kIsValueClass<S> && kCanBox<S>) {
                        if (box->holding == Holding::Value && box->info == &ClassOf<S>())
                            return CallOn(L, static_cast<ValueBox<S>*>(box)->value,
                                          std::make_index_sequence<sizeof...(A) - 1>{});
                    }
                    bool dead = false;
                    if (S* p = FromBox<S>(box, dead))
                        return CallOn(L, *p, std::make_index_sequence<sizeof...(A) - 1>{});
                }
            }
        }
        // Not its box, a released one or no receiver: read and reported argument by argument.
        return Call(L, std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    int Call(lua_State* L, std::index_sequence<I...>) {
        (void)L;  // unused when there are no arguments and no result
        if constexpr (kHasReceiver) {
            // The receiver is read first, so a call with '.' for ':' or without its receiver
            // is reported as such, not as the first bad argument the pack happens to read.
            using S = Bare<std::tuple_element_t<0, std::tuple<A...>>>;
            S& receiver = Arg<S>(L, First);
            return CallOn(L, receiver, std::make_index_sequence<sizeof...(A) - 1>{});
        } else if constexpr (std::is_void_v<R>) {
            f_(Arg<A>(L, First + static_cast<int>(I))...);
            return 0;
        } else {
            return PushResult<R>(L, f_(Arg<A>(L, First + static_cast<int>(I))...));
        }
    }
    // The receiver given, the other arguments read from index 2 on.
    template <class S, size_t... I>
    int CallOn(lua_State* L, S& self, std::index_sequence<I...>) {
        (void)L;
        using Args = std::tuple<A...>;
        if constexpr (std::is_void_v<R>) {
            f_(self, Arg<std::tuple_element_t<I + 1, Args>>(L, 2 + static_cast<int>(I))...);
            return 0;
        } else {
            return PushResult<R>(L, f_(self, Arg<std::tuple_element_t<I + 1, Args>>(L, 2 + static_cast<int>(I))...));
        }
    }
    template <size_t... I>
    bool Match(lua_State* L, std::index_sequence<I...>) const {
        (void)L;
        return (Stack<Bare<A>>::Is(L, First + static_cast<int>(I)) && ...);
    }
    F f_;
};

// The signature of function pointers, member pointers and lambdas.
template <class R, class... A>
struct SigOf {
    using Fn = std::function<R(A...)>;
    template <int First, class F>
    static std::unique_ptr<Callable> Make(F f) {
        return std::make_unique<Native<First, F, R, A...>>(std::move(f));
    }
};
template <class F>
struct Sig : Sig<decltype(&F::operator())> {};
template <class R, class... A>
struct Sig<R (*)(A...)> : SigOf<R, A...> {};
template <class R, class... A>
struct Sig<R(A...)> : SigOf<R, A...> {};
template <class R, class... A>
struct Sig<std::function<R(A...)>> : SigOf<R, A...> {};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...) const> : SigOf<R, A...> {};
template <class C, class R, class... A>
struct Sig<R (C::*)(A...)> : SigOf<R, A...> {};

template <int First, class R, class... A>
std::unique_ptr<Callable> MakeNative(std::function<R(A...)> f) {
    return std::make_unique<Native<First, std::function<R(A...)>, R, A...>>(std::move(f));
}

// Free functions and lambdas.
template <int First, class F>
std::unique_ptr<Callable> Wrap(F f) {
    using D = std::decay_t<F>;
    return Sig<D>::template Make<First, D>(std::move(f));
}

// Member functions become functions of the receiver first.
template <class Self, class M, class R, class... A>
struct MemberCall {
    M m;
    R operator()(Self& self, A... a) const { return (self.*m)(std::forward<A>(a)...); }
};
template <class C, class R, class... A>
std::unique_ptr<Callable> WrapMember(R (C::*m)(A...)) {
    using Call = MemberCall<C, R (C::*)(A...), R, A...>;
    return std::make_unique<Native<1, Call, R, C&, A...>>(Call{m});
}
template <class C, class R, class... A>
std::unique_ptr<Callable> WrapMember(R (C::*m)(A...) const) {
    using Call = MemberCall<const C, R (C::*)(A...) const, R, A...>;
    return std::make_unique<Native<1, Call, R, const C&, A...>>(Call{m});
}

template <class T, class F>
std::unique_ptr<Callable> WrapMethod(F f) {
    if constexpr (std::is_member_function_pointer_v<F>)
        return WrapMember(f);
    else
        return Wrap<1>(std::move(f));
}

// Destroys what a box of T holds, whichever way it holds it.
bool DestroyHolder(Box* box);
template <class T>
int DestroyBox(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box || DestroyHolder(box)) return 0;
    if constexpr (kCanBox<T>) static_cast<ValueBox<T>*>(box)->value.~T();
    return 0;
}

}  // namespace detail

// The untyped part of a class registration.
class ClassBuilder {
public:
    ClassBuilder(lua_State* L, ClassInfo* info, const char* name, Holding holding, lua_CFunction gc);
    ~ClassBuilder();
    ClassBuilder(const ClassBuilder&) = delete;
    ClassBuilder& operator=(const ClassBuilder&) = delete;

protected:
    enum TableId { kMeta, kMethods, kGetters, kSetters, kClass, kStaticGetters, kStaticSetters, kTableCount };
    // Adds `c` under `name` in the table, as an overload when the name is bound already.
    void Add(TableId table, const std::string& name, std::unique_ptr<Callable> c, bool getter = false);
    // Adds as Add does and records the member in the API catalogue (when it records).
    void AddNoted(TableId table, const std::string& name, std::unique_ptr<Callable> c, ApiCatalog::Kind kind,
                  bool setter = false);
    void NoteRaw(const std::string& name, ApiCatalog::Kind kind, const char* form);
    void NameLast(std::initializer_list<const char*> names, const char* note);
    // Stores the value on the stack top under `name` (pops it).
    void SetRaw(TableId table, const std::string& name);
    void Inherit(const ClassInfo* base);
    // Classes that are not engine objects nor Referenced: held by pointer for the state's life.
    void SetLivesWithState();
    lua_State* L_;
    ClassInfo* info_;
    const void* meta_ = nullptr;  // the class metatable in this state, as lua_topointer gives it

private:
    int refs_[kTableCount];
};

template <class T>
class Class : public ClassBuilder {
public:
    static constexpr bool kIsObject = std::is_base_of_v<Object, T>;
    static constexpr Holding kHolding =
        kIsObject ? Holding::Object : (kIsReferenced<T> ? Holding::Reference : Holding::Value);

    Class(lua_State* L, const char* name) : ClassBuilder(L, &ClassOf<T>(), name, kHolding, &detail::DestroyBox<T>) {
        if constexpr (kIsObject) RegisterObjectType(typeid(T), &ClassOf<T>());
    }

    // Inherits the methods and properties bound for B (bind B first); pushes of a B pointer
    // to a T give a T.
    template <class B>
    Class& Base() {
        static_assert(std::is_base_of_v<B, T>, "not a base class");
        ClassInfo& info = ClassOf<T>();
        if constexpr (kIsObject) {
            // Engine objects travel as Object*.
            info.toBase = [](void* p) { return p; };
            info.fromBase = [](void* p) -> void* { return dynamic_cast<T*>(static_cast<Object*>(p)) ? p : nullptr; };
        } else {
            info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
            if constexpr (std::is_polymorphic_v<B>)
                info.fromBase = [](void* p) -> void* { return dynamic_cast<T*>(static_cast<B*>(p)); };
        }
        Inherit(&ClassOf<B>());
        return *this;
    }
    // Registers T as held by pointer, its objects living as long as the state (services and
    // managers that are never released while scripts run). Call first, before any push.
    Class& LivesWithState() {
        static_assert(!kIsObject && !kIsReferenced<T>, "the class already has its lifetime rule");
        SetLivesWithState();
        return *this;
    }
    // Value types: New(args...) and Class(args...) build a T.
    template <class... A>
    Class& Constructor() {
        static_assert(!kIsObject, "engine objects are created by static functions");
        static_assert(!kIsReferenced<T>, "objects held by reference are made by native code");
        AddNoted(kClass, "New",
                 detail::MakeNative<1>(std::function<T(A...)>([](A... a) { return T(std::forward<A>(a)...); })),
                 ApiCatalog::Kind::Constructor);
        return *this;
    }
    template <class F>
    Class& Method(const char* name, F f) {
        AddNoted(kMethods, name, detail::WrapMethod<T>(std::move(f)), ApiCatalog::Kind::Method);
        return *this;
    }
    template <class F>
    Class& Static(const char* name, F f) {
        AddNoted(kClass, name, detail::Wrap<1>(std::move(f)), ApiCatalog::Kind::Static);
        return *this;
    }
    // A raw Lua C function (variable arguments, several results); it may raise Lua errors
    // itself and must keep no native objects with destructors alive when it does. `form` is its
    // signature for the API listing ("(string, any)").
    Class& Raw(const char* name, lua_CFunction f, const char* form = nullptr) {
        lua_pushcfunction(L_, f);
        SetRaw(kClass, name);
        NoteRaw(name, ApiCatalog::Kind::Static, form);
        return *this;
    }
    // The same as an instance method (called with the receiver as argument 1), for methods whose
    // forms the overload matching cannot tell apart or whose error text is fixed.
    Class& RawMethod(const char* name, lua_CFunction f, const char* form = nullptr) {
        lua_pushcfunction(L_, f);
        SetRaw(kMethods, name);
        NoteRaw(name, ApiCatalog::Kind::Method, form);
        return *this;
    }
    template <class G>
    Class& Property(const char* name, G getter) {
        AddNoted(kGetters, name, detail::WrapMethod<T>(std::move(getter)), ApiCatalog::Kind::Property);
        return *this;
    }
    template <class G, class S>
    Class& Property(const char* name, G getter, S setter) {
        Property(name, std::move(getter));
        AddNoted(kSetters, name, detail::WrapMethod<T>(std::move(setter)), ApiCatalog::Kind::Property, true);
        return *this;
    }
    // Names the parameters of the form registered last (a method's receiver not counted) for
    // the API listing, with a short note where a unit or meaning is not plain from the names:
    //   .Static("Begin", &TweenShake::Begin).Args({"go", "limit", "duration", "delay"}, "in seconds")
    // Nothing happens while the listing is not recorded.
    Class& Args(std::initializer_list<const char*> names, const char* note = "") {
        NameLast(names, note);
        return *this;
    }
    // A note alone, for a property or a form without parameters.
    Class& Note(const char* note) {
        NameLast({}, note);
        return *this;
    }
    template <class M>
    Class& Field(const char* name, M T::*field) {
        AddNoted(kGetters, name, detail::Wrap<1>([field](const T& t) -> M { return t.*field; }),
                 ApiCatalog::Kind::Field);
        AddNoted(kSetters, name, detail::Wrap<1>([field](T& t, const M& v) { t.*field = v; }), ApiCatalog::Kind::Field,
                 true);
        return *this;
    }
    template <class G>
    Class& StaticProperty(const char* name, G getter) {
        AddNoted(kStaticGetters, name, detail::Wrap<1>(std::move(getter)), ApiCatalog::Kind::StaticProperty);
        return *this;
    }
    template <class G, class S>
    Class& StaticProperty(const char* name, G getter, S setter) {
        StaticProperty(name, std::move(getter));
        AddNoted(kStaticSetters, name, detail::Wrap<1>(std::move(setter)), ApiCatalog::Kind::StaticProperty, true);
        return *this;
    }
    template <class V>
    Class& Constant(const char* name, const V& value) {
        Push(L_, value);
        SetRaw(kClass, name);
        if (ApiCatalog::Recording()) NoteRaw(name, ApiCatalog::Kind::Constant, TypeText<V>::Get().c_str());
        return *this;
    }
    // A metamethod of the instances ("__add", "__eq", "__tostring", ...).
    template <class F>
    Class& Meta(const char* name, F f) {
        AddNoted(kMeta, name, detail::Wrap<1>(std::move(f)), ApiCatalog::Kind::Meta);
        return *this;
    }
};

// A global table of named integers.
class Enum {
public:
    Enum(lua_State* L, const char* name);
    ~Enum();
    Enum(const Enum&) = delete;
    Enum& operator=(const Enum&) = delete;
    Enum& Value(const char* name, int64_t value);
    template <class E>
    requires std::is_enum_v<E> Enum& Value(const char* name, E value) {
        return Value(name, static_cast<int64_t>(value));
    }

private:
    lua_State* L_;
    int ref_;
    std::string name_;
};

// A script function held as a native callback: calling it pushes the arguments, runs the
// function through the protected-call path (an error is logged with its traceback) and reads
// the result; a failed call, a result of the wrong kind, a released function or a closed state
// give the default value. Copies share one reference, released with the last of them or when
// the state closes.
template <class R, class... A>
class ScriptCallback {
public:
    static_assert(!std::is_reference_v<R>, "callbacks return values");
    explicit ScriptCallback(LuaFunction f) : f_(std::move(f)) {}

    R operator()(A... args) const {
        const StateToken* token = f_.Token();
        if (!token) return R();
        lua_State* L = token->L;
        const int top = lua_gettop(L);
        if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 2)) {
            LogScriptError("script stack overflow in a callback");
            return R();
        }
        f_.Push(L);
        try {
            (engine::lua::Push(L, args), ...);
        } catch (const std::exception& e) {
            lua_settop(L, top);
            LogScriptError(std::string("callback argument: ") + e.what());
            return R();
        }
        constexpr int kResults = std::is_void_v<R> ? 0 : 1;
        // A failed call left the stack as it was, and may have closed the state (a script that
        // destroyed its own host): `L` is not touched again.
        if (!ProtectedCall(L, static_cast<int>(sizeof...(A)), kResults)) return R();
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
        } else {
            R result{};
            try {
                // A condition a script returns is read as Lua reads one (any value but nil
                // and false is true); arguments stay strict.
                if constexpr (std::is_same_v<detail::Bare<R>, bool>)
                    result = lua_toboolean(L, -1) != 0;
                else
                    result = Stack<detail::Bare<R>>::Get(L, -1);
            } catch (const std::exception& e) {
                LogScriptError(std::string("callback result: ") + e.what());
            }
            lua_settop(L, top);
            return result;
        }
    }
    const LuaFunction& function() const { return f_; }

private:
    LuaFunction f_;
};

// std::function parameters take script functions (nil: an empty callable); a native callable
// reaches scripts as a function.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    static void Push(lua_State* L, const Fn& f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        if (const auto* cb = f.template target<ScriptCallback<R, A...>>()) {
            cb->function().Push(L);
            return;
        }
        auto fn = std::make_unique<Function>();
        fn->name = "callback";
        fn->AddOverload(detail::MakeNative<1>(f));
        PushFunction(L, std::move(fn));
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
    static Fn Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return Fn();
        if (!lua_isfunction(L, i)) ThrowArg(L, i, "function");
        return Fn(ScriptCallback<R, A...>(LuaFunction(LuaRef::FromStack(L, i))));
    }
};

}  // namespace engine::lua
