/*
 * Static entry points through which scripts reach managers, clocks, timers, configuration texts
 * and the word filter. Most only forward, turning an absent service or text into null, false or an
 * empty string so that the caller gets a plain value. Managers are looked up by name on each call
 * and not cached here. InstallServices works the other way round: it hands the language service
 * callbacks that lead back to these functions.
 */
#include "frame/LuaHelper.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SystemLanguage.h"
#include "foundation/BadWordFilter.h"
#include "foundation/DebugConfig.h"
#include "foundation/EnhancedPackageConfig.h"
#include "foundation/LanguageService.h"
#include "foundation/ServerTime.h"
#include "foundation/StringConst.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "frame/ScriptTimer.h"

namespace qv {
namespace {

engine::Object* Registered(const char* name) { return AppFacade::Instance().GetManager<engine::Object>(name); }

// The timer's own logic frame is the game manager's (battle) logic frame: the target is that
// frame plus the count, a point in the past firing at the next logic frame.
std::optional<double> RegisterTimePoint(const char* module, int32_t count) {
    // No game manager, no such module and a module of another type all end in a null timer and the
    // same error. HasGameModule is asked first because GetGameModule gives a reference, which
    // cannot express absence.
    GameManager* game = LuaHelper::GetGameManager();
    auto* timer = game && game->HasGameModule(module) ? dynamic_cast<ScriptTimer*>(&game->GetGameModule(module)) : nullptr;
    if (!timer) {
        engine::Debug::LogError(std::string("[LuaHelper] no script timer \"") + module + "\" to register a time point");
        return std::nullopt;
    }
    // At logic frame 1000 a count of 30 gives point 1030; a count of -5 gives 995, which fires at
    // the next logic frame. The point is returned as a double, the form in which the timer
    // callback reports it too.
    return static_cast<double>(timer->RegisterAfter(count));
}

}  // namespace

engine::Object* LuaHelper::GetAudioManager() { return Registered(ManagerName::AudioMgr); }
engine::Object* LuaHelper::GetPushManager() { return Registered(ManagerName::PushMgr); }
engine::Object* LuaHelper::GetLoginManager() { return Registered(ManagerName::LoginManager); }
// The cast gives null both when nothing is registered and when the object has another type, so
// callers have to test the result.
GameManager* LuaHelper::GetGameManager() { return dynamic_cast<GameManager*>(Registered(ManagerName::Game)); }
LuaManager* LuaHelper::GetLuaManager() { return dynamic_cast<LuaManager*>(Registered(ManagerName::Lua)); }
engine::Object* LuaHelper::GetDownloadManager() { return Registered(ManagerName::DownloadManager); }
engine::Object* LuaHelper::GetInputManager() { return Registered(ManagerName::UserInput); }

uint64_t LuaHelper::GetTickCount() { return ServerTime::GetCurTime(); }
// A thousandth of the ServerTime function of the same name, while GetTickCount returns that value
// undivided. The division drops the remainder: 1999 gives 1.
uint64_t LuaHelper::GetCurTime() { return ServerTime::GetCurTime() / 1000; }
uint64_t LuaHelper::GetCurLocalTime() { return ServerTime::GetCurLocalTime() / 1000; }

std::optional<double> LuaHelper::RegisterNormalTimePoint(int32_t count) {
    return RegisterTimePoint("NormalScriptTimer", count);
}

std::optional<double> LuaHelper::RegisterScalableTimePoint(int32_t count) {
    return RegisterTimePoint("ScalableScriptTimer", count);
}

void LuaHelper::RegesiterTimerCallBack(engine::lua::LuaFunction callback) {
    // A dead callback is passed on as null and not wrapped, so the timer does not keep a closure
    // with nothing to call.
    if (!callback.IsAlive()) {
        ScriptTimer::RegisterOnTimeCallback(nullptr);
        return;
    }
    ScriptTimer::RegisterOnTimeCallback(
        [callback](double point, bool scalable) { callback.Call({engine::lua::LuaValue(point), scalable}); });
}

void LuaHelper::OnCallLuaFunc(std::span<const uint8_t> buffer, const engine::lua::LuaFunction& func) {
    // The bytes are copied with their length, so zero bytes survive: {1, 0, 2} arrives as a string
    // of three. The length is logged even when the function is dead.
    if (func.IsAlive()) func.Call({engine::lua::LuaValue(std::string(buffer.begin(), buffer.end()))});
    engine::Debug::LogWarning("OnCallLuaFunc length:>>" + std::to_string(buffer.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& text, const engine::lua::LuaFunction& func) {
    if (func.IsAlive()) func.Call({engine::lua::LuaValue(text)});
}

// A text that was not loaded and one that is empty look the same to the caller.
std::string LuaHelper::GetServerDebugFileContent() { return DebugConfig::Instance().ConfigStr().value_or(""); }

std::string LuaHelper::GetServerPackageConfigContent() {
    return EnhancedPackageConfig::Instance().ConfigStr().value_or("");
}

bool LuaHelper::HasFilterWord(const std::string& text) { return BadWordFilter::Instance().HasFilterWord(text); }

std::string LuaHelper::FilterWord(const std::string& text, char16_t mask) {
    return BadWordFilter::Instance().Filter(text, mask);
}

bool LuaHelper::IsValidName(const std::string& text) {
    const BadWordFilter& filter = BadWordFilter::Instance();
    // Both tests must pass: a name with non-text characters is refused before the word list is
    // consulted.
    if (filter.HasNontext(text)) return false;
    return !filter.HasFilterWord(text);
}

std::string LuaHelper::GetSystemLanguageName() {
    return engine::SystemLanguageName(engine::Application::systemLanguage);
}

// Hands out a reference to the list held by StringConst, without a copy; the optional keeps "no
// list" apart from an empty list.
const std::optional<std::vector<std::string>>& LuaHelper::GetCSLangTypeList() {
    return StringConst::CSLanguageTypeList();
}

// An empty slot means not in review mode. The panel module names and the language service both
// depend on this answer.
bool LuaHelper::IsReviewMode() {
    const auto& review = FrameLinks::Get().isReviewMode;
    return review && review();
}

void LuaHelper::InstallServices() {
    LanguageService::Links& texts = LanguageService::links();
    // The callbacks look up the review slot and the Lua manager when they run, so this may be
    // called before either is in place. A chunk that arrives while there is no Lua manager is
    // dropped silently.
    texts.isReviewMode = [] { return LuaHelper::IsReviewMode(); };
    texts.runScript = [](const std::string& chunk) {
        if (LuaManager* host = LuaHelper::GetLuaManager()) host->DoString(chunk);
    };
    InstallLanguageSources();
}

}  // namespace qv
