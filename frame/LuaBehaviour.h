// The component on every script-driven panel. It forwards the object's life to the Lua module
// named after the object ("Awake" with the object, "Start", "OnClick", "OnDestroy") and binds the
// panel's controls to script functions: button clicks and toggle changes (through the shared
// click throttle), long press, press, down and up of any control, and slider changes; it plays
// the click sound and runs an optional after-trigger after each handled event. It owns every
// function it holds and gives them back when the panel goes; the listeners it added are taken
// off the controls with them, so no surviving control reaches a wrapper serving another binding.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/UIEvent.h"
#include "frame/Base.h"

namespace qv {

class DelayLuaFun;

class LuaBehaviour : public View {
public:
    // The long-press trigger of a control (actors' LongPressEventTrigger), as the fields and
    // events this component drives.
    struct LongPressTrigger {
        // The trigger component itself: its events are only touched while it lives.
        engine::Ref<engine::Component> owner;
        float* TimeInterval = nullptr;
        float* TimeDelay = nullptr;
        bool* IsRepeat = nullptr;
        engine::UIEvent<>* OnLongPress = nullptr;
        engine::UIEvent<>* OnPress = nullptr;
        engine::UIEvent<>* OnDown = nullptr;
        engine::UIEvent<>* OnUp = nullptr;
    };
    // What the component needs of higher subsystems, filled at start-up by their registration;
    // the runtime reset empties them. An empty slot behaves as noted.
    struct Links {
        // The control's trigger, added first when `add` and it has none; none: no trigger.
        std::function<std::optional<LongPressTrigger>(engine::GameObject* control, bool add)> longPressTrigger;
        // Plays the sound effect through the audio manager "AudioMgr"; false (nothing played)
        // when there is no audio manager. Empty: no audio manager.
        std::function<bool(int32_t soundId)> playSound;
        // The control's SoundID.soundID, or none without that component. Empty: none.
        std::function<std::optional<int32_t>(engine::GameObject* control)> soundIdOf;
        // Whether the bundle manager (AssetBundleModule) exists yet. Empty: false.
        std::function<bool()> bundleManagerExists;
    };
    static Links& links();

    using NativeClick = std::function<void(engine::GameObject*)>;
    using Function = engine::lua::LuaFunction;
    using Table = engine::lua::LuaTable;

    std::string TypeName() const override { return "LuaBehaviour"; }

    // Clicks and toggle changes. A dead `self` or `data` handle passes nil in its place.
    // luafunc(go[, isOn])
    void AddClick(engine::GameObject* go, Function luafunc, bool enableDelay = true);
    // luafunc(self, go[, isOn])
    void AddClick(engine::GameObject* go, Function luafunc, Table self, bool enableDelay = true);
    // luafunc(self, go, data[, isOn])
    void AddClick(engine::GameObject* go, Function luafunc, Table self, Table data, bool enableDelay = true);
    // A native callback on a button only, never throttled; it replaces the button's code
    // listeners and leaves the tables alone. Then the control's sound (or 201) and the
    // after-trigger.
    void AddClick(engine::GameObject* go, NativeClick kFunc);

    // Long presses. Single mode: a hold of `delay` seconds fires the long press once, a shorter
    // tap the click; repeating mode (with `interval`): the long press fires while held, and a
    // tap fires nothing.
    void AddLongClick(engine::GameObject* go, float delay, Function luafunc);
    void AddLongClick(engine::GameObject* go, float delay, float interval, Function longFunc);
    void AddLongClick(engine::GameObject* go, float delay, Function longFunc, Function clickFunc, Function upFunc,
                      Table data);
    void AddLongClick(engine::GameObject* go, float delay, float interval, Function longFunc, Function clickFunc,
                      Function upFunc, Table data);
    void AddLongClick(engine::GameObject* go, float delay, Function longFunc, Function clickFunc, Function downFunc,
                      Function upFunc, Table data);
    // Functions called with (go) only; the click wrapper's delay flag is `enableDelay`.
    void AddLongClick(engine::GameObject* go, float delay, Function longFunc, Function clickFunc, Function downFunc,
                      Function upFunc, bool enableDelay);

    // Slider changes: the click sound, then luafunc(go, value); never throttled.
    void AddValueChange(engine::GameObject* go, Function luafunc);
    void RemoveClick(engine::GameObject* go);
    void RemoveValueChange(engine::GameObject* go);
    // Takes this component's listeners off every live control, then gives back every wrapper
    // and function it holds.
    void ClearClick();

    // Calls the module's "OnClick".
    void OnClick();

    // Run with the control after each handled event.
    std::function<void(engine::GameObject*)> AfterTrigger;

    // The module the hooks go to: the object's name, without "_" + the review suffix in review
    // mode once the bundle manager exists; computed once.
    const std::string& GetLuaModuleName();

    // Counts for tests and diagnostics.
    size_t BoundClickCount() const { return ClickFuns.size(); }
    size_t BoundFunctionCount() const {
        return LongPressFuncs.size() + UpFuncs.size() + DownFuncs.size() + ValueChangeFuncs.size();
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct LongPressForms;
    // Keyed by the control's instance id.
    template <class V>
    using ControlMap = std::map<int, V>;

    void AddScriptClick(engine::GameObject* go, Function luafunc, bool withSelf, Table self, bool withData, Table data,
                        bool enableDelay);
    void BindLongPress(engine::GameObject* go, LongPressForms forms);
    DelayLuaFun* WrapClickFunction(engine::GameObject* go, Function luafunc, bool enableDelay);
    void PlayClickSound(engine::GameObject* go);
    void InvokeAfterTrigger(engine::GameObject* go);
    // Remembers how to take a listener of this component off a control again.
    void Track(std::map<int, std::vector<std::function<void()>>>& table, engine::GameObject* go,
               std::function<void()> remove);
    void CallHook(const char* function, engine::GameObject* argument);
    // Logs once when the module table exists but holds no such function.
    void NoteMissingHook(const char* function);

    ControlMap<DelayLuaFun*> ClickFuns;
    ControlMap<Function> LongPressFuncs;
    ControlMap<Function> UpFuncs;
    ControlMap<Function> DownFuncs;
    ControlMap<Function> ValueChangeFuncs;
    std::string ModuleName;
    bool moduleNameKnown_ = false;
    std::map<int, std::vector<std::function<void()>>> clickListeners_;
    std::map<int, std::vector<std::function<void()>>> valueListeners_;
};

}  // namespace qv
