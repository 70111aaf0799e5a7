// Entry points for the scripts, native side: the managers the facade holds, the server clock,
// time points of the script timers, the word filter, the language and review-mode questions,
// and the callbacks handed in by scripts. The binding layer publishes these under their names
// and adds the operations that reach higher subsystems (SDK, panels, scenes, previews). Native
// code asks IsReviewMode too. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/lua/LuaFunction.h"

namespace qv {

class GameManager;
class LuaManager;


class LuaHelper {
public:
    // The managers registered under "AudioMgr", "PushMgr", "LoginManager", "GameManager",
    // "LuaManager", "DownloadManager" and "UserInput"; null before start-up registers them.
    static engine::Object* GetAudioManager();
    static engine::Object* GetPushManager();
    static engine::Object* GetLoginManager();
    static GameManager* GetGameManager();
    static LuaManager* GetLuaManager();
    static engine::Object* GetDownloadManager();
    static engine::Object* GetInputManager();

    // Server time in milliseconds, and in whole seconds (rounded down).
    static uint64_t GetTickCount();
    static uint64_t GetCurTime();
    static uint64_t GetCurLocalTime();

    // The logic frame `count` frames on from the current one of the unscaled (normal) or the
    // scaled timer, registered there and returned; none (logged "[LuaHelper]") without the game
    // manager or its timer module.
    static std::optional<double> RegisterNormalTimePoint(int32_t count);
    static std::optional<double> RegisterScalableTimePoint(int32_t count);
    // The one callback both timers call with (point, isScalable); a dead function clears it.
    static void RegesiterTimerCallBack(engine::lua::LuaFunction callback);

    // Calls the function with the bytes as a Lua string while it is live; logs the length.
    static void OnCallLuaFunc(std::span<const uint8_t> buffer, const engine::lua::LuaFunction& func);
    static void OnJsonCallFunc(const std::string& text, const engine::lua::LuaFunction& func);

    // The downloaded debug-switch file and the package configuration as text; "" without one.
    static std::string GetServerDebugFileContent();
    static std::string GetServerPackageConfigContent();

    static bool HasFilterWord(const std::string& text);
    static std::string FilterWord(const std::string& text, char16_t mask);
    static bool IsValidName(const std::string& text);

    static std::string GetSystemLanguageName();
    static const std::optional<std::vector<std::string>>& GetCSLangTypeList();
    // The update module's review (store-audit) flag.
    static bool IsReviewMode();
    static bool IsIOSSPMode() { return IsReviewMode(); }
    static int32_t GetPlatformFlag() { return 2; }

    // Fills the slots of the foundation that the frame serves: the texts' review mode and
    // script traceback, and the languages' own foundation slots. Called at start-up.
    static void InstallServices();
};

}  // namespace qv
