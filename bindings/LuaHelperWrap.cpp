// LuaHelper for scripts: every accessor under its own name (RegesiterTimerCallBack and
// IsSupporThirdPay spelt as the scripts call them). Managers and services go out as their bound
// classes; those of higher subsystems are reached here directly. GetType finds only classes
// registered for scripts; Lua2CSCustomFunc checks its argument array and logs lengths, not the
// analytics text.
#include <lua.hpp>
#include <string>
#include <vector>

#include "actors/previews/ShowCharacterModel.h"
#include "actors/previews/ShowUIModel.h"
#include "bindings/Bindings.h"
#include "cinematics/DialogueMgr.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaClass.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "login/ServerListConfig.h"
#include "net/Guild.h"
#include "net/Player.h"
#include "platform/PelkSDKMgr.h"
#include "platform/SDKManager.h"
#include "platform/ThinkingData.h"
#include "render/GameTownShaderControl.h"
#include "resources/ResourceManager.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using engine::lua::LuaValue;

// LuaHelper.GetType(name): the class table of a class registered for scripts, else nil.
int GetType(lua_State* L) {
    // A raw Lua function: it reads its argument from the stack itself and returns the number of
    // results it pushed. luaL_checkstring does not return on a bad argument but raises a Lua
    // error, and it runs before any C++ object with a destructor exists here.
    const char* name = luaL_checkstring(L, 1);
    // The global table also holds things that are no classes, such as "print" or a script's own
    // variables. Without this test the lookup below would hand those out as well.
    if (!engine::lua::LuaBinder::Has(name)) {
        engine::Debug::LogWarning(std::string("[LuaHelper] GetType: no class registered for scripts named ") + name);
        lua_pushnil(L);
        // The nil counts as a result, so the script gets one value on both paths.
        return 1;
    }
    // The table comes from the global of the same name at the time of the call, so a script that
    // has overwritten that global gets its own value back.
    lua_getglobal(L, name);
    return 1;
}

// The dispatcher of named SDK calls. The argument array must be a table of texts.
void Lua2CSCustomFunc(const std::string& name, const LuaTable& args) {
    // Other names end here without a log line, even when their arguments are malformed. A new name
    // has to be added to this test and given its own branch, as whatever is not OnPlayerNameChange
    // is handled as UploadGameInfo below.
    if (name != "OnPlayerNameChange" && name != "UploadGameInfo") return;
    // Liveness is tested before the type is asked, and both before Length and Get, which need a
    // real table.
    if (!args.IsAlive() || args.Type() != LUA_TTABLE) {
        engine::Debug::LogError("[LuaHelper] Lua2CSCustomFunc " + name + ": the arguments are no array");
        return;
    }
    size_t count = args.Length();
    if (name == "OnPlayerNameChange") {
        // Exactly one entry is expected. An empty array or one such as {"a", "b"} is ignored
        // quietly, while a single entry of the wrong kind, such as {true}, is logged below.
        if (count != 1) return;
        // Script arrays start at 1, not 0.
        LuaValue first = args.Get(1);
        if (!first.IsString()) {
            engine::Debug::LogError("[LuaHelper] Lua2CSCustomFunc OnPlayerNameChange: the name is no text");
            return;
        }
        SDKManager::Instance().OnPlayerNameChange(first.AsString());
        return;
    }
    // Unlike the name change, further entries are ignored here. An empty array yields a default
    // LuaValue, so a missing text and one of the wrong kind meet the same test and message.
    LuaValue first = count > 0 ? args.Get(1) : LuaValue();
    if (!first.IsString()) {
        engine::Debug::LogError("[LuaHelper] Lua2CSCustomFunc UploadGameInfo: no JSON text");
        return;
    }
    // The analytics text can carry player data: only its length reaches the log.
    engine::Debug::Log("UploadGameInfo:" + std::to_string(first.AsString().size()) + " bytes");
    // A fresh object for each call, filled from the text before it is uploaded, so no field
    // carries over from an earlier upload.
    PelkSDKMgr::PelkBaseData data;
    data.StringToData(first.AsString());
    PelkSDKMgr::Inst().UploadGameInfo(data);
}

}  // namespace

// The managers are looked up inside the lambdas, at each call and not at binding time, so a script
// that asks again gets the instance of that moment. The entries with empty bodies accept their
// arguments and do nothing; they keep the names callable, as removing one would make a script's
// call to it fail on a nil value.
void BindLuaHelper(lua_State* L) {
    using H = LuaHelper;
    // GetType goes in through Raw because it works on the Lua stack directly and answers with a
    // class table. For the time points, RegisterNormalTimePoint(20) asks for a point 20 x 50 ms,
    // or one second, ahead; the number it returns is what the timer callback later receives, so a
    // script must keep it to recognise its own timer.
    engine::lua::Class<LuaHelper>(L, "LuaHelper")
        .Raw("GetType", GetType)
        .Static("GetAudioManager", [] { return H::GetAudioManager(); })
        .Static("GetPushManager", [] { return H::GetPushManager(); })
        .Static("GetLoginManager", [] { return H::GetLoginManager(); })
        .Static("GetGameManager", [] { return H::GetGameManager(); })
        .Static("GetLuaManager", [] { return H::GetLuaManager(); })
        .Static("GetDownloadManager", [] { return H::GetDownloadManager(); })
        .Static("GetInputManager", [] { return H::GetInputManager(); })
        .Static("GetShowUIModel", [] { return &ShowUIModel::GetInst(); })
        .Static("GetShowCharacterModel", [] { return &ShowCharacterModel::GetInst(); })
        .Static("GetPanelManager", [] { return AppFacade::Instance().GetManager<engine::Object>(ManagerName::Panel); })
        .Static("GetResManager", [] { return static_cast<engine::Object*>(ResourceManager::GetInst()); })
        .Static("GetGameTownShaderControl",
                [] { return static_cast<engine::Object*>(GameTownShaderControl::GetInst()); })
        .Static("GetGameTownSceneControl", [] { return static_cast<engine::Object*>(GameTownSceneControl::GetInst()); })
        .Static("GetHomeSceneControl", [] { return static_cast<engine::Object*>(GameHomeSceneControl::GetInst()); })
        .Static("GetGuildSceneControl", [] { return static_cast<engine::Object*>(GameGuildSceneControl::GetInst()); })
        .Static("GetDialogueMgr", [] { return static_cast<engine::Object*>(DialogueMgr::GetInst()); })
        .Static("GetMe", [] { return &Player::Self().GetLua(); })
        .Static("GetMyGuild", [] { return &Guild::Self().GetLua(); })
        .Static("OnCallLuaFunc", [](const std::vector<uint8_t>& bytes, LuaFunction f) { H::OnCallLuaFunc(bytes, f); })
        .Static("OnJsonCallFunc", [](const std::string& text, LuaFunction f) { H::OnJsonCallFunc(text, f); })
        .Static("GetServerNameByID", [](int id) { return ServerListConfig::Instance().GetServerNameByID(id); })
        .Static("GetServerDebugFileContent", [] { return H::GetServerDebugFileContent(); })
        .Static("GetServerPackageConfigContent", [] { return H::GetServerPackageConfigContent(); })
        .Static("GetTickCount", [] { return H::GetTickCount(); })
        .Static("GetCurTime", [] { return H::GetCurTime(); })
        .Static("GetCurLocalTime", [] { return H::GetCurLocalTime(); })
        .Static("RegisterNormalTimePoint", [](int32_t count) { return H::RegisterNormalTimePoint(count); })
        .Args({"frames"},
              "frames: logic frames of 50 ms of real time from now; gives the point (a logic frame number) "
              "that the timer callback is told")
        .Static("RegisterScalableTimePoint", [](int32_t count) { return H::RegisterScalableTimePoint(count); })
        .Args({"frames"}, "the same in logic frames of the game's scaled time (stops at time scale 0)")
        .Static("RegesiterTimerCallBack", [](LuaFunction f) { H::RegesiterTimerCallBack(f); })
        .Args({"callback"},
              "callback(point, isScalable) for both timers; one slot: the last registration wins "
              "(the sample's Base/Game_C.lua registers one)")
        .Static("SetReconnectSilentModel",
                [](bool on) {
                    // This switch and the forced one below are separate settings with separate
                    // setters, and only this one is logged.
                    UI_Waiting_Panel_Manager::GetInstance().SetSilentMode(on);
                    // The parentheses are needed because + binds tighter than ?:, and the
                    // std::string in front makes + join texts instead of adding to a pointer.
                    engine::Debug::Log(std::string("设置重连静默模式") + (on ? "True" : "False"));
                })
        .Static("SetReconnectForceSilentModel",
                [](bool on) { UI_Waiting_Panel_Manager::GetInstance().SetForceSilentMode(on); })
        .Static("PayItem",
                [](const std::string& product, std::function<void(int32_t)> done) {
                    // The callback is moved on, as the binding has no further use for it; from
                    // here its lifetime is up to Pay.
                    SDKManager::Instance().Pay(product, std::move(done));
                })
        .Static("SetAutoDefineEvent",
                [](const std::string& name, const std::string& json) { PelkSDKMgr::Inst().LogEvents(name, json); })
        .Static("IsSupporThirdPay", [] { return SDKManager::SupportThirdPay(); })
        .Static("IsSupportWebActivity", [] { return SDKManager::SupportWebActivity(); })
        .Static("CompleteTutorial", [] { SDKManager::Instance().OnTutorialComplete(); })
        .Static("ChangeLanguage",
                [](const std::string& language) { SDKManager::Instance().OnChangeLanguage(language); })
        .Static("SetGroupIDFromLua", [](int id) { ThinkingData::SetGroupID(id); })
        .Static("Lua2CSCustomFunc", [](const std::string& name, LuaTable args) { Lua2CSCustomFunc(name, args); })
        .Static("GetPlatformFlag", [] { return H::GetPlatformFlag(); })
        .Static("SetGameData", [](const std::string&, int, const std::string&) {})
        .Static("SetEconomy", [](const std::string&, int, float) {})
        .Static("PaySuccess", [](const std::string&) {})
        .Static("SwitchAccBySDK", [](int) {})
        .Static("ShowPersonalCenter", [] {})
        .Static("ShowCustomService", [] {})
        .Static("ThinkingDataCallPlugin", [](const std::string&, LuaTable) {})
        .Static("HasFilterWord", [](const std::string& text) { return H::HasFilterWord(text); })
        .Static("FilterWord",
                [](const std::string& text, const std::string& mask) {
                    // Only the first byte of the mask counts: "#x" masks with #, and an empty text
                    // falls back to *. The emptiness test comes first because mask[0] of an empty
                    // string is the terminating zero, which is no usable mask.
                    return H::FilterWord(text, mask.empty() ? u'*' : static_cast<char16_t>(mask[0]));
                })
        .Static("IsValidName", [](const std::string& text) { return H::IsValidName(text); })
        .Static("GetSystemLanguageName", [] { return H::GetSystemLanguageName(); })
        .Static("GetCSLangTypeList", [] { return H::GetCSLangTypeList(); })
        .Static("IsReviewMode", [] { return H::IsReviewMode(); })
        .Static("IsIOSSPMode", [] { return H::IsIOSSPMode(); })
        .Static("ShowLogForGM", [] { engine::Debug::Log("[LuaHelper] ShowLogForGM: no log viewer in this build"); });
}

}  // namespace qv
