// The UI frame for scripts: the panel factory, the waiting overlay, the fade service and the
// floating message item. The
// overlay and the fade are dropped and rebuilt by native code (logout, scene loads), so scripts
// hold a handle that reaches the current instance on every call instead of the instance
// itself.
#include <lua.hpp>
#include <stdexcept>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "ui/PanelManager.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using Waiting = UI_Waiting_Panel_Manager;

// An empty type with no state of its own. Each bound method ignores the handle it is called on and
// asks Get for the instance, so a handle that a script stored long ago still works after the
// overlay was rebuilt.
struct WaitingHandle {
    static Waiting& Get() { return Waiting::GetInstance(); }
};
// The same arrangement for the fade service.
struct FadeHandle {
    static UI_FadeInOut_Manager& Get() { return UI_FadeInOut_Manager::GetInst(); }
};

// ClassName.Field = {Name = value, ...} on the class table.
void SetEnumTable(lua_State* L, const char* className, const char* field,
                  std::initializer_list<std::pair<const char*, int>> values) {
    // The class table must already be a global, so this runs after the class is registered;
    // otherwise it returns with the stack restored and adds nothing.
    lua_getglobal(L, className);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_newtable(L);
    for (const auto& [name, value] : values) {
        // lua_setfield pops the number, which leaves the new table on top for the next pair and,
        // after the loop, for the assignment to the class table.
        lua_pushinteger(L, value);
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, -2, field);
    lua_pop(L, 1);
}

// LuaHelper.<alias> = Class.<function>, for the helper's accessors of these services.
void Alias(lua_State* L, const char* alias, const char* className, const char* function) {
    // Needs LuaHelper as a table, else nothing is set. The class must be registered too, since its
    // global is indexed without a test.
    lua_getglobal(L, "LuaHelper");
    if (lua_istable(L, -1)) {
        lua_getglobal(L, className);
        lua_getfield(L, -1, function);
        // The stack holds LuaHelper, the class and the function, so -3 is LuaHelper. The function
        // value itself is stored: replacing it later on the class does not change the alias.
        lua_setfield(L, -3, alias);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

// Order matters here: each class is registered before its enum tables are hung on it, and the
// aliases come last because they copy functions from the finished classes.
void BindPanelManager(lua_State* L) {
    // CreatePanel and ClosePanelUI are static in C++ but bound as methods, so scripts call them on
    // the instance from GetInst, which the lambdas then ignore.
    engine::lua::Class<PanelManager>(L, "PanelManager")
        .Base<engine::Component>()
        .Static("GetInst", [] { return PanelManager::GetInst(); })
        .Static("GetInst", [](engine::GameObject* host) { return PanelManager::GetInst(host); })
        .Method("CreatePanel", [](PanelManager&, const std::string& path, const LuaFunction& fn,
                                  const LuaTable& self) { PanelManager::CreatePanel(path, fn, self); })
        .Args({"name", "opened", "self"}, "name as listed in config/client/PrefabDict.json; opened(self, panel)")
        .Method("CreatePanel", [](PanelManager&, const std::string& path,
                                  const LuaFunction& fn) { PanelManager::CreatePanel(path, fn, LuaTable()); })
        .Args({"name", "opened"}, "opened(self, panel), self nil")
        .Method("ClosePanelUI", [](PanelManager&, engine::GameObject* panel) { PanelManager::ClosePanelUI(panel); })
        .Args({"panel"});

    // The handle type is registered under the overlay's own name. GetInstance returns a fresh
    // handle by value, and comparing handles says nothing about which overlay is current.
    engine::lua::Class<WaitingHandle>(L, "UI_Waiting_Panel_Manager")
        .Static("GetInstance", [] { return WaitingHandle(); })
        .Method("ShowUI",
                [](WaitingHandle&, int type) { WaitingHandle::Get().ShowUI(static_cast<Waiting::FloatType>(type)); })
        .Method("ShowUI",
                [](WaitingHandle&, int type, float delay) {
                    WaitingHandle::Get().ShowUI(static_cast<Waiting::FloatType>(type), delay);
                })
        .Method("HideUI",
                [](WaitingHandle&, int type) { WaitingHandle::Get().HideUI(static_cast<Waiting::FloatType>(type)); })
        .Method("CheckAndHideFloatUI", [](WaitingHandle&) { WaitingHandle::Get().CheckAndHideFloatUI(); })
        .Method("ClosedUI", [](WaitingHandle&) { WaitingHandle::Get().ClosedUI(); })
        .Method("SetSilentMode", [](WaitingHandle&, bool on) { WaitingHandle::Get().SetSilentMode(on); })
        .Method("SetForceSilentMode", [](WaitingHandle&, bool on) { WaitingHandle::Get().SetForceSilentMode(on); })
        .Method("ShowImageBG", [](WaitingHandle&) { return WaitingHandle::Get().ShowImageBG(); })
        .Property(
            "_netConnectingState",
            [](WaitingHandle&) { return static_cast<int>(WaitingHandle::Get()._netConnectingState); },
            [](WaitingHandle&, int state) {
                // The state crosses as a plain int in both directions, using the numbers of the
                // NetConnectingState table below.
                WaitingHandle::Get()._netConnectingState = static_cast<Waiting::NetConnectingState>(state);
            });
    // The numbers are written out by hand and cast straight to the C++ enums in the lambdas above,
    // so they must be kept in step with Waiting::FloatType and Waiting::NetConnectingState.
    SetEnumTable(L, "UI_Waiting_Panel_Manager", "FloatType", {{"NETCONNECTING", 0}, {"NORMALWAITTING", 1}});
    SetEnumTable(L, "UI_Waiting_Panel_Manager", "NetConnectingState",
                 {{"NONE", 0}, {"SHOW", 1}, {"HIDE", 2}, {"CLOSED", 3}});

    // IsExist asks the class directly and takes no handle, so a script can test for the service
    // without going through GetInst.
    engine::lua::Class<FadeHandle>(L, "UI_FadeInOut_Manager")
        .Static("GetInst", [] { return FadeHandle(); })
        .Static("IsExist", [] { return UI_FadeInOut_Manager::IsExist(); })
        .Property("PanelName", [](FadeHandle&) { return FadeHandle::Get().PanelName(); })
        .Method("FadeIn", [](FadeHandle&, float d, const LuaFunction& fn) { FadeHandle::Get().FadeIn(d, fn, nullptr); })
        .Method("FadeOut",
                [](FadeHandle&, float d, const LuaFunction& fn) { FadeHandle::Get().FadeOut(d, fn, nullptr); })
        .Method("CloseUI", [](FadeHandle&) {
            // The test comes first so that closing when no fade service exists does nothing and
            // never reaches GetInst.
            if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst().CloseUI();
        });

    using Info = UI_MessageInfo_Update;
    // This is a component bound directly, without a handle, so the script works on the very item
    // it was given.
    engine::lua::Class<Info>(L, "UI_MessageInfo_Update")
        .Base<engine::Component>()
        .Method("SetMessageInfoText", [](Info& i, const std::string& text) { i.SetMessageInfoText(text); })
        .Method("SetMessageInfoIcon", [](Info& i, int type, int id) { i.SetMessageInfoIcon(type, id); })
        .Method("SetMessageTaskIcon", [](Info& i, int type, int id) { i.SetMessageTaskIcon(type, id); })
        .Method("SetMessageHeadIcon", [](Info& i, int id) { i.SetMessageHeadIcon(id); })
        .Method("SetMessageButton", [](Info& i, int id, const LuaFunction& fn) { i.SetMessageButton(id, fn); })
        .Method("SetCompleteFunc", [](Info& i, const LuaFunction& fn) { i.SetCompleteFunc(fn); })
        .Method("FinishEvent", [](Info& i) { i.FinishEvent(); })
        .Property(
            "m_CompleteType", [](Info& i) { return static_cast<int>(i.m_CompleteType); },
            [](Info& i, int type) {
                // The range is checked before the cast: 3 or -1 throws and the member keeps its
                // old value. A new enum value needs this limit and the table below extended.
                if (type < 0 || type > 2) throw std::invalid_argument("m_CompleteType: 0, 1 or 2");
                i.m_CompleteType = static_cast<Info::CompleteEventTypeEnum>(type);
            });
    SetEnumTable(L, "UI_MessageInfo_Update", "CompleteEventTypeEnum", {{"None", 0}, {"Hide", 1}, {"Destory", 2}});

    // These run after both classes above exist, as Alias requires.
    Alias(L, "GetNetConnectingControl", "UI_Waiting_Panel_Manager", "GetInstance");
    Alias(L, "GetFadeInOutControl", "UI_FadeInOut_Manager", "GetInst");
}

}  // namespace qv
