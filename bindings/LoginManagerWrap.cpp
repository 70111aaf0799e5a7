// The login road for scripts: LoginManager (the road's operations, the handlers the scripts
// set, the account form's fields, the verify codes and the token's account id) and the role
// module RoleController. The password is readable by scripts, as the login panel needs it.
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/GameModule.h"
#include "login/LoginManager.h"
#include "login/RoleController.h"

namespace qv {

// Puts two classes into the script state, LoginManager and then RoleController. The bound methods
// only forward, so the order of the login steps is left to the calling script and to LoginManager
// itself; nothing here checks it. Accid has a getter and no setter, so scripts can read the
// account id but not assign it, unlike Account and Password.
void BindLoginManager(lua_State* L) {
    using M = LoginManager;
    // The four handler properties are not symmetrical: writing takes a function, but reading gives
    // a flag that tells whether one is set, so a script cannot fetch a handler and put it back
    // later. The two Verified handlers are written through SetScriptAction and answer only for
    // that script action. The error codes cross as plain integers and are cast to their enums
    // without a range check, so scripts should assign the constants below. Those are literal
    // numbers, with 3 left out of the VERIFY_ERROR row, and have to be kept in step with the enums
    // by hand.
    engine::lua::Class<LoginManager>(L, "LoginManager")
        .Base<engine::Component>()
        .StaticProperty("Instance", []() -> M* { return M::Instance(); })
        .Method("ShowLoginPanel", [](M& m) { m.ShowLoginPanel(); })
        .Method("LoginVerifyReq", [](M& m) { m.LoginVerifyReq(); })
        .Method("GameVerifyReq", [](M& m, bool isfirst) { m.GameVerifyReq(isfirst); })
        .Method("Logout", [](M& m) { m.Logout(); })
        .Method("UnLogin", [](M& m) { m.UnLogin(); })
        .Method("Login", [](M& m) { m.Login(); })
        .Method("AccountLogin", [](M& m) { m.AccountLogin(); })
        .Method("Relogin", [](M& m) { m.Relogin(); })
        .Method("JumpToCheckUpdate", [](M& m) { m.JumpToCheckUpdate(); })
        .Method("CloseLogin", [](M& m) { m.CloseLogin(); })
        .Method("AccountChange", [](M& m) { m.AccountChange(); })
        .Method("ExitGame", [](M& m) { m.ExitGame(); })
        .Method("IsInGame", [](const M& m) { return m.IsInGame(); })
        .Method("ForceLogOut", [](M& m) { m.ForceLogOut(); })
        .Method("CheckIsSupportThirdPay", [](M& m, const std::string& userId) { m.CheckIsSupportThirdPay(userId); })
        .Method("TestNativeException", [](M& m) { m.TestNativeException(); })
        .Property(
            "LoginSuccessHandler", [](const M& m) { return static_cast<bool>(m.LoginSuccessHandler); },
            [](M& m, std::function<void()> f) { m.LoginSuccessHandler = std::move(f); })
        .Property(
            "GameReadyHandler", [](const M& m) { return static_cast<bool>(m.GameReadyHandler); },
            [](M& m, std::function<void()> f) { m.GameReadyHandler = std::move(f); })
        .Property(
            "LoginVerifiedHandler", [](const M& m) { return m.LoginVerifiedHandler.HasScriptAction(); },
            [](M& m, std::function<void(bool)> f) { m.LoginVerifiedHandler.SetScriptAction(std::move(f)); })
        .Property(
            "GameVerifiedHandler", [](const M& m) { return m.GameVerifiedHandler.HasScriptAction(); },
            [](M& m, std::function<void(bool)> f) { m.GameVerifiedHandler.SetScriptAction(std::move(f)); })
        .Property(
            "Account", [](const M& m) { return m.Account; }, [](M& m, const std::string& v) { m.Account = v; })
        .Property(
            "Password", [](const M& m) { return m.Password; }, [](M& m, const std::string& v) { m.Password = v; })
        .Property("Accid", [](const M& m) { return m.Accid(); })
        .Property(
            "errorcode_connect", [](const M& m) { return static_cast<int32_t>(m.errorcode_connect); },
            [](M& m, int32_t v) { m.errorcode_connect = static_cast<M::ErrorCodeConnect>(v); })
        .Property(
            "errorcode_verify", [](const M& m) { return static_cast<int32_t>(m.errorcode_verify); },
            [](M& m, int32_t v) { m.errorcode_verify = static_cast<M::ErrorCodeVerify>(v); })
        .Constant("VERIFY_ERROR_NONE", 0)
        .Constant("VERIFY_ERROR_LOGIN_PARAM", 1)
        .Constant("VERIFY_ERROR_LOGIN_PASSWORD", 2)
        .Constant("VERIFY_ERROR_LOGIN_FIRSTCREATE", 4)
        .Constant("VERIFY_ERROR_GAME_VERIFY", 5)
        .Constant("VERIFY_ERROR_GAME_OVERLOAD", 6)
        .Constant("CONNECT_ERROR_NONE", 0)
        .Constant("CONNECT_ERROR_UNUSUAL", 1)
        .Constant("CONNECT_ERROR_TIMEOUT", 2);

    using R = RoleController;
    // The two response methods are bound next to the requests, so a script can pass in the id that
    // a creation or removal ended with. The binding does not match a response to an earlier
    // request; that order is the caller's to keep. CreateRole takes the nickname first and the
    // role number second.
    engine::lua::Class<RoleController>(L, "RoleController")
        .Base<GameModule>()
        .StaticProperty("Instance", []() -> R& { return *R::Instance(); })
        .Method("ListRole", [](R& r) { r.ListRole(); })
        .Method("CreateRole", [](R& r, const std::string& nickname, int32_t role) { r.CreateRole(nickname, role); })
        .Method("RemoveRole", [](R& r, uint64_t id) { r.RemoveRole(id); })
        .Method("OnCreateRoleResponse", [](R& r, uint64_t id) { r.OnCreateRoleResponse(id); })
        .Method("OnRemoveRoleResponse", [](R& r, uint64_t id) { r.OnRemoveRoleResponse(id); });
}

}  // namespace qv
