// The panel component over real controls, the real long-press trigger and the audio manager,
// with script functions of a real script state; pointer input goes through the event system
// and frames step at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorsSetup.h"
#include "actors/input/LongPressEventTrigger.h"
#include "bindings/Bindings.h"
#include "diagnostics/AudioManager.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "diagnostics/SoundID.h"
#include "engine/lua/ScriptLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "frame/DelayLuaFun.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/LuaBehaviour.h"
#include "frame/LuaManager.h"
#include "tests/engine/ui_test_fixture.h"
#include "tests/foundation/test_files.h"

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaValue;
using engine::lua::LuaTable;
using qv::DelayLuaFun;
using qv::LuaBehaviour;

// Main.lua for these tests: its recorders turn a call into one log line that Events() can compare.
// The loop runs to select('#', ...), which counts nil arguments, so a trailing nil shows: click
// called with nil and B logs "click(nil,B)", while an omitted argument leaves no trace. A table
// prints its tag, an engine object its name. PressButtonSound logs a line without a parenthesis,
// so Events() has to match it by its full text.
constexpr const char* kScripts = R"(
function Main() end
local function describe(v)
  if v == nil then return 'nil' end
  if type(v) == 'table' then return v.tag or 'table' end
  if type(v) == 'userdata' then return v.name end
  return tostring(v)
end
function rec(tag)
  return function(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = describe(select(i, ...)) end
    Debug.Log(tag .. '(' .. table.concat(parts, ',') .. ')')
  end
end
click, long, down, up, press, slide = rec('click'), rec('long'), rec('down'), rec('up'), rec('press'), rec('slide')
function fail() error('bound function failed') end
Audio = {PressButtonSound = function() Debug.Log('PressButtonSound') end}
selfT = {tag = 'self'}
dataT = {tag = 'data'}
Panel_Shop = {Awake = rec('Panel_Shop.Awake'), Start = rec('Panel_Shop.Start'), OnDestroy = rec('Panel_Shop.OnDestroy')}
Panel_Shop_rv = {Awake = rec('Panel_Shop_rv.Awake')}
)";

// Binds controls through a LuaBehaviour on a panel, drives them with touches and reads the outcome
// from the log. Script recorders, native notes and the audio manager's messages share that log, so
// a single list shows both what ran and in which order. The expected lists depend on the frame
// arithmetic of Wait() and Hold().
class PanelBehaviourTest : public qvtest::UITest {
protected:
    // The script source is in place before InitStart(), so the globals of kScripts exist by the
    // time F() and T() look them up. The panel is added after that, because its hooks live in the
    // script table that shares the object's name, Panel_Shop.
    void SetUp() override {
        UITest::SetUp();
        qv::RegisterBindings();
        qv::RegisterActorsWithFrame();
        qv::RegisterDiagnosticsWithFrame();
        scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", kScripts);
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        host->InitStart();
        ASSERT_TRUE(host->IsStarted());
        // A ready audio manager with no sounds: every sound it is asked for shows in the log.
        audio = qv::AppFacade::Instance().AddManager<qv::AudioManager>(qv::ManagerName::AudioMgr);
        const std::string table = R"({"id": [], "priority": [], "content": []})";
        // The span views the characters of the local string without owning them, so the JSON is a
        // named variable that outlives the call and not a temporary.
        audio->Init(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        // The panel sits at the origin, so a 100 by 100 control added at (200, 0) has its centre
        // at the touch point (250, 50). The taps in the tests are worked out this way.
        panel = AddRect("Panel_Shop", canvasObject, {0, 0}, {1280, 720})->gameObject();
        behaviour = panel->AddComponent<LuaBehaviour>();
        behaviour->AfterTrigger = [this](engine::GameObject* go) { Note("after(" + go->name() + ")"); };
        // Past the start-up stamp of the throttle.
        TickFrames(30);
        // Start-up lines such as those of the Awake and Start recorders contain a parenthesis and
        // would otherwise show up in the first Events() result.
        log.Clear();
    }

    // Looks the global up anew on each call. Two handles for one name have separate lifetimes:
    // HooksAndDestructionDisposeEverything sees the first "slide" handle die while the second
    // still delivers.
    LuaFunction F(const char* name) { return host->LuaVM()->GetFunction(name); }
    LuaTable T(const char* name) { return host->LuaVM()->GetTable(name); }
    // Writes to the same log as the scripts' Debug.Log, which keeps native and script lines in
    // their true order.
    void Note(const std::string& line) { engine::Debug::Log(line); }
    // Past the throttle, taps the button at (50, 50) and then the toggle at (250, 50), each
    // outside the other's gap, and gives what they caused.
    std::vector<std::string> TapButtonThenToggle() {
        // 0.25 s is 15 frames, past the 0.2 s gap, so an earlier tap can't swallow this one.
        Wait(0.25);
        log.Clear();
        Tap({50, 50});
        Wait(0.25);
        Tap({250, 50});
        return Events();
    }
    // The script calls, sounds and after-triggers in the order they happened.
    std::vector<std::string> Events() {
        // Reduces the log to three kinds of line. A refused sound such as "Can't play audio for
        // id=7" becomes "sound7", since the prefix is 24 characters long; a line with a
        // parenthesis is taken as a recorder or Note() call; the script's button sound is matched
        // whole. Other lines are dropped.
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            // rfind with start position 0 can match only at the beginning of the line, so this is
            // a prefix test.
            if (line.rfind("Can't play audio for id=", 0) == 0)
                out.push_back("sound" + line.substr(24));
            else if (line.find('(') != std::string::npos || line == "PressButtonSound")
                out.push_back(line);
        }
        // Emptying the log makes each result cover just the time since the previous call. A
        // log.Contains() check on the same stretch therefore has to come before Events().
        log.Clear();
        return out;
    }
    // The size is fixed at 100 by 100, so the touch point is the given position plus 50 on both
    // axes.
    engine::Button* Button(const char* name, glm::vec2 at) {
        return AddButton(name, panel, at, {100, 100}, nullptr);
    }
    engine::Toggle* Toggle(const char* name, glm::vec2 at) {
        return AddImage(name, panel, at, {100, 100})->gameObject()->AddComponent<engine::Toggle>();
    }
    // Press at the point, hold for `seconds` of 1/60 s frames, release.
    void Hold(glm::vec2 at, double seconds) {
        // The touch stays down for the rounded number of frames, and one more frame delivers the
        // release. For 0.3 s: 0.3 * 60 + 0.5 gives 18, of which one is the Tick() after BeginTouch
        // and 17 come from TickFrames.
        engine::Input::BeginTouch(0, at);
        Tick();
        TickFrames(static_cast<int>(seconds * 60 + 0.5) - 1);
        engine::Input::EndTouch(0, at);
        Tick();
    }
    // Adding 0.5 before the cast rounds to the nearest frame; a product that lands just under a
    // whole number would otherwise lose a frame.
    void Wait(double seconds) { TickFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // Shared with LuaLoader, which receives the same pointer in SetUp().
    std::shared_ptr<engine::lua::MemoryScriptSource> scripts;
    qv::LuaManager* host = nullptr;
    qv::AudioManager* audio = nullptr;
    engine::GameObject* panel = nullptr;
    LuaBehaviour* behaviour = nullptr;
};

// Runs each AddClick form on one button and one toggle. The toggle is never reset between rows, so
// its reported value alternates true, false, true and so on down the table. Adding, removing or
// moving a row changes the expected value of the rows after it.
TEST_F(PanelBehaviourTest, ClickFormsPassTheirArgumentsInPlace) {
    auto* b = Button("B", {0, 0});
    auto* t = Toggle("T", {200, 0});
    using Bind = std::function<void(engine::GameObject*)>;
    // An empty LuaTable() still takes its argument slot and arrives as nil, unlike a form that
    // leaves the slot out: "click(nil,B)" against "click(B)". The delay flag is not passed on to
    // the function, and a toggle's value comes last, after self, object and data.
    struct Case {
        const char* form;
        Bind bind;
        const char* button;
        const char* toggle;
    } cases[] = {
        {"go", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click")); }, "click(B)", "click(T,true)"},
        {"go,delay", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), false); }, "click(B)",
         "click(T,false)"},
        {"self", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), T("selfT")); }, "click(self,B)",
         "click(self,T,true)"},
        {"nil self", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), LuaTable()); }, "click(nil,B)",
         "click(nil,T,false)"},
        {"self,delay", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), T("selfT"), false); },
         "click(self,B)", "click(self,T,true)"},
        {"self,data", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), T("selfT"), T("dataT")); },
         "click(self,B,data)", "click(self,T,data,false)"},
        {"nil self,nil data", [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), LuaTable(), LuaTable()); },
         "click(nil,B,nil)", "click(nil,T,nil,true)"},
        {"self,data,delay",
         [&](engine::GameObject* g) { behaviour->AddClick(g, F("click"), T("selfT"), T("dataT"), false); },
         "click(self,B,data)", "click(self,T,data,false)"},
    };
    // Each row binds over the previous one on the same two controls. If an old binding survived,
    // the event count would rise above six.
    for (const auto& c : cases) {
        c.bind(b->gameObject());
        c.bind(t->gameObject());
        auto events = TapButtonThenToggle();
        // Six events are three per control: sound, call, after for the button, then call, sound,
        // after for the toggle. That puts the two calls at indexes 1 and 3.
        ASSERT_EQ(events.size(), 6u) << c.form;
        EXPECT_EQ(events[1], c.button) << c.form;
        EXPECT_EQ(events[3], c.toggle) << c.form;
    }
    // Eight rounds of binding leave one entry per control, because a new binding replaces the old.
    EXPECT_EQ(behaviour->BoundClickCount(), 2u);
}

// Checks the order around a call for script and native functions. A script button sounds first,
// then calls; a script toggle and a native button call first, then sound. The after-trigger comes
// last in each case. A SoundID component replaces the default sound: id 7 stands in for
// PressButtonSound, and id 9 for the native default of 201.
TEST_F(PanelBehaviourTest, SoundsPrecedeButtonsAndFollowToggles) {
    auto* plain = Button("Plain", {0, 0});
    auto* sounding = Button("Sounding", {200, 0});
    sounding->gameObject()->AddComponent<qv::SoundID>()->soundID = 7;
    auto* toggle = Toggle("T", {400, 0});
    auto* native = Button("Native", {600, 0});
    auto* nativeSounding = Button("NativeSounding", {800, 0});
    nativeSounding->gameObject()->AddComponent<qv::SoundID>()->soundID = 9;
    behaviour->AddClick(plain->gameObject(), F("click"));
    behaviour->AddClick(sounding->gameObject(), F("click"));
    behaviour->AddClick(toggle->gameObject(), F("click"));
    // A native function receives just the object, and the Note() line places its call among the
    // script and sound lines.
    auto nativeClick = [this](engine::GameObject* g) { Note("native(" + g->name() + ")"); };
    behaviour->AddClick(native->gameObject(), nativeClick);
    behaviour->AddClick(nativeSounding->gameObject(), nativeClick);
    // The controls start 200 apart, so these are their centres. The wait after each tap keeps the
    // shared throttle from hiding the next one.
    for (float x : {50.0f, 250.0f, 450.0f, 650.0f, 850.0f}) {
        Tap({x, 50});
        Wait(0.25);
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "click(Plain)", "after(Plain)", "sound7",
                                                  "click(Sounding)", "after(Sounding)", "click(T,true)",
                                                  "PressButtonSound", "after(T)", "native(Native)", "sound201",
                                                  "after(Native)", "native(NativeSounding)", "sound9",
                                                  "after(NativeSounding)"}));
}

// Buttons bound with a delay share one time stamp, whichever of them was tapped, while a toggle
// keeps a gap of its own. A third argument of false lifts a button's own check but not its
// stamping.
TEST_F(PanelBehaviourTest, SharedThrottleAcrossButtonsAndTogglesOwnGap) {
    auto* a = Button("A", {0, 0});
    auto* b = Button("B", {200, 0});
    auto* free = Button("Free", {400, 0});
    auto* t = Toggle("T", {600, 0});
    behaviour->AddClick(a->gameObject(), F("click"));
    behaviour->AddClick(b->gameObject(), F("click"));
    behaviour->AddClick(free->gameObject(), F("click"), false);
    behaviour->AddClick(t->gameObject(), F("click"));

    // Two delayed buttons 0.1 s apart: only the first.
    Tap({50, 50});
    // The two frames taken off leave room for the next tap itself: 6 frames less 2 is a wait of 4,
    // which puts the two calls about 0.1 s apart.
    Wait(0.1 - 2.0 / 60);
    Tap({250, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "click(A)", "after(A)"}));

    // The undelayed button always runs and still holds the delayed ones back.
    Wait(0.25);
    // Two taps on Free in a row both run, and the tap on A right after them gives nothing, neither
    // sound nor after-trigger, because Free's calls have stamped the shared time.
    Tap({450, 50});
    Tap({450, 50});
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "click(Free)", "after(Free)",
                                                  "PressButtonSound", "click(Free)", "after(Free)"}));

    // A toggle changed twice within 0.2 s: the second change calls nothing, but the toggle flips.
    Wait(0.25);
    // The first tap turns the toggle on and reports true. The second turns it off inside the gap,
    // so isOn() is false although no call with false was made.
    Tap({650, 50});
    Tap({650, 50});
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(Events(), (std::vector<std::string>{"click(T,true)", "PressButtonSound", "after(T)"}));
}

// The sound comes before the call, so the failing button is still heard. The error then ends that
// click before the after-trigger and before the time stamp, which is why B runs on the very next
// tap without a wait.
TEST_F(PanelBehaviourTest, RaisingFunctionRunsNoAfterTriggerAndStampsNothing) {
    auto* a = Button("A", {0, 0});
    auto* b = Button("B", {200, 0});
    behaviour->AddClick(a->gameObject(), F("fail"));
    behaviour->AddClick(b->gameObject(), F("click"));
    Tap({50, 50});
    Tap({250, 50});
    // Has to precede Events(), which empties the log.
    EXPECT_TRUE(log.Contains("bound function failed"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "PressButtonSound", "click(B)", "after(B)"}));
}

// This form takes long, press, up and data, with no function for the down. The after-trigger still
// runs at the down, so each list starts with an "after(L)" that has no call in front of it.
TEST_F(PanelBehaviourTest, LongPressSingleMode) {
    auto* b = Button("L", {0, 0});
    behaviour->AddLongClick(b->gameObject(), 0.5f, F("long"), F("press"), F("up"), T("dataT"));
    auto* trigger = b->gameObject()->GetComponent<qv::LongPressEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    // No interval was passed, so the long press fires once per hold.
    EXPECT_FALSE(trigger->IsRepeat);
    EXPECT_FLOAT_EQ(trigger->TimeDelay, 0.5f);
    // The button's own click listeners went with the rebinding: no click sound either.
    Hold({50, 50}, 0.3);
    // 18 frames fall short of the 0.5 s delay, so the release counts as a press and is followed by
    // the up.
    EXPECT_EQ(Events(), (std::vector<std::string>{"after(L)", "press(L,data)", "after(L)", "up(L,data)", "after(L)"}));
    Wait(0.25);
    Hold({50, 50}, 0.6);
    // 36 frames pass the 0.5 s delay, so long runs during the hold and the release reports the up
    // without a press.
    EXPECT_EQ(Events(), (std::vector<std::string>{"after(L)", "long(L,data)", "after(L)", "up(L,data)", "after(L)"}));

    // Leaving the control before the delay disarms the press: neither click nor long press; the
    // release still reaches the trigger and reports only the up.
    engine::Input::BeginTouch(0, {50, 50});
    Tick();
    // The point lies far outside the 100 by 100 button, and the 0.6 s that follow would be enough
    // for a long press if the hold still counted.
    engine::Input::MoveTouch(0, {650, 650});
    Wait(0.6);
    engine::Input::EndTouch(0, {650, 650});
    Tick();
    EXPECT_EQ(Events(), (std::vector<std::string>{"after(L)", "up(L,data)", "after(L)"}));
}

// A second number after the delay is the repeat interval and switches the trigger to repeating.
// The second half uses the form with four functions and no data, where the trailing false lifts
// the throttle.
TEST_F(PanelBehaviourTest, LongPressRepeatingAndFourFunctionForms) {
    auto* r = Button("R", {0, 0});
    behaviour->AddLongClick(r->gameObject(), 0.5f, 0.1f, F("long"));
    auto* trigger = r->gameObject()->GetComponent<qv::LongPressEventTrigger>();
    EXPECT_TRUE(trigger->IsRepeat);
    EXPECT_FLOAT_EQ(trigger->TimeInterval, 0.1f);
    // 60 frames down. With the first report at frame 30 and the rest seven apart, they fall on 30,
    // 37, 44, 51 and 58; a start one or two frames later still gives five.
    Hold({50, 50}, 1.0);
    std::vector<std::string> events = Events();
    // Counts exact matches, because after-trigger lines sit between the reports.
    size_t longs = std::count(events.begin(), events.end(), "long(R)");
    // At 0.5 s, then on every frame more than 0.1 s after the last: every seventh frame.
    EXPECT_EQ(longs, 5u);
    Wait(0.25);
    // Six frames are far from the delay, so a short tap reports no long press in repeating mode.
    Hold({50, 50}, 0.1);
    events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "long(R)"), 0);

    auto* d = Button("D", {200, 0});
    // The arguments run long, press, down, up, whereas a short tap reports down, press, up. The
    // recorders show the object alone, so the false is not passed on as data.
    behaviour->AddLongClick(d->gameObject(), 0.5f, F("long"), F("press"), F("down"), F("up"), false);
    Hold({250, 50}, 0.1);
    // Follows the first hold without a wait. All three functions report again, which they could
    // not do if the 0.2 s gap applied to them.
    Hold({250, 50}, 0.1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"down(D)", "after(D)", "press(D)", "after(D)", "up(D)", "after(D)",
                                                  "down(D)", "after(D)", "press(D)", "after(D)", "up(D)",
                                                  "after(D)"}));
}

// A control holds either a click binding or a long-press binding; adding one takes the listeners
// of the other away. The second half checks that a cleared binding can't reach a function that
// another component binds later.
TEST_F(PanelBehaviourTest, RebindingSwapsFamiliesAndClearingReachesNothing) {
    auto* b = Button("B", {0, 0});
    behaviour->AddClick(b->gameObject(), F("click"));
    LuaFunction longFn = F("long");
    behaviour->AddLongClick(b->gameObject(), 0.5f, longFn, F("press"), F("down"), F("up"), T("dataT"));
    EXPECT_EQ(b->onClick.GetListenerCount(), 0);
    // BoundFunctionCount() gives 3 here for four bound functions, so it can't be read as the
    // number of functions passed in.
    EXPECT_EQ(behaviour->BoundFunctionCount(), 3u);
    behaviour->AddClick(b->gameObject(), F("click"));
    auto* trigger = b->gameObject()->GetComponent<qv::LongPressEventTrigger>();
    // The trigger component stays on the object after the switch back to a click and only loses
    // its listeners. One sum covers the four events.
    EXPECT_EQ(trigger->OnLongPress.GetListenerCount() + trigger->OnDown.GetListenerCount() +
                  trigger->OnUp.GetListenerCount() + trigger->OnPress.GetListenerCount(),
              0);
    EXPECT_EQ(behaviour->BoundFunctionCount(), 0u);
    EXPECT_EQ(behaviour->BoundClickCount(), 1u);

    // After ClearClick the wrapper serves a binding of another panel; the old button reaches
    // neither.
    auto* other = engine::GameObject::Create("OtherPanel")->AddComponent<LuaBehaviour>();
    behaviour->ClearClick();
    auto* c = Button("C", {200, 0});
    other->AddClick(c->gameObject(), F("press"));
    // With its binding cleared, this tap calls nothing and leaves no time stamp, so the tap on C
    // needs no wait.
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{}));
    Tap({250, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "press(C)"}));
}

// Script functions handed to the component are disposed of by it, on replacement as well as on
// destruction. The test keeps its own handles to them and sees those go dead too.
TEST_F(PanelBehaviourTest, HooksAndDestructionDisposeEverything) {
    auto* b = Button("B", {0, 0});
    auto* s = AddImage("S", panel, {200, 0}, {100, 100})->gameObject()->AddComponent<engine::Slider>();
    LuaFunction longFn = F("long"), upFn = F("up"), firstSlide = F("slide"), slideFn = F("slide");
    behaviour->AddLongClick(b->gameObject(), 0.5f, longFn, F("press"), upFn, T("dataT"));
    behaviour->AddValueChange(s->gameObject(), firstSlide);
    behaviour->AddValueChange(s->gameObject(), slideFn);
    // The second AddValueChange on the same slider disposes of the first function and leaves a
    // single listener, so one change gives one call.
    EXPECT_FALSE(firstSlide.IsAlive());
    EXPECT_EQ(s->onValueChanged.GetListenerCount(), 1);
    // A slider sounds before its call, as a script button does, and passes the new value after the
    // object.
    s->SetValue(0.5f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "slide(S,0.5)", "after(S)"}));

    engine::Object::Destroy(panel);
    // The frame after Destroy() lets the destruction finish before the handles are checked.
    Tick();
    EXPECT_FALSE(longFn.IsAlive());
    EXPECT_FALSE(upFn.IsAlive());
    EXPECT_FALSE(slideFn.IsAlive());
    // The wrapper obtained here must hold no live function, so a binding of the destroyed panel
    // can't be called through it. Release() hands it back after the check.
    DelayLuaFun* recycled = DelayLuaFun::Get();
    EXPECT_FALSE(recycled->Func.IsAlive());
    recycled->Release();
    EXPECT_TRUE(log.Contains("Panel_Shop.OnDestroy()"));
}

// The suffix from the configuration is cut from the object's name when review mode is on and a
// bundle manager exists; with either one missing, the full name is the module name. Both modules
// have an Awake recorder with its own tag, so the log shows which table was really used.
TEST_F(PanelBehaviourTest, ModuleNamesDropTheReviewSuffixInReviewMode) {
    ASSERT_TRUE(qvtest::WriteText(qv::Client::ConfigResourcePath(), R"({"ReviewUI": "rv"})"));
    // Comes after the file is written and before the first component is added, so the names are
    // worked out with the new suffix.
    qv::Client::Reset();
    struct Case {
        bool review;
        bool bundles;
        const char* module;
    } cases[] = {{true, true, "Panel_Shop"}, {false, true, "Panel_Shop_rv"}, {true, false, "Panel_Shop_rv"}};
    for (const auto& c : cases) {
        qv::FrameLinks::Get().isReviewMode = [&] { return c.review; };
        LuaBehaviour::links().bundleManagerExists = [&] { return c.bundles; };
        auto* go = engine::GameObject::Create("Panel_Shop_rv");
        auto* lb = go->AddComponent<LuaBehaviour>();
        EXPECT_EQ(lb->GetLuaModuleName(), c.module);
        // The module name is kept once worked out, so renaming the object afterwards must not
        // change it.
        go->SetName("Other");
        EXPECT_EQ(lb->GetLuaModuleName(), c.module);
        // The tag names the module and the argument names the object: in the first row
        // Panel_Shop.Awake receives an object still called Panel_Shop_rv.
        EXPECT_TRUE(log.Contains(std::string(c.module) + ".Awake(Panel_Shop_rv)"));
        log.Clear();
    }
}

// ---- the same component driven from scripts

class PanelScriptTest : public PanelBehaviourTest {
protected:
    // Runs `code` with `lb` the component and `b`, `t` a button and a toggle.
    void Run(const std::string& code) {
        // The code becomes the body of a global function that each call defines anew, so it may
        // hold several statements and use the three parameters. A Lua assert that fails inside it
        // makes CallFunction() return false, and the message then shows the code.
        ASSERT_TRUE(host->DoString("function __run(lb, b, t) " + code + " end"));
        LuaValue args[] = {LuaValue(behaviour), LuaValue(button->gameObject()), LuaValue(toggle->gameObject())};
        ASSERT_TRUE(host->CallFunction("__run", args)) << code;
    }
    // The controls stand where TapButtonThenToggle() taps, at (50, 50) and (250, 50).
    void SetUp() override {
        PanelBehaviourTest::SetUp();
        button = Button("B", {0, 0});
        toggle = Toggle("T", {200, 0});
    }
    engine::Button* button = nullptr;
    engine::Toggle* toggle = nullptr;
};

// From a script the form follows from the number and kinds of the arguments. After the function, a
// boolean is the delay flag and a table or an explicit nil is self; one place further on, a
// boolean is again the flag and a table or nil is data. As in the native test, the toggle's value
// alternates from row to row, so the order of the rows matters.
TEST_F(PanelScriptTest, ClickFormsChosenByCountAndKindsWithNilSlots) {
    struct Case {
        const char* call;
        const char* button;
        const char* toggle;
    } cases[] = {
        {"lb:AddClick(%s, click)", "click(B)", "click(T,true)"},
        {"lb:AddClick(%s, click, false)", "click(B)", "click(T,false)"},
        {"lb:AddClick(%s, click, selfT)", "click(self,B)", "click(self,T,true)"},
        {"lb:AddClick(%s, click, nil)", "click(nil,B)", "click(nil,T,false)"},
        {"lb:AddClick(%s, click, selfT, true)", "click(self,B)", "click(self,T,true)"},
        {"lb:AddClick(%s, click, selfT, dataT)", "click(self,B,data)", "click(self,T,data,false)"},
        {"lb:AddClick(%s, click, selfT, nil)", "click(self,B,nil)", "click(self,T,nil,true)"},
        {"lb:AddClick(%s, click, nil, nil)", "click(nil,B,nil)", "click(nil,T,nil,false)"},
        {"lb:AddClick(%s, click, nil, dataT, false)", "click(nil,B,data)", "click(nil,T,data,true)"},
    };
    for (const auto& c : cases) {
        char code[160];
        // Each call text is a format with exactly one %s, filled with b and then with t. The first
        // result is copied into a string before the buffer is used again.
        std::snprintf(code, sizeof code, c.call, "b");
        std::string both = code;
        std::snprintf(code, sizeof code, c.call, "t");
        Run(both + "; " + code);
        auto events = TapButtonThenToggle();
        ASSERT_EQ(events.size(), 6u) << c.call;
        EXPECT_EQ(events[1], c.button) << c.call;
        EXPECT_EQ(events[3], c.toggle) << c.call;
    }
    // A function slot that is no function is refused by the binding, not crashed on.
    Run("assert(not pcall(lb.AddClick, lb, b, 42)); assert(not pcall(lb.AddClick, lb, b, click, 'x'))");
}

// A number as the third argument is the repeat interval, so it decides the mode. A last argument
// of nil is passed on as data and prints "down(B,nil)", while false is the delay flag and prints
// "down(B)". Functions given as nil are skipped. In repeating mode a short tap reports the up but
// no press.
TEST_F(PanelScriptTest, LongClickFormsSetTheTriggerAndPassTheirArguments) {
    struct Case {
        const char* call;
        bool repeat;
        const char* tap;  // what a 0.1 s tap reports
    } cases[] = {
        {"lb:AddLongClick(b, 0.5, long)", false, ""},
        {"lb:AddLongClick(b, 0.5, 0.1, long)", true, ""},
        {"lb:AddLongClick(b, 0.5, long, press, up, dataT)", false, "press(B,data) up(B,data)"},
        {"lb:AddLongClick(b, 0.5, 0.1, long, press, up, dataT)", true, "up(B,data)"},
        {"lb:AddLongClick(b, 0.5, long, press, down, up, dataT)", false, "down(B,data) press(B,data) up(B,data)"},
        {"lb:AddLongClick(b, 0.5, long, press, down, up, nil)", false, "down(B,nil) press(B,nil) up(B,nil)"},
        {"lb:AddLongClick(b, 0.5, long, press, down, up, false)", false, "down(B) press(B) up(B)"},
        {"lb:AddLongClick(b, 0.5, nil, press, nil, nil, dataT)", false, "press(B,data)"},
    };
    // Without the after-trigger, the recorded tap holds nothing but the bound functions' own
    // lines.
    behaviour->AfterTrigger = nullptr;
    for (const auto& c : cases) {
        Run(c.call);
        auto* trigger = button->gameObject()->GetComponent<qv::LongPressEventTrigger>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->IsRepeat, c.repeat) << c.call;
        EXPECT_FLOAT_EQ(trigger->TimeDelay, 0.5f);
        Wait(0.25);
        log.Clear();
        Hold({50, 50}, 0.1);
        std::string tap;
        // Joins the events with single spaces, so an empty string means that the tap reported
        // nothing.
        for (const auto& e : Events()) tap += (tap.empty() ? "" : " ") + e;
        EXPECT_EQ(tap, c.tap) << c.call;
    }
    // All functions nil: nothing is bound, the earlier binding stays.
    Run("lb:AddLongClick(b, 0.5, nil, nil, nil, nil, dataT)");
    EXPECT_EQ(behaviour->BoundClickCount(), 1u);
}

// A script function set as AfterTrigger replaces the fixture's native one, reads back as a
// function, and is taken off again by nil.
TEST_F(PanelScriptTest, AfterTriggerAndRemovalFromScripts) {
    Run("lb.AfterTrigger = function(go) Debug.Log('script-after(' .. go.name .. ')') end; "
        "lb:AddClick(b, click); lb:AddValueChange(b, slide)");
    Run("assert(type(lb.AfterTrigger) == 'function')");
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "click(B)", "script-after(B)"}));
    Run("lb.AfterTrigger = nil; lb:RemoveClick(b); lb:RemoveValueChange(b)");
    Run("assert(lb.AfterTrigger == nil)");
    // Without this wait the empty result could come from the throttle rather than from the
    // removal.
    Wait(0.25);
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{}));
    // Both removals must have emptied their own list; the sum checks the two at once.
    EXPECT_EQ(behaviour->BoundClickCount() + behaviour->BoundFunctionCount(), 0u);
    Run("lb:AddClick(b, click); lb:ClearClick()");
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{}));
}

// Scripts can stamp and clear the shared time themselves. A click held back by the stamp gives no
// sound and no after-trigger, and after ClearTime() the same binding works without being added
// again.
TEST_F(PanelScriptTest, ThrottleFromScripts) {
    Run("DelayLuaFun.SetNow(); assert(DelayLuaFun.IsInCountDown())");
    Run("lb:AddClick(b, click)");
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{}));
    Run("DelayLuaFun.ClearTime(); assert(not DelayLuaFun.IsInCountDown())");
    Tap({50, 50});
    EXPECT_EQ(Events(), (std::vector<std::string>{"PressButtonSound", "click(B)", "after(B)"}));
}

}  // namespace
