/*
 * Binds controls to script functions and undoes those bindings. A script binding first clears what
 * the control had, keeps the function in a table under the control's instance id, adds an engine
 * listener and records a remover for it. The listeners hold weak references to the component and
 * the control, so one that outlives its panel reaches no script. A button click passes the
 * throttle, plays the sound, calls the script and then runs the after-trigger, which is skipped
 * when the script raised. Destruction runs the script hook first and then takes the listeners off
 * before any function or pooled wrapper is given back.
 */
#include "frame/LuaBehaviour.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "foundation/Client.h"
#include "foundation/Util.h"
#include "frame/DelayLuaFun.h"
#include "frame/Facade.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"

namespace qv {
namespace {

using engine::GameObject;
using engine::lua::LuaValue;

// Lives in the session slot, so its links are shared by the components of one runtime session.
// Assigning a fresh value drops the stored callables together with whatever they captured.
struct LinksSlot {
    LuaBehaviour::Links links;
    void reset() { links = LuaBehaviour::Links(); }
};

// The module hooks already said to be missing.
struct WarnedSlot {
    // Holds "module.function" keys, such as "UI_Shop.Awake", shared by all components of the
    // session, so a panel opened many times is reported once.
    std::set<std::string> names;
    void reset() { names.clear(); }
};

// The sound a native click plays on a control without its own sound id.
constexpr int32_t kDefaultClickSound = 201;

// A dead table becomes a default value instead of being left out, so the arguments after it keep
// their positions.
LuaValue Value(const engine::lua::LuaTable& table) {
    return table.IsAlive() ? LuaValue(static_cast<const engine::lua::LuaRef&>(table)) : LuaValue();
}

// A call whose function raised was logged by the handle and counts as not made.
bool Call(const engine::lua::LuaFunction& f, std::initializer_list<LuaValue> args) {
    // A dead function counts as handled and gives true; only a call that raised gives false and so
    // stops the after-trigger.
    return !f.IsAlive() || f.Call(args).has_value();
}

// Clears by control and not by handle, so listeners that other code added to these events go too.
// Button is tested before Toggle, the same order in which a script click is bound.
void RemoveCodeListeners(GameObject* go) {
    if (auto* button = go->GetComponent<engine::Button>())
        button->onClick.RemoveAllListeners();
    else if (auto* toggle = go->GetComponent<engine::Toggle>())
        toggle->onValueChanged.RemoveAllListeners();
    // Asks with `add` false, so a control without a long-press trigger is not given one merely to
    // have it emptied.
    if (auto trigger = LuaBehaviour::links().longPressTrigger ? LuaBehaviour::links().longPressTrigger(go, false)
                                                              : std::nullopt) {
        trigger->OnLongPress->RemoveAllListeners();
        trigger->OnPress->RemoveAllListeners();
        trigger->OnDown->RemoveAllListeners();
        trigger->OnUp->RemoveAllListeners();
    }
}

// A listener handle on an event of a component, removed only while the component lives.
template <class C, class E>
std::function<void()> Remover(C* owner, E C::*event, int handle) {
    // The event is kept as a member pointer and resolved through the weak reference at removal
    // time; a raw event pointer would dangle once the component is destroyed.
    engine::Ref<C> ref(owner);
    return [ref, event, handle] {
        if (C* c = ref.get()) (c->*event).RemoveListener(handle);
    };
}

}  // namespace

// Common shape to which the long-press overloads reduce their parameters before BindLongPress.
// Several overloads fill it by position, so reordering or inserting a field here silently shifts
// their arguments.
struct LuaBehaviour::LongPressForms {
    float delay = 0;
    std::optional<float> interval;  // repeating mode when set
    Function longFunc, clickFunc, downFunc, upFunc;
    bool oneFunction = false;
    bool passData = false;
    Table data;
    bool clickDelay = true;
};

LuaBehaviour::Links& LuaBehaviour::links() { return engine::SessionSlot<LinksSlot>().links; }

// ---- hooks

const std::string& LuaBehaviour::GetLuaModuleName() {
    // The name is fixed by the first call, normally from Awake. Renaming the object later, or a
    // bundle manager that appears later, does not change which module the hooks reach.
    if (moduleNameKnown_) return ModuleName;
    ModuleName = gameObject()->name();
    const std::string& suffix = Client::Settings().ReviewUI;
    bool bundles = links().bundleManagerExists && links().bundleManagerExists();
    // An empty review suffix would strip every underscore: the name then stays whole.
    if (bundles && !suffix.empty() && LuaHelper::IsReviewMode()) {
        const std::string marker = "_" + suffix;
        // Removes the marker wherever it stands, not only at the end: with suffix "rv",
        // "UI_rv_Shop_rv" becomes "UI_Shop". The search restarts from the front each time, so a
        // marker formed by joining the remains goes as well. The marker has at least two
        // characters here, so the name shrinks on each pass and the loop ends.
        for (size_t at; (at = ModuleName.find(marker)) != std::string::npos;) ModuleName.erase(at, marker.size());
    }
    moduleNameKnown_ = true;
    return ModuleName;
}

// A null argument selects the call without arguments, so the script hook gets none at all and not
// an explicit nil.
void LuaBehaviour::CallHook(const char* function, GameObject* argument) {
    if (argument) {
        LuaValue args[] = {LuaValue(argument)};
        Util::CallMethod(GetLuaModuleName(), function, args);
    } else {
        Util::CallMethod(GetLuaModuleName(), function);
    }
}

// The check comes before the call, so the warning precedes anything the missing hook leads to. The
// other hooks are not checked and may be left out silently.
void LuaBehaviour::Awake() {
    NoteMissingHook("Awake");
    CallHook("Awake", gameObject());
}

// A module table without the hook is most likely a misspelling: said once per module and hook,
// since nothing else would show it (a missing function is no error for the call).
void LuaBehaviour::NoteMissingHook(const char* function) {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    engine::lua::LuaState* state = host ? host->LuaVM() : nullptr;
    if (!state) return;
    const std::string& module = GetLuaModuleName();
    // Stays quiet when the module table itself does not exist; the warning is only for a module
    // that is loaded but lacks the function. A name that is empty or holds a dot is skipped
    // because it would not give a plain "module.function" path.
    if (module.empty() || module.find('.') != std::string::npos || !state->GetTable(module).IsAlive()) return;
    if (state->GetFunction(module + "." + function).IsAlive()) return;
    // insert reports false for a key already present, so testing and recording are one step.
    if (!engine::SessionSlot<WarnedSlot>().names.insert(module + "." + function).second) return;
    engine::Debug::LogWarning("[LuaBehaviour] script module '" + module + "' defines no " + function);
}
void LuaBehaviour::Start() { CallHook("Start", nullptr); }
void LuaBehaviour::OnClick() { CallHook("OnClick", nullptr); }

// The script hook runs while the bindings are still in place, so it can still use or remove them
// itself. The after-trigger is dropped last, which also frees what it captured.
void LuaBehaviour::OnDestroy() {
    CallHook("OnDestroy", nullptr);
    ClearClick();
    AfterTrigger = nullptr;
}

// ---- shared steps

void LuaBehaviour::Track(std::map<int, std::vector<std::function<void()>>>& table, GameObject* go,
                         std::function<void()> remove) {
    // One control can have several entries: a long press with a click function records four
    // removers (long, press, down, up), and three without one.
    table[go->GetInstanceID()].push_back(std::move(remove));
}

// Takes a wrapper from the pool and makes ClickFuns its holder until Release. The assignment
// overwrites an earlier pointer without releasing it, so RemoveClick must have run for this
// control first.
DelayLuaFun* LuaBehaviour::WrapClickFunction(GameObject* go, Function luafunc, bool enableDelay) {
    DelayLuaFun* wrapper = DelayLuaFun::Get();
    wrapper->Func = std::move(luafunc);
    wrapper->EnableDelay = enableDelay;
    ClickFuns[go->GetInstanceID()] = wrapper;
    return wrapper;
}

// A control with its own id never falls back to the script sound: if no player is linked, it stays
// silent. Only a control without an id goes to the Lua "Audio" module.
void LuaBehaviour::PlayClickSound(GameObject* go) {
    std::optional<int32_t> id = links().soundIdOf ? links().soundIdOf(go) : std::nullopt;
    if (id) {
        if (links().playSound) links().playSound(*id);
    } else {
        Util::CallMethod("Audio", "PressButtonSound");
    }
}

// The control can be null here: long-press and native listeners read it again after the handler,
// which may have destroyed it. An after-trigger has to accept that.
void LuaBehaviour::InvokeAfterTrigger(GameObject* go) {
    if (AfterTrigger) AfterTrigger(go);
}

// ---- clicks

void LuaBehaviour::AddClick(GameObject* go, Function luafunc, bool enableDelay) {
    // The two flags tell an argument this form does not have from one whose handle is dead. The
    // first is left out of the call, the second is passed as nil.
    AddScriptClick(go, std::move(luafunc), false, {}, false, {}, enableDelay);
}

void LuaBehaviour::AddClick(GameObject* go, Function luafunc, Table self, bool enableDelay) {
    AddScriptClick(go, std::move(luafunc), true, std::move(self), false, {}, enableDelay);
}

void LuaBehaviour::AddClick(GameObject* go, Function luafunc, Table self, Table data, bool enableDelay) {
    AddScriptClick(go, std::move(luafunc), true, std::move(self), true, std::move(data), enableDelay);
}

void LuaBehaviour::AddScriptClick(GameObject* go, Function luafunc, bool withSelf, Table self, bool withData,
                                  Table data, bool enableDelay) {
    // Returns before anything is removed, so a bad call leaves the control's present binding
    // working.
    if (!engine::Ref<GameObject>(go) || !luafunc.IsAlive()) return;
    // Must come before the new wrapper is stored, since it releases whatever ClickFuns holds for
    // this control. It also takes off an earlier long-press binding, because both kinds share
    // these tables.
    RemoveClick(go);
    DelayLuaFun* wrapper = WrapClickFunction(go, std::move(luafunc), enableDelay);
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> control(go);
    // The arguments in their places: self first when the form has one, then the control, then
    // data when the form has one, then the toggle's value.
    auto arguments = [withSelf, self, withData, data, control](std::optional<bool> isOn) {
        std::vector<LuaValue> args;
        if (withSelf) args.push_back(Value(self));
        // Read at call time and not at binding time. With self, data and a toggle the full order
        // is (self, go, data, isOn).
        args.emplace_back(control.get());
        if (withData) args.push_back(Value(data));
        if (isOn) args.emplace_back(*isOn);
        return args;
    };
    if (auto* button = go->GetComponent<engine::Button>()) {
        int handle = button->onClick.AddListener([me, control, wrapper, arguments] {
            LuaBehaviour* self = me.get();
            GameObject* g = control.get();
            // The throttle is asked before the sound, so a click it refuses is silent as well as
            // ignored.
            if (!self || !g || !wrapper->CanInvoke()) return;
            self->PlayClickSound(g);
            auto args = arguments(std::nullopt);
            if (wrapper->Invoke(args)) self->InvokeAfterTrigger(g);
        });
        Track(clickListeners_, go, Remover(button, &engine::Button::onClick, handle));
    } else if (auto* toggle = go->GetComponent<engine::Toggle>()) {
        int handle = toggle->onValueChanged.AddListener([me, control, wrapper, arguments](bool isOn) {
            LuaBehaviour* self = me.get();
            GameObject* g = control.get();
            if (!self || !g) return;
            auto args = arguments(isOn);
            // Unlike a button, a toggle plays its sound after the call, so a change for which
            // InvokeToggle returns false brings neither sound nor after-trigger.
            if (!wrapper->InvokeToggle(args)) return;
            self->PlayClickSound(g);
            self->InvokeAfterTrigger(g);
        });
        Track(clickListeners_, go, Remover(toggle, &engine::Toggle::onValueChanged, handle));
    }
}

void LuaBehaviour::AddClick(GameObject* go, NativeClick kFunc) {
    if (!engine::Ref<GameObject>(go) || !kFunc) return;
    auto* button = go->GetComponent<engine::Button>();
    if (!button) return;
    button->onClick.RemoveAllListeners();
    engine::Ref<LuaBehaviour> me(this);
    engine::Ref<GameObject> control(go);
    int handle = button->onClick.AddListener([me, control, kFunc] {
        // Runs without checking the component, so the native callback still fires after the panel
        // is gone; only the after-trigger needs the component. The control is read again
        // afterwards because the callback may destroy it.
        kFunc(control.get());
        GameObject* g = control.get();
        const Links& l = links();
        if (g) {
            // A control without a sound id plays the default 201 here, whereas a script click
            // would call the Lua "Audio" module.
            std::optional<int32_t> id = l.soundIdOf ? l.soundIdOf(g) : std::nullopt;
            if (l.playSound) l.playSound(id.value_or(kDefaultClickSound));
        }
        if (LuaBehaviour* self = me.get()) self->InvokeAfterTrigger(g);
    });
    Track(clickListeners_, go, Remover(button, &engine::Button::onClick, handle));
}

void LuaBehaviour::RemoveClick(GameObject* go) {
    if (!engine::Ref<GameObject>(go)) return;
    RemoveCodeListeners(go);
    int id = go->GetInstanceID();
    // The removers are dropped without being run, since the events they refer to were emptied just
    // above.
    clickListeners_.erase(id);
    // Slider functions are not in this list: they belong to RemoveValueChange, so a click binding
    // can be replaced without touching the slider's.
    for (auto* table : {&LongPressFuncs, &UpFuncs, &DownFuncs}) {
        auto it = table->find(id);
        if (it == table->end()) continue;
        it->second.Dispose();
        table->erase(it);
    }
    if (auto it = ClickFuns.find(id); it != ClickFuns.end()) {
        // Returns the wrapper to the pool, where another binding may pick it up. The listeners
        // that captured this pointer therefore have to be off first.
        it->second->Release();
        ClickFuns.erase(it);
    }
}

// ---- long presses

void LuaBehaviour::AddLongClick(GameObject* go, float delay, Function luafunc) {
    LongPressForms forms;
    forms.delay = delay;
    forms.longFunc = std::move(luafunc);
    forms.oneFunction = true;
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, float interval, Function longFunc) {
    LongPressForms forms;
    forms.delay = delay;
    forms.interval = interval;
    forms.longFunc = std::move(longFunc);
    forms.oneFunction = true;
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, Function longFunc, Function clickFunc, Function upFunc,
                                Table data) {
    // The empty braces fill the downFunc place. The down event is still listened to, but it only
    // runs the after-trigger.
    LongPressForms forms{delay, std::nullopt, std::move(longFunc), std::move(clickFunc), {}, std::move(upFunc),
                       false, true, std::move(data), true};
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, float interval, Function longFunc, Function clickFunc,
                                Function upFunc, Table data) {
    LongPressForms forms{delay, interval, std::move(longFunc), std::move(clickFunc), {}, std::move(upFunc),
                       false, true, std::move(data), true};
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, Function longFunc, Function clickFunc, Function downFunc,
                                Function upFunc, Table data) {
    LongPressForms forms{delay, std::nullopt, std::move(longFunc), std::move(clickFunc), std::move(downFunc),
                       std::move(upFunc), false, true, std::move(data), true};
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::AddLongClick(GameObject* go, float delay, Function longFunc, Function clickFunc, Function downFunc,
                                Function upFunc, bool enableDelay) {
    LongPressForms forms{delay, std::nullopt, std::move(longFunc), std::move(clickFunc), std::move(downFunc),
                       std::move(upFunc), false, false, {}, enableDelay};
    BindLongPress(go, std::move(forms));
}

void LuaBehaviour::BindLongPress(GameObject* go, LongPressForms forms) {
    if (!engine::Ref<GameObject>(go)) return;
    // One live function is enough to bind. With none, the method returns before RemoveClick and
    // the old binding stays.
    if (!forms.longFunc.IsAlive() && !forms.clickFunc.IsAlive() && !forms.downFunc.IsAlive() && !forms.upFunc.IsAlive())
        return;
    if (forms.oneFunction && !forms.longFunc.IsAlive()) return;
    RemoveClick(go);
    // Here `add` is true, so a control without a trigger can be given one. The old binding is
    // already gone at this point, even if no trigger comes back.
    std::optional<LongPressTrigger> trigger = links().longPressTrigger ? links().longPressTrigger(go, true) : std::nullopt;
    if (!trigger) return;

    int id = go->GetInstanceID();
    engine::Ref<GameObject> control(go);
    // These tables keep the functions so that RemoveClick and ClearClick can dispose of them. The
    // click function is not among them because its wrapper holds it.
    if (forms.longFunc.IsAlive()) LongPressFuncs[id] = forms.longFunc;
    if (forms.downFunc.IsAlive()) DownFuncs[id] = forms.downFunc;
    if (forms.upFunc.IsAlive()) UpFuncs[id] = forms.upFunc;

    // The trigger may still carry the settings of an earlier binding, so IsRepeat is written in
    // both branches. After delay 0.5 with interval 0.1, a new single press with delay 0.8 sets
    // IsRepeat to false and TimeDelay to 0.8; TimeInterval keeps 0.1, which this branch does not
    // write.
    if (forms.interval) {
        *trigger->TimeInterval = *forms.interval;
        *trigger->TimeDelay = forms.delay;
        *trigger->IsRepeat = true;
    } else {
        *trigger->IsRepeat = false;
        *trigger->TimeDelay = forms.delay;
    }

    engine::Ref<LuaBehaviour> me(this);
    bool passData = forms.passData;
    Table data = forms.data;
    auto arguments = [control, passData, data] {
        std::vector<LuaValue> args;
        args.emplace_back(control.get());
        if (passData) args.push_back(Value(data));
        return args;
    };
    // Long press, down and up: never throttled, no sound; the after-trigger runs even without a
    // function for the event, but not after a function that raised.
    auto plain = [me, control, arguments](Function f) {
        return [me, control, arguments, f] {
            LuaBehaviour* self = me.get();
            // Only the component is checked; if the control is gone, the function and the
            // after-trigger get a null control.
            if (!self) return;
            if (f.IsAlive()) {
                auto args = arguments();
                if (!f.Call(args)) return;
            }
            self->InvokeAfterTrigger(control.get());
        };
    };
    auto listen = [&](engine::UIEvent<>* event, std::function<void()> listener) {
        int handle = event->AddListener(std::move(listener));
        // The event pointer belongs to the trigger component, so the remover holds a weak
        // reference to that owner and touches the event only while it lives.
        Track(clickListeners_, go, [owner = trigger->owner, event, handle] {
            if (owner) event->RemoveListener(handle);
        });
    };
    listen(trigger->OnLongPress, plain(forms.longFunc));
    // Without a click function nothing listens to the press, so a tap runs no after-trigger,
    // unlike the long, down and up events.
    if (forms.clickFunc.IsAlive()) {
        DelayLuaFun* wrapper = WrapClickFunction(go, forms.clickFunc, forms.clickDelay);
        listen(trigger->OnPress, [me, control, wrapper, arguments] {
            LuaBehaviour* self = me.get();
            // Taps share the click throttle with buttons but play no sound.
            if (!self || !wrapper->CanInvoke()) return;
            auto args = arguments();
            if (wrapper->Invoke(args)) self->InvokeAfterTrigger(control.get());
        });
    }
    listen(trigger->OnDown, plain(forms.downFunc));
    listen(trigger->OnUp, plain(forms.upFunc));
}

// ---- sliders

void LuaBehaviour::AddValueChange(GameObject* go, Function luafunc) {
    if (!engine::Ref<GameObject>(go) || !luafunc.IsAlive()) return;
    // Disposes of the previous function before the table entry is overwritten below, so it is not
    // lost unreleased.
    RemoveValueChange(go);
    engine::Ref<GameObject> control(go);
    ValueChangeFuncs[go->GetInstanceID()] = luafunc;
    auto* slider = go->GetComponent<engine::Slider>();
    if (!slider) return;
    engine::Ref<LuaBehaviour> me(this);
    int handle = slider->onValueChanged.AddListener([me, control, luafunc](float value) {
        LuaBehaviour* self = me.get();
        GameObject* g = control.get();
        if (!self || !g) return;
        // Runs for each change event, so dragging the slider can play the sound many times.
        self->PlayClickSound(g);
        if (Call(luafunc, {LuaValue(g), LuaValue(value)})) self->InvokeAfterTrigger(g);
    });
    Track(valueListeners_, go, Remover(slider, &engine::Slider::onValueChanged, handle));
}

// Touches only the slider's event and its own tables; click and long-press bindings of the same
// control stay.
void LuaBehaviour::RemoveValueChange(GameObject* go) {
    if (!engine::Ref<GameObject>(go)) return;
    if (auto* slider = go->GetComponent<engine::Slider>()) slider->onValueChanged.RemoveAllListeners();
    int id = go->GetInstanceID();
    valueListeners_.erase(id);
    if (auto it = ValueChangeFuncs.find(id); it != ValueChangeFuncs.end()) {
        it->second.Dispose();
        ValueChangeFuncs.erase(it);
    }
}

// Works from the recorded removers and not by emptying the events, so listeners that other code
// put on surviving controls are kept. RemoveClick, in contrast, clears the events whole.
void LuaBehaviour::ClearClick() {
    // Listeners first: a wrapper back in the pool may serve another binding next.
    for (auto* listeners : {&clickListeners_, &valueListeners_}) {
        for (auto& [id, removers] : *listeners) {
            // Each remover checks its own component, so controls already destroyed along with the
            // panel are passed over.
            for (auto& remove : removers) remove();
        }
        listeners->clear();
    }
    for (auto& [id, wrapper] : ClickFuns) wrapper->Release();
    ClickFuns.clear();
    for (auto* table : {&LongPressFuncs, &UpFuncs, &DownFuncs, &ValueChangeFuncs}) {
        for (auto& [id, function] : *table) function.Dispose();
        table->clear();
    }
}

}  // namespace qv
