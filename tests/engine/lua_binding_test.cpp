// The binding layer seen from scripts: value classes with constructors, overloads, properties,
// fields, statics, constants and operators; engine objects held weakly; native classes held by
// reference under both lifetime rules; script functions as native callbacks; byte strings;
// nearest bound classes; 64-bit integers; enums.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaApiCatalog.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::lua::Class;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaValue;

// A value class with two constructors, a static factory and two Add forms whose results differ, so
// a test can tell from the returned total which overload ran.
struct Counter {
    Counter() = default;
    explicit Counter(int v) : value(v) {}
    // The product with step is what makes field writes visible: starting at 1 with step 10, Add(2)
    // gives 1 + 2 * 10 = 21, and with step 0 the total stays as it was.
    int Add(int n) { return value += n * step; }
    // Adds the length in bytes and ignores step, so 'abc' on a value of 1 gives 4.
    int AddText(const std::string& s) { return value += static_cast<int>(s.size()); }
    int Get() const { return value; }
    void Set(int v) { value = v; }
    // std::stoi throws when the text holds no number. The bad-call test relies on this to see a
    // C++ exception arrive in the script as a Lua error prefixed with the function's name.
    static Counter Parse(const std::string& s) { return Counter(std::stoi(s)); }
    // Returned by reference so that the static property can both read and write it. It belongs to
    // the process, not to a Lua state, and the fixture does not reset it, so a test should write
    // it before it reads it.
    static int& Made() {
        static int made = 0;
        return made;
    }
    int value = 0;
    int step = 1;
};

// An engine component, so scripts reach it through the engine's object handling rather than by
// value; its lifetime ends with its game object.
class Probe : public engine::Component {
public:
    std::string TypeName() const override { return "Probe"; }
    int Ping(int x) { return x * 2; }
    std::string label = "probe";
};

// Adds one method to Probe. A script that can call both Extra and Ping shows that the object was
// pushed as its most derived bound class and still inherits.
class SubProbe : public Probe {
public:
    std::string TypeName() const override { return "SubProbe"; }
    int Extra() const { return 7; }
};

// Holds a script callback and calls it later, as native components do.
struct Callbacks {
    // The static outlives any single LuaState, while the function it holds belongs to one.
    // TearDown therefore empties it before the state goes away.
    static LuaFunction& Held() {
        static LuaFunction f;
        return f;
    }
};

// The jump from 1 to 5 makes a mix-up between an enumerator's position and its value show up: Auto
// + On must be 6.
enum class Mode { Off = 0, On = 1, Auto = 5 };

// A service held by reference with a handle: scripts see the native object itself.
struct Service : engine::lua::Referenced {
    int level = 1;
    std::string title = "svc";
    int Raise(int by) { return level += by; }
    // The unique_ptr is the sole owner and scripts receive the raw pointer. Resetting it destroys
    // the service while a script may still hold a userdata for it, which is the situation the
    // release test needs.
    static std::unique_ptr<Service>& Current() {
        static std::unique_ptr<Service> s;
        return s;
    }
};

// A registry that lives as long as the state: held by pointer without a handle.
struct Registry {
    // Has to be spelled out: declaring the copy constructor below, even as deleted, stops the
    // compiler from supplying a default one.
    Registry() = default;
    // With copying deleted, a binding that took the registry by value would fail to compile
    // instead of quietly handing scripts a copy.
    Registry(const Registry&) = delete;
    int entries = 0;
    // One instance for the whole process, so entries keeps its value from one test to the next.
    static Registry& Instance() {
        static Registry r;
        return r;
    }
};

// A polymorphic family held by reference; Puppy is not bound.
struct Animal : engine::lua::Referenced {
    // The virtual functions make the family polymorphic, so the real class of an object can be
    // found from an Animal pointer.
    virtual ~Animal() = default;
    virtual std::string Sound() const { return "..."; }
};
// Fetch exists from this level down, so a script that can call it on an object passed as Animal*
// must have received it as a Dog.
struct Dog : Animal {
    std::string Sound() const override { return "woof"; }
    int Fetch() const { return 3; }
};
struct Puppy : Dog {
    // Gives a different answer from Dog, so the test can see virtual dispatch still reach Puppy
    // although scripts see the object as a Dog.
    std::string Sound() const override { return "yip"; }
};

// A family held by reference whose base carries the properties and the method.
struct Shape : engine::lua::Referenced {
    // Needs to be virtual because Current() holds a Square through a unique_ptr to Shape and
    // deletes it by that base type.
    virtual ~Shape() = default;
    int sides = 3;
    // Returns the same member that is also bound directly as a field, so a write through the field
    // must show in the getter.
    int Sides() const { return sides; }
    int Scaled(int by) const { return sides * by; }
    static std::unique_ptr<Shape>& Current() {
        static std::unique_ptr<Shape> s;
        return s;
    }
};
struct Square : Shape {
    // Runs after Shape has set sides to 3, so a Square reports 4 through members that are all
    // declared in the base.
    Square() { sides = 4; }
};

// An engine object class nobody binds.
class HiddenProbe : public Probe {
public:
    // Reports its own type name but has no registration in BindTestClasses, so pushing it makes
    // the binding walk up to Probe.
    std::string TypeName() const override { return "HiddenProbe"; }
};

// Native holders of script callbacks.
struct Hub {
    // Holds a script function behind an ordinary std::function. Calling an empty one throws
    // std::bad_function_call, so tests assert that it is set before they call it.
    static std::function<int(int)>& Held() {
        static std::function<int(int)> f;
        return f;
    }
    static std::function<void(Service*, const std::string&)>& Notify() {
        static std::function<void(Service*, const std::string&)> f;
        return f;
    }
};
using Notifier = std::function<void(Service*, const std::string&)>;  // a named delegate type

// Registers the whole set on one state; the fixture calls it for its own state and the listing
// test for a second one. Where a class and its base are both bound here, the base comes first.
// Args() describes the member registered just before it, so keep the two together when inserting a
// line.
void BindTestClasses(lua_State* L) {
    // Registering Add twice builds an overload set, resolved by argument type. The static New(a,
    // b) joins the constructors, so Counter(2, 3) works and gives 5. Stepping returns the assigned
    // int, which is why its listed result is integer although it takes a boolean.
    Class<Counter>(L, "Counter")
        .Constructor<int>()
        .Constructor<>()
        .Method("Add", &Counter::Add)
        .Args({"n"}, "n times the step")
        .Method("Add", &Counter::AddText)
        .Method("AddTwice", [](Counter& c, int n) { return c.Add(n) + c.Add(n); })
        .Method("Stepping", [](Counter& c, bool on) { return (c.step = on ? 1 : 0); })
        .Args({"on"})
        .Property("value", &Counter::Get, &Counter::Set)
        .Field("step", &Counter::step)
        .Static("Parse", &Counter::Parse)
        .Args({"text"})
        .Static("New", [](int a, int b) { return Counter(a + b); })
        .Args({"a", "b"}, "the sum")
        .StaticProperty(
            "made", [] { return Counter::Made(); }, [](int v) { Counter::Made() = v; })
        .Constant("Max", 100)
        .Meta("__add", [](const Counter& a, const Counter& b) { return Counter(a.value + b.value); })
        .Meta("__eq", [](const Counter& a, const Counter& b) { return a.value == b.value; });
    // Registers no members of its own; it is the link that joins Probe to the engine's Object in
    // the inheritance chain.
    Class<engine::Component>(L, "Component").Base<engine::Object>();
    // Make names the new game object after its argument and returns the component, so native code
    // can later look up the same object with GameObject::Find.
    Class<Probe>(L, "Probe")
        .Base<engine::Component>()
        .Method("Ping", &Probe::Ping)
        .Field("label", &Probe::label)
        .Static("Make",
                [](const std::string& name) { return engine::GameObject::Create(name)->AddComponent<Probe>(); });
    Class<SubProbe>(L, "SubProbe").Base<Probe>().Method("Extra", &SubProbe::Extra);
    // Name turns a null pointer into "none", which lets a script test observe that a destroyed
    // object reached native code as nullptr.
    Class<Callbacks>(L, "Callbacks")
        .Static("Hold", [](LuaFunction f) { Callbacks::Held() = std::move(f); })
        .Static("Twice", [](int64_t v) { return v * 2; })
        .Static("Name", [](Probe* p) { return p ? p->objectName() : std::string("none"); });
    // Values may be given as plain integers or as enumerators; Auto uses the second form so that
    // both are exercised.
    engine::lua::Enum(L, "Mode").Value("Off", 0).Value("On", 1).Value("Auto", Mode::Auto);

    // title goes through a pair of lambdas and level through a member pointer, so reads and writes
    // of the native object are covered on both routes.
    Class<Service>(L, "Service")
        .Static("Current", []() -> Service* { return Service::Current().get(); })
        .Field("level", &Service::level)
        .Property(
            "title", [](Service& s) { return s.title; }, [](Service& s, const std::string& t) { s.title = t; })
        .Method("Raise", &Service::Raise);
    // The explicit Registry& return type matters: without it the lambda would return by value,
    // which the deleted copy constructor forbids. LivesWithState() fits here because the instance
    // is a static that outlasts each test's state.
    Class<Registry>(L, "Registry")
        .LivesWithState()
        .Static("Instance", []() -> Registry& { return Registry::Instance(); })
        .Field("entries", &Registry::entries);
    // sides is exposed as a field and count as a property with a getter only, both over the same
    // int, so the two inherited read paths can be compared.
    Class<Shape>(L, "Shape")
        .Field("sides", &Shape::sides)
        .Property("count", &Shape::Sides)
        .Method("Scaled", &Shape::Scaled)
        .Static("Current", []() -> Shape* { return Shape::Current().get(); });
    // Left without members on purpose of the inheritance tests: whatever a script reads or calls
    // on a Square is found through Shape.
    Class<Square>(L, "Square").Base<Shape>();
    Class<Animal>(L, "Animal").Method("Sound", &Animal::Sound);
    Class<Dog>(L, "Dog").Base<Animal>().Method("Fetch", &Dog::Fetch);
    // Collects the conversions in both directions: std::function as parameter and as result, bytes
    // as an owned vector and as a borrowed span, signed and unsigned 64-bit integers, and an enum
    // parameter. Same compares raw addresses, so two nulls count as equal.
    Class<Hub>(L, "Hub")
        .Static("Hold", [](std::function<int(int)> f) { Hub::Held() = std::move(f); })
        .Static("OnNotify", [](Notifier f) { Hub::Notify() = std::move(f); })
        .Static("Doubler", [] { return std::function<int(int)>([](int v) { return v * 2; }); })
        .Static("Held", [] { return Hub::Held(); })
        .Static("Echo", [](const std::vector<uint8_t>& b) { return b; })
        .Static("Sum",
                [](std::span<const uint8_t> b) {
                    // Adding into an int keeps the total from wrapping at 256, and the unsigned
                    // element type makes the byte 250 count as 250, not as a negative number.
                    int sum = 0;
                    for (uint8_t v : b) sum += v;
                    return sum;
                })
        .Static("Echo64", [](int64_t v) { return v; })
        .Static("EchoU64", [](uint64_t v) { return v; })
        .Static("Same", [](Service* a, Service* b) { return a == b; })
        .Static("Mode", [](Mode m) { return m == Mode::Auto ? std::string("auto") : std::string("other"); });
}

// Gives each test a fresh Lua state with the test classes bound, on top of the engine's own test
// setup. The static holders above are shared between tests, so it also clears those that hold
// callbacks or owned objects.
class LuaBindingTest : public qvtest::EngineTest {
protected:
    // The engine part is set up first, so the state is created and bound in an engine that is
    // already running.
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<LuaState>();
        BindTestClasses(state->L());
    }
    // Order matters: script callbacks and native objects are released while the state still
    // exists, then the state closes, and the engine goes down last. A new static holder of a
    // callback or object needs its own line here.
    void TearDown() override {
        Callbacks::Held() = LuaFunction();
        Hub::Held() = nullptr;
        Hub::Notify() = nullptr;
        Service::Current().reset();
        Shape::Current().reset();
        state.reset();
        EngineTest::TearDown();
    }
    // Wraps the code in a function, so it may hold several statements and must return a value,
    // then hands the result back as text through the global __result. Globals set by the code live
    // on for later Eval calls in the same test; locals do not.
    std::string Eval(const std::string& code) {
        // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value.
        // After a failed chunk the code therefore carries on and reads whatever __result held
        // before.
        EXPECT_TRUE(state->DoString("__result = tostring((function() " + code + " end)())")) << code;
        return state->GetTable("_G").Get("__result").AsString();
    }
    // The error text a chunk raises, or "" when it does not.
    std::string ErrorOf(const std::string& code) {
        return Eval("local ok, e = pcall(function() " + code + " end); return ok and '' or e");
    }
    std::unique_ptr<LuaState> state;
};

// The cases share one state and run in order. Worked numbers: AddTwice(1) from 9 adds the running
// totals 10 + 11 = 21, and from 2 gives 3 + 4 = 7. Twice on the large int64 gives
// 9223372036854775806, which would not survive a trip through a double.
TEST_F(LuaBindingTest, ValueClassesFromScripts) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return Counter.New(5).value", "5"},
        {"return Counter(3).value", "3"},
        {"return Counter().value", "0"},
        {"local c = Counter(1); c:Add(4); return c.value", "5"},
        {"local c = Counter(1); return c:Add('abc')", "4"},
        {"local c = Counter(1); c.step = 10; c:Add(2); return c.value", "21"},
        {"local c = Counter(1); c.value = 9; return c:AddTwice(1)", "21"},
        {"return Counter.Parse('17').value", "17"},
        {"return Counter(2, 3).value", "5"},  // a static New is one more form of Class(...)
        // nil and a missing boolean read as false.
        {"local c = Counter(1); c:Stepping(); return c.step", "0"},
        {"local c = Counter(1); c:Stepping(nil); return c.step", "0"},
        {"local c = Counter(1); c.step = 0; c:Stepping(true); return c.step", "1"},
        {"return Counter.Max", "100"},
        {"Counter.made = 4; return Counter.made", "4"},
        {"return (Counter(2) + Counter(3)).value", "5"},
        {"return Counter(2) == Counter(2)", "true"},
        {"return Mode.Auto + Mode.On", "6"},
        {"return Callbacks.Twice(int64.new('4611686018427387903'))", "9223372036854775806"},
        {"return Callbacks.Twice(21)", "42"},
        {"return getmetatable(Counter(1))", "false"},  // the binding's tables stay out of reach
        {"local c = Counter(2); local add = c.AddTwice; return add(c, 1)", "7"},
    };
    // A non-fatal check with the snippet as its message, so one failing case is named and the rest
    // still run.
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

// Fragments are searched for rather than compared whole, since the message may carry a position in
// front. Argument numbers count the receiver, so the first value written after ':' is #2, whereas
// overload errors for ':' calls leave the receiver out of the listed types.
TEST_F(LuaBindingTest, BadCallsRaiseClearErrors) {
    struct Case {
        const char* code;
        const char* fragment;
    } cases[] = {
        // A method called on its object is told with ':' and without the receiver; a bound
        // object among the arguments by its class.
        {"Counter(1):Add(true)", "no overload of 'Counter:Add' takes (boolean); candidates:"},
        {"Counter(1):Add(Counter(2))", "no overload of 'Counter:Add' takes (Counter); candidates:"},
        {"local add = Counter(1).Add; add(1, true)",
         "no overload of 'Counter.Add' takes (number, boolean); candidates:\n"
         "  Counter.Add(Counter, integer) -> integer"},
        {"Counter.Parse(5)", "bad argument #1 to 'Counter.Parse' (string expected, got number)"},
        {"local c = Counter(1); c.nothing = 1", "cannot set field 'nothing' of Counter"},
        {"Counter.Parse('x')", "Counter.Parse: stoi"},
        {"Callbacks.Twice(1.5)", "bad argument #1 to 'Callbacks.Twice' (integer expected, got number)"},
        // '.' for ':' is named as such, before any other argument is looked at.
        {"Counter(1).AddTwice('x', 1)", "calling 'AddTwice' on bad self: use ':' (Counter expected, got string)"},
        {"Counter(1).AddTwice(Probe.Make('p'), 1)",
         "calling 'AddTwice' on bad self: use ':' (Counter expected, got userdata)"},
        {"Counter(1).AddTwice(1, 'x')", "calling 'AddTwice' on bad self: use ':' (Counter expected, got number)"},
        // A missing argument is missing, not the receiver's metatable.
        {"Counter(1):AddTwice()", "bad argument #2 to 'Counter.AddTwice' (number expected, got no value)"},
        // A property write names the script's line, not the binding's own chunk.
        {"local c = Counter(1)\n c.value = 'x'",
         ":2: bad argument #2 to 'Counter.value' (number expected, got string)"},
        {"Counter(1):Add(true)", "candidates:\n  Counter:Add(integer) -> integer\n  Counter:Add(string) -> integer"},
        // A boolean is a boolean: other values are refused, not read by truthiness.
        {"Counter(1):Stepping('no')", "bad argument #2 to 'Counter.Stepping' (boolean expected, got string)"},
        {"Counter(1):Stepping(0)", "bad argument #2 to 'Counter.Stepping' (boolean expected, got number)"},
        {"Counter(1):Stepping({})", "bad argument #2 to 'Counter.Stepping' (boolean expected, got table)"},
        {"Counter(1):Stepping(print)", "bad argument #2 to 'Counter.Stepping' (boolean expected, got function)"},
    };
    for (const Case& c : cases) {
        // If the snippet raises nothing this is an empty string, the search finds nothing and the
        // case fails, so a missing error cannot pass unnoticed.
        std::string e = ErrorOf(c.code);
        EXPECT_NE(e.find(c.fragment), std::string::npos) << c.code << " gave: " << e;
    }
}

// A class registered with parameter names that do not fit its form.
struct Misnamed {
    // Two parameters, registered below with a single name, to give the catalog one mismatch to
    // report.
    int Two(int a, int b) const { return a + b; }
};

// The listing shows the names and notes the registrations give and every form of New (a static
// New is one of the constructor's forms, as Class(...) calls it); names that do not fit their
// form are a problem of the listing, which the generator refuses.
TEST_F(LuaBindingTest, ApiListingShowsParameterNamesAndEveryFormOfNew) {
    using engine::lua::ApiCatalog;
    ApiCatalog::Clear();
    // Recording is switched on after the fixture has already bound its classes, so the test has to
    // bind them again on a state of its own to fill the catalog.
    ApiCatalog::SetRecording(true);
    {
        LuaState recorded;
        BindTestClasses(recorded.L());
        Class<Misnamed>(recorded.L(), "Misnamed").Method("Two", &Misnamed::Two).Args({"only"});
        // Switched off before any check runs, so an early exit from a failed assertion cannot
        // leave recording on for later tests.
        ApiCatalog::SetRecording(false);
        const std::string md = ApiCatalog::Markdown();
        // Forms that share a name fill one row, in registration order, joined by <br>. The note
        // and parameter names belong to the form they were given for, so the text form of Add
        // shows neither, and a method's receiver is left out.
        for (const char* row : {
                 "| Add | method | `(n: integer) -> integer` — n times the step<br>`(string) -> integer` |",
                 "| New | constructor | `(integer) -> Counter`<br>`() -> Counter`<br>"
                 "`(a: integer, b: integer) -> Counter` — the sum |",
                 "| Parse | static | `(text: string) -> Counter` |",
                 "| Stepping | method | `(on: boolean) -> integer` |",
             })
            EXPECT_NE(md.find(row), std::string::npos) << row << "\nin:\n" << md;
        // Fatal because the next line indexes the first entry. The exact count also shows that no
        // registration in BindTestClasses is reported as a problem.
        ASSERT_EQ(ApiCatalog::Problems().size(), 1u);
        EXPECT_EQ(ApiCatalog::Problems()[0], "Misnamed.Two: 1 parameter names for 2 parameters");
    }
    ApiCatalog::Clear();
}

TEST_F(LuaBindingTest, EngineObjectsKeepIdentityAndInherit) {
    // P is deliberately a global: the following Eval calls are separate chunks and need to find
    // the same userdata.
    EXPECT_EQ(Eval("P = Probe.Make('first'); return P:Ping(21)"), "42");
    EXPECT_EQ(Eval("return P.label .. ' ' .. P.name"), "probe first");
    EXPECT_EQ(Eval("P.label = 'renamed'; return P.label"), "renamed");
    // Fetches the component from the native side, to show that the script's write changed the real
    // object and not a copy.
    Probe* probe = engine::GameObject::Find("first")->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "renamed");
    EXPECT_EQ(Eval("return Callbacks.Name(P)"), "first");

    // The same object pushed again is the same userdata.
    state->GetTable("_G").Set("Again", LuaValue(static_cast<engine::Object*>(probe)));
    // rawequal skips any __eq metamethod, so this proves a single userdata and not just two that
    // compare equal.
    EXPECT_EQ(Eval("return rawequal(P, Again)"), "true");

    // Passed on as a plain Object pointer, so the static type says nothing of SubProbe. The
    // expected 9 is Extra's 7 plus Ping(1), which is 2.
    auto* sub = engine::GameObject::Create("second")->AddComponent<SubProbe>();
    state->GetTable("_G").Set("S", LuaValue(static_cast<engine::Object*>(sub)));
    EXPECT_EQ(Eval("return S:Extra() + S:Ping(1)"), "9") << "pushed as its most derived class";
}

TEST_F(LuaBindingTest, DestroyedObjectReadsNilLikeAndCallsRaise) {
    ASSERT_EQ(Eval("P = Probe.Make('doomed'); return IsNull(P)"), "false");
    // Destroying the game object takes its component along, while P stays a non-nil userdata in
    // the script. The checks that follow show the split: reads give nil, but a method call raises.
    engine::Object::DestroyImmediate(engine::GameObject::Find("doomed"));
    EXPECT_EQ(Eval("return IsNull(P)"), "true");
    EXPECT_EQ(Eval("return tostring(P.label) .. ' ' .. tostring(P.name)"), "nil nil");
    EXPECT_EQ(Eval("return tostring(P)"), "null");
    EXPECT_EQ(Eval("return Callbacks.Name(P)"), "none") << "native code receives null";
    std::string e = ErrorOf("P:Ping(1)");
    EXPECT_NE(e.find("Probe.Ping: attempt to use a destroyed Probe"), std::string::npos) << e;
}

TEST_F(LuaBindingTest, TheSweepDropsOnlyTheBoxesOfDestroyedObjects) {
    ASSERT_EQ(Eval("P = Probe.Make('doomed'); K = Probe.Make('kept'); return IsNull(P)"), "false");
    engine::Object::DestroyImmediate(engine::GameObject::Find("doomed"));
    // The first sweep drops the one box whose object is gone, and the second finds nothing left to
    // drop. K shows that a live object's box is not counted.
    EXPECT_EQ(engine::lua::SweepDestroyedObjects(state->L()), 1);
    EXPECT_EQ(engine::lua::SweepDestroyedObjects(state->L()), 0);
    EXPECT_EQ(Eval("return IsNull(P)"), "true") << "the script's own reference stays nil-like";
    EXPECT_EQ(Eval("return Callbacks.Name(K)"), "kept") << "a live object keeps its box";
}

TEST_F(LuaBindingTest, ErrorsInsideCallbacksAreLoggedWithTraceback) {
    ASSERT_TRUE(state->DoString("Callbacks.Hold(function(n) if n > 1 then error('too big: ' .. n) end return n end)"));
    LuaFunction& held = Callbacks::Held();
    ASSERT_TRUE(held.IsAlive());
    // The call returns an optional list of results, so it is dereferenced only after the has_value
    // check.
    auto ok = held.Call({LuaValue(1)});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)[0].AsInteger(), 1);

    // Clears earlier output so that exactly one exception entry can be expected, holding both the
    // message and the traceback.
    log.Clear();
    EXPECT_FALSE(held.Call({LuaValue(3)}).has_value());
    auto lines = log.Lines(engine::LogType::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("too big: 3"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stack traceback:"), std::string::npos) << lines[0];
}

// The cases build on each other: the first sets the globals A and B, the second writes level 7
// through A, and the third raises it by 2, which is why the native object must end at 9.
// Reordering them breaks the later ones.
TEST_F(LuaBindingTest, ServicesByReferenceKeepIdentityAndWriteThrough) {
    Service::Current() = std::make_unique<Service>();
    Service* native = Service::Current().get();
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"A = Service.Current(); B = Service.Current(); return A == B and rawequal(A, B)", "true"},
        {"A.level = 7; return B.level", "7"},
        {"A.title = 'renamed'; return A:Raise(2) .. ' ' .. B.title", "9 renamed"},
        {"return Hub.Same(A, B)", "true"},
        {"R = Registry.Instance(); R.entries = 4; return rawequal(R, Registry.Instance())", "true"},
        {"return IsNull(A)", "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
    EXPECT_EQ(native->level, 9);
    EXPECT_EQ(native->title, "renamed");
    EXPECT_EQ(Registry::Instance().entries, 4);
}

TEST_F(LuaBindingTest, ReleasedServiceReadsNilLikeAndItsCallRaises) {
    Service::Current() = std::make_unique<Service>();
    ASSERT_EQ(Eval("Held = Service.Current(); return Held.level"), "1");
    // Destroys the service while the script still holds it. Reads then give nil, whereas a method
    // call or a field write raises.
    Service::Current().reset();
    EXPECT_EQ(Eval("return IsNull(Held)"), "true");
    EXPECT_EQ(Eval("return tostring(Held.level) .. ' ' .. tostring(Held.title) .. ' ' .. tostring(Held)"),
              "nil nil null");
    // True because the released userdata and nil both arrive as null pointers, and Same finds them
    // equal.
    EXPECT_EQ(Eval("return tostring(Hub.Same(Held, nil))"), "true") << "native code receives null";
    std::string e = ErrorOf("Held:Raise(1)");
    EXPECT_NE(e.find("Service.Raise: attempt to use a destroyed Service"), std::string::npos) << e;
    e = ErrorOf("Held.level = 3");
    EXPECT_NE(e.find("attempt to use a destroyed Service"), std::string::npos) << e;

    // A new object at any address is a new userdata, never the released one.
    Service::Current() = std::make_unique<Service>();
    // The allocator may give the new service the address of the old one, so identity must not rest
    // on the address alone. Both halves have to be false for the result to be "false".
    EXPECT_EQ(Eval("return rawequal(Held, Service.Current()) or IsNull(Service.Current())"), "false");
}

// A property read or method call takes its receiver without the type lookups only when the
// receiver's metatable is one of the classes the member is bound in (its own and those that
// inherit it); anything else goes through the full checks. Engine code holds the class's
// index function (as the texts service does) and may call it with any values.
TEST_F(LuaBindingTest, InheritedMembersAndDirectIndexCallsCheckTheirReceiver) {
    // Stored as a Shape pointer but really a Square, so the members used below are reached by
    // inheritance.
    Shape::Current() = std::make_unique<Square>();
    lua_State* L = state->L();
    // On success the metatable is left on the stack. Its index function is copied to a global,
    // which pops the function, and the lua_pop after that removes the metatable and restores the
    // balance.
    ASSERT_TRUE(engine::lua::PushMetatable(L, &engine::lua::ClassOf<Shape>()));
    lua_getfield(L, -1, "__indexfn");
    lua_setglobal(L, "ShapeIndex");
    lua_pop(L, 1);
    // A userdata of somebody else's, with a metatable of its own, whose bytes are no box.
    auto* foreign = static_cast<unsigned char*>(lua_newuserdata(L, 2));
    foreign[0] = foreign[1] = 0xff;
    // An empty metatable of its own, so the userdata matches none of the bound classes although it
    // is a userdata like theirs.
    lua_newtable(L);
    lua_setmetatable(L, -2);
    // The global also keeps the block from being collected, so the native pointer can still be
    // read at the end of the test.
    lua_setglobal(L, "Foreign");

    // Besides ordinary access, the index function is called directly with extra values, with no
    // key and with an unknown key; the last two give nil instead of an error. With sides at 6,
    // Scaled(3) gives 18.
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"Sq = Shape.Current(); return Sq.sides .. ' ' .. Sq.count .. ' ' .. Sq:Scaled(2)", "4 4 8"},
        {"Sq.sides = 6; return Sq.count .. ' ' .. Sq:Scaled(1)", "6 6"},
        {"return ShapeIndex(Sq, 'count')", "6"},
        {"return ShapeIndex(Sq, 'count', 'more', 'values')", "6"},
        {"return tostring(ShapeIndex(Sq))", "nil"},
        {"return tostring(ShapeIndex(Sq, 'nothing'))", "nil"},
        {"return type(ShapeIndex(Sq, 'Scaled'))", "function"},
        {"return ShapeIndex(Sq, 'Scaled')(Sq, 3)", "18"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;

    // Each wrong receiver takes a full type check: another bound class, a foreign userdata and a
    // plain string. A property reports it as argument #1, a method as a bad self.
    struct Failure {
        const char* code;
        const char* fragment;
    } failures[] = {
        {"return ShapeIndex(Counter(1), 'count')", "bad argument #1 to 'Shape.count' (Shape expected, got userdata)"},
        {"return ShapeIndex(Foreign, 'sides')", "bad argument #1 to 'Shape.sides' (Shape expected, got userdata)"},
        {"return ShapeIndex(Foreign, 'count', 1)", "(Shape expected, got userdata)"},
        {"return ShapeIndex('text', 'count')", "(Shape expected, got string)"},
        {"return Sq.Scaled(Foreign, 1)", "calling 'Scaled' on bad self: use ':' (Shape expected, got userdata)"},
        {"return Sq.Scaled(Counter(1), 1)", "calling 'Scaled' on bad self: use ':' (Shape expected, got userdata)"},
        {"return Sq:Scaled()", "bad argument #2 to 'Shape.Scaled' (number expected, got no value)"},
        {"return Sq:Scaled('x')", "bad argument #2 to 'Shape.Scaled' (number expected, got string)"},
    };
    for (const Failure& f : failures) {
        std::string e = ErrorOf(f.code);
        EXPECT_NE(e.find(f.fragment), std::string::npos) << f.code << " gave: " << e;
    }
    EXPECT_EQ(foreign[0], 0xff) << "the foreign userdata is never written";

    // Released, the derived object reads nil through the inherited getters, and the inherited
    // method names it as destroyed.
    Shape::Current().reset();
    EXPECT_EQ(
        Eval("return tostring(Sq.sides) .. ' ' .. tostring(Sq.count) .. ' ' .. tostring(ShapeIndex(Sq, 'count'))"),
        "nil nil nil");
    // The message names Shape, the class Scaled is bound in, although the object was a Square.
    std::string e = ErrorOf("Sq:Scaled(1)");
    EXPECT_NE(e.find("attempt to use a destroyed Shape"), std::string::npos) << e;
}

TEST_F(LuaBindingTest, ScriptFunctionsAsNativeCallbacks) {
    ASSERT_TRUE(state->DoString("Hub.Hold(function(n) if n < 0 then error('negative: ' .. n) end return n * 10 end)"));
    ASSERT_TRUE(Hub::Held());
    // 4 * 10 = 40, with the script's number converted to int by the std::function's result type.
    EXPECT_EQ(Hub::Held()(4), 40);

    log.Clear();
    // The script error does not leave the callable as a C++ exception: it is logged, and the
    // caller gets 0, the default for int.
    EXPECT_EQ(Hub::Held()(-2), 0) << "a failing call gives the default";
    auto lines = log.Lines(engine::LogType::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("negative: -2"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stack traceback:"), std::string::npos) << lines[0];

    // A result of the wrong kind is logged and gives the default.
    ASSERT_TRUE(state->DoString("Hub.Hold(function() return 'text' end)"));
    log.Clear();
    EXPECT_EQ(Hub::Held()(1), 0);
    EXPECT_TRUE(log.Contains("callback result")) << "wrong result kind is logged";

    // Objects held by reference reach the script as themselves; nil gives an empty callable.
    Service::Current() = std::make_unique<Service>();
    ASSERT_TRUE(
        state->DoString("Hub.OnNotify(function(s, text) s.title = text; Seen = rawequal(s, Service.Current()) end)"));
    Hub::Notify()(Service::Current().get(), "told");
    EXPECT_EQ(Service::Current()->title, "told");
    EXPECT_EQ(Eval("return Seen"), "true");
    // nil gives an empty std::function rather than one that fails when called, so native code can
    // test it before use.
    ASSERT_TRUE(state->DoString("Hub.OnNotify(nil)"));
    EXPECT_FALSE(Hub::Notify());

    // Native callables reach scripts as functions, and a held script function as itself.
    EXPECT_EQ(Eval("return Hub.Doubler()(21)"), "42");
    // The function goes into a std::function and out again, and the script gets its original back
    // rather than a wrapper around it.
    EXPECT_EQ(Eval("local f = function(n) return n + 1 end; Hub.Hold(f); return rawequal(Hub.Held(), f)"), "true");
}

TEST_F(LuaBindingTest, CallbackReferenceIsReleasedWithTheCallableAndTheState) {
    // The table holds its values weakly and f is a local that ends with the chunk, so from here on
    // the callable in Hub is what keeps the function alive.
    ASSERT_TRUE(state->DoString(
        "Weak = setmetatable({}, {__mode = 'v'}) local f = function(n) return n end Weak[1] = f Hub.Hold(f)"));
    state->Collect();
    EXPECT_EQ(Eval("return Weak[1] ~= nil"), "true") << "the callable keeps the function alive";
    // Copying the std::function shares the hold on the script function, so clearing the original
    // alone must not release it.
    std::function<int(int)> copy = Hub::Held();
    Hub::Held() = nullptr;
    state->Collect();
    EXPECT_EQ(Eval("return Weak[1] ~= nil"), "true") << "a copy still holds it";
    copy = nullptr;
    state->Collect();
    EXPECT_EQ(Eval("return Weak[1] == nil"), "true") << "released with the last copy";

    ASSERT_TRUE(state->DoString("Hub.Hold(function(n) return n + 1 end)"));
    EXPECT_EQ(Hub::Held()(1), 2);
    // Closes the state while Hub still holds a callable from it, to test the reverse order of the
    // one TearDown uses.
    state->Close();
    log.Clear();
    EXPECT_EQ(Hub::Held()(1), 0) << "after the state closes the callable gives the default";
    Hub::Held() = nullptr;  // and dies without touching the closed state
    // The log was cleared after the close, so this covers both the call on the closed state and
    // the destruction of the callable.
    EXPECT_TRUE(log.Lines(engine::LogType::Exception).empty());
}

// The doubled backslashes leave the escapes for Lua to decode, so the C strings contain no real
// zero byte. The first text has 5 bytes, and Sum gives 1 + 0 + 2 + 0 + 250 = 253.
TEST_F(LuaBindingTest, ByteStringsBothWaysWithEmbeddedZeros) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"local s = Hub.Echo('a\\0b\\0\\255'); return type(s) .. #s", "string5"},
        {"return Hub.Echo('a\\0b\\0\\255') == 'a\\0b\\0\\255'", "true"},
        {"return Hub.Echo('')", ""},
        {"return Hub.Sum('\\1\\0\\2\\0\\250')", "253"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
    std::string e = ErrorOf("Hub.Echo({1, 2})");
    EXPECT_NE(e.find("byte string expected, got table"), std::string::npos) << e;
}

TEST_F(LuaBindingTest, UnboundTypesArePushedAsTheirNearestBoundBase) {
    auto* hidden = engine::GameObject::Create("hidden")->AddComponent<HiddenProbe>();
    state->GetTable("_G").Set("H", LuaValue(static_cast<engine::Object*>(hidden)));
    EXPECT_EQ(Eval("return H:Ping(4)"), "8") << "an unbound component is pushed as Probe, not Object";

    // A local object, so the userdata pushed for it must not own it. It is pushed through an
    // Animal pointer and still offers Fetch, which Animal lacks.
    Puppy puppy;
    Animal* asAnimal = &puppy;
    engine::lua::Push(state->L(), asAnimal);
    lua_setglobal(state->L(), "Pup");
    EXPECT_EQ(Eval("return Pup:Fetch() .. ' ' .. Pup:Sound()"), "3 yip") << "pushed as Dog, its nearest bound class";
    // The same object through a different static type: the binding has to recognise it and reuse
    // the userdata already made.
    Dog* asDog = &puppy;
    engine::lua::Push(state->L(), asDog);
    lua_setglobal(state->L(), "Pup2");
    EXPECT_EQ(Eval("return rawequal(Pup, Pup2)"), "true") << "one userdata whichever base it came through";
}

// 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so it passes intact
// as an int64 but becomes 9007199254740992 as a plain literal. 2^53 - 1 fits and comes back as an
// ordinary number. EchoU64 keeps the bits of -1, which then print as signed.
TEST_F(LuaBindingTest, SixtyFourBitIntegersAndEnumsKeepTheirValues) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return Hub.Echo64(int64.new('9007199254740993'))", "9007199254740993"},
        {"return Hub.Echo64(int64.new('9007199254740993')) == int64.new('9007199254740993')", "true"},
        {"return Hub.Echo64(-9007199254740993)", "-9007199254740992"},  // the script's own double
        {"return Hub.Echo64(int64.new('-9007199254740993'))", "-9007199254740993"},
        {"return type(Hub.Echo64(9007199254740991))", "number"},
        {"return Hub.EchoU64(int64.new('-1'))", "-1"},
        {"return Hub.Mode(Mode.Auto) .. Hub.Mode(Mode.On)", "autoother"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;

    // Native values that a double cannot hold come back unchanged.
    const uint64_t big = 18446744073709551557ull;
    engine::lua::Push(state->L(), big);
    lua_setglobal(state->L(), "Big");
    ASSERT_TRUE(state->DoString("BigBack = Hub.EchoU64(Big)"));
    lua_getglobal(state->L(), "BigBack");
    // Read back natively as uint64_t because the script's text form would show such a value as a
    // negative number, as the -1 case above does.
    EXPECT_EQ(engine::lua::Stack<uint64_t>::Get(state->L(), -1), big);
    lua_pop(state->L(), 1);
    // 2^53 + 1 again, this time starting in native code. Adding 1 reaches 9007199254740994 only if
    // the value was not first rounded down to 9007199254740992.
    const int64_t exact = (int64_t{1} << 53) + 1;
    engine::lua::Push(state->L(), exact);
    lua_setglobal(state->L(), "Exact");
    EXPECT_EQ(Eval("return Hub.Echo64(Exact) + 1"), "9007199254740994");
}

}  // namespace
