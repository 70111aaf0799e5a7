// The binding layer seen from scripts: value classes with constructors, overloads, properties,
// fields, statics, constants and operators; engine objects held weakly; enums; callbacks.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::lua::Class;
using engine::lua::LuaFunction;
using engine::lua::LuaState;
using engine::lua::LuaValue;

struct Counter {
    Counter() = default;
    explicit Counter(int v) : value(v) {}
    int Add(int n) { return value += n * step; }
    int AddText(const std::string& s) { return value += static_cast<int>(s.size()); }
    int Get() const { return value; }
    void Set(int v) { value = v; }
    static Counter Parse(const std::string& s) { return Counter(std::stoi(s)); }
    static int& Made() {
        static int made = 0;
        return made;
    }
    int value = 0;
    int step = 1;
};

class Probe : public engine::Component {
public:
    std::string TypeName() const override { return "Probe"; }
    int Ping(int x) { return x * 2; }
    std::string label = "probe";
};

class SubProbe : public Probe {
public:
    std::string TypeName() const override { return "SubProbe"; }
    int Extra() const { return 7; }
};

// Holds a script callback and calls it later, as native components do.
struct Callbacks {
    static LuaFunction& Held() {
        static LuaFunction f;
        return f;
    }
};

enum class Mode { Off = 0, On = 1, Auto = 5 };

void BindTestClasses(lua_State* L) {
    Class<Counter>(L, "Counter")
        .Constructor<int>()
        .Constructor<>()
        .Method("Add", &Counter::Add)
        .Method("Add", &Counter::AddText)
        .Method("AddTwice", [](Counter& c, int n) { return c.Add(n) + c.Add(n); })
        .Property("value", &Counter::Get, &Counter::Set)
        .Field("step", &Counter::step)
        .Static("Parse", &Counter::Parse)
        .StaticProperty(
            "made", [] { return Counter::Made(); }, [](int v) { Counter::Made() = v; })
        .Constant("Max", 100)
        .Meta("__add", [](const Counter& a, const Counter& b) { return Counter(a.value + b.value); })
        .Meta("__eq", [](const Counter& a, const Counter& b) { return a.value == b.value; });
    Class<engine::Component>(L, "Component").Base<engine::Object>();
    Class<Probe>(L, "Probe")
        .Base<engine::Component>()
        .Method("Ping", &Probe::Ping)
        .Field("label", &Probe::label)
        .Static("Make",
                [](const std::string& name) { return engine::GameObject::Create(name)->AddComponent<Probe>(); });
    Class<SubProbe>(L, "SubProbe").Base<Probe>().Method("Extra", &SubProbe::Extra);
    Class<Callbacks>(L, "Callbacks")
        .Static("Hold", [](LuaFunction f) { Callbacks::Held() = std::move(f); })
        .Static("Twice", [](int64_t v) { return v * 2; })
        .Static("Name", [](Probe* p) { return p ? p->objectName() : std::string("none"); });
    engine::lua::Enum(L, "Mode").Value("Off", 0).Value("On", 1).Value("Auto", static_cast<int>(Mode::Auto));
}

class LuaBindingTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<LuaState>();
        BindTestClasses(state->L());
    }
    void TearDown() override {
        Callbacks::Held() = LuaFunction();
        state.reset();
        EngineTest::TearDown();
    }
    std::string Eval(const std::string& code) {
        EXPECT_TRUE(state->DoString("__result = tostring((function() " + code + " end)())")) << code;
        return state->GetTable("_G").Get("__result").AsString();
    }
    // The error text a chunk raises, or "" when it does not.
    std::string ErrorOf(const std::string& code) {
        return Eval("local ok, e = pcall(function() " + code + " end); return ok and '' or e");
    }
    std::unique_ptr<LuaState> state;
};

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
        {"return Counter.Max", "100"},
        {"Counter.made = 4; return Counter.made", "4"},
        {"return (Counter(2) + Counter(3)).value", "5"},
        {"return Counter(2) == Counter(2)", "true"},
        {"return Mode.Auto + Mode.On", "6"},
        {"return Callbacks.Twice(int64.new('4611686018427387903'))", "9223372036854775806"},
        {"return Callbacks.Twice(21)", "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code), c.expected) << c.code;
}

TEST_F(LuaBindingTest, BadCallsRaiseClearErrors) {
    struct Case {
        const char* code;
        const char* fragment;
    } cases[] = {
        {"Counter(1):Add(true)", "no overload of 'Counter.Add' takes (userdata, boolean)"},
        {"Counter.Parse(5)", "bad argument #1 to 'Counter.Parse' (string expected, got number)"},
        {"local c = Counter(1); c.nothing = 1", "cannot set field 'nothing' of Counter"},
        {"Counter.Parse('x')", "Counter.Parse: stoi"},
        {"Callbacks.Twice(1.5)", "bad argument #1 to 'Callbacks.Twice' (integer expected, got number)"},
    };
    for (const Case& c : cases) {
        std::string e = ErrorOf(c.code);
        EXPECT_NE(e.find(c.fragment), std::string::npos) << c.code << " gave: " << e;
    }
}

TEST_F(LuaBindingTest, EngineObjectsKeepIdentityAndInherit) {
    EXPECT_EQ(Eval("P = Probe.Make('first'); return P:Ping(21)"), "42");
    EXPECT_EQ(Eval("return P.label .. ' ' .. P.name"), "probe first");
    EXPECT_EQ(Eval("P.label = 'renamed'; return P.label"), "renamed");
    Probe* probe = engine::GameObject::Find("first")->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "renamed");
    EXPECT_EQ(Eval("return Callbacks.Name(P)"), "first");

    // The same object pushed again is the same userdata.
    state->GetTable("_G").Set("Again", LuaValue(static_cast<engine::Object*>(probe)));
    EXPECT_EQ(Eval("return rawequal(P, Again)"), "true");

    auto* sub = engine::GameObject::Create("second")->AddComponent<SubProbe>();
    state->GetTable("_G").Set("S", LuaValue(static_cast<engine::Object*>(sub)));
    EXPECT_EQ(Eval("return S:Extra() + S:Ping(1)"), "9") << "pushed as its most derived class";
}

TEST_F(LuaBindingTest, DestroyedObjectReadsNilLikeAndCallsRaise) {
    ASSERT_EQ(Eval("P = Probe.Make('doomed'); return IsNull(P)"), "false");
    engine::Object::DestroyImmediate(engine::GameObject::Find("doomed"));
    EXPECT_EQ(Eval("return IsNull(P)"), "true");
    EXPECT_EQ(Eval("return tostring(P.label) .. ' ' .. tostring(P.name)"), "nil nil");
    EXPECT_EQ(Eval("return tostring(P)"), "null");
    EXPECT_EQ(Eval("return Callbacks.Name(P)"), "none") << "native code receives null";
    std::string e = ErrorOf("P:Ping(1)");
    EXPECT_NE(e.find("Probe.Ping: attempt to use a destroyed Probe"), std::string::npos) << e;
}

TEST_F(LuaBindingTest, ErrorsInsideCallbacksAreLoggedWithTraceback) {
    ASSERT_TRUE(state->DoString("Callbacks.Hold(function(n) if n > 1 then error('too big: ' .. n) end return n end)"));
    LuaFunction& held = Callbacks::Held();
    ASSERT_TRUE(held.IsAlive());
    auto ok = held.Call({LuaValue(1)});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)[0].AsInteger(), 1);

    log.Clear();
    EXPECT_FALSE(held.Call({LuaValue(3)}).has_value());
    auto lines = log.Lines(engine::LogType::Exception);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("too big: 3"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stack traceback:"), std::string::npos) << lines[0];
}

}  // namespace
