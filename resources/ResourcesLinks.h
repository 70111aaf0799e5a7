// The services of other subsystems that resources call: built-in texts, the debug
// configuration's config type, the language variant, the device's memory level, the scene
// scheduler's clean-up question, the script host, the message box, the UI bundle configuration,
// the battle presentation and the actor control. Each is a slot the owning subsystem fills at
// start-up; an empty slot falls back to the behaviour noted beside it. The runtime reset keeps
// the slots (they are wiring, not state). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace qv {

class PoolCtrl;

enum class DeviceLevel { Low = 0, Medium = 1, High = 2 };

struct UIABConfigRow {
    std::string ABName;
    std::string AssetName;
    std::string TypeName;
};

struct ResourcesLinks {
    // StringConst.GetText; empty: the English texts of ids 104, 108, 202 and 205.
    std::function<std::string(int)> getText;
    // The configuration variant; empty: DebugConfig's GetConfigType ("" when none).
    std::function<std::string()> configType;
    // LanguageMgr.Variant; empty: "".
    std::function<std::string()> languageVariant;
    // DeviceTool.MemoryLevel; empty: from the system memory (High above 2048 MB).
    std::function<DeviceLevel()> memoryLevel;
    // SceneSchedulerNative.IsGCInThisLoading; empty: false (no scheduler).
    std::function<bool()> isGCInThisLoading;
    // LuaManager.DoString; empty: nothing runs.
    std::function<void(const std::string&)> doString;
    // UI_MessageBox_Manager: an OK box with the text and action (the box shows one content once)
    // and its CloseUI; empty: the failure is logged and no box shows.
    std::function<void(const std::string& text, std::function<void()> onOk)> showOkBox;
    std::function<void()> closeMessageBox;
    // The same OK box answering its handle (0 when it was dropped as a duplicate), and the
    // withdrawal of the one box of a handle, on screen or waiting, without running its action;
    // empty: the message box names no boxes (showOkBox and closeMessageBox serve).
    std::function<uint64_t(const std::string& text, std::function<void()> onOk)> showHandledOkBox;
    std::function<void(uint64_t handle)> withdrawMessageBox;
    // UIManager.GetUIConfig (type, id); empty: no row.
    std::function<std::optional<UIABConfigRow>(int type, int id)> getUIConfigRow;
    // UIManager.LoadUIConfig; empty: nothing.
    std::function<void()> loadUIConfig;
    // LuaLoader.is64; empty: false.
    std::function<bool()> luaIs64;
    // VantaBattleEngine.IsPause; empty: false.
    std::function<bool()> isBattlePaused;
    // VantaBattleEngine.GetActorRoot / GetSkillRoot; empty: the persistent objects
    // "ActorRoot" / "SkillRoot", found or created.
    std::function<engine::GameObject*()> getActorRoot;
    std::function<engine::GameObject*()> getSkillRoot;
    // VantaCmtTimeLineCtrl.PreloadSync on an object carrying a timeline control; empty: nothing.
    std::function<void(engine::GameObject*)> preloadTimeline;
    // VantaActorCtrl on a spawned model (found or added) and its Initialize(formation, force);
    // empty: a plain PoolCtrl initialised with false.
    std::function<PoolCtrl*(engine::GameObject*)> getOrAddActorCtrl;
    std::function<void(PoolCtrl*, int formation, int force)> initializeActor;

    static ResourcesLinks& Get();

    // The slots with their fallbacks applied.
    static std::string GetText(int id);
    static DeviceLevel MemoryLevel();
    static bool IsGCInThisLoading();
    static void LogScriptStack(bool asError);
    static bool IsBattlePaused();
    static bool LuaIs64();
    static engine::GameObject* ActorRoot();
    static engine::GameObject* SkillRoot();
};

}  // namespace qv
