// The diagnostics tools for scripts: FTPTool's static transfers (UploadStr's optional third
// argument is called with (ok, message) once the upload ends) and the profiler overlay's data.
// QVProfiler.RefreshAction takes a script function; reading it back gives nil, since the
// component keeps only the call.
#include <optional>
#include <string>

#include "bindings/Bindings.h"
#include "diagnostics/FTPTool.h"
#include "diagnostics/QVProfiler.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"

namespace qv {

void BindDiagnosticsTools(lua_State* L) {
    using engine::lua::LuaFunction;
    using engine::lua::LuaValue;
    engine::lua::Class<FTPTool>(L, "FTPTool")
        .Constructor()
        .Static("SetUsrPwd", [](const std::string& user, const std::string& pwd) { FTPTool::SetUsrPwd(user, pwd); })
        .Static("UploadStr", [](const std::string& url, const std::string& text) { FTPTool::UploadStr(url, text); })
        .Static("UploadStr",
                [](const std::string& url, const std::string& text, LuaFunction done) {
                    FTPTool::UploadStr(url, text, [done](bool ok, const std::string& message) {
                        if (done.IsAlive()) done.Call({LuaValue(ok), LuaValue(message)});
                    });
                })
        .Static("Download", [](const std::string& url) { FTPTool::Download(url); });

    engine::lua::Class<QVProfiler>(L, "QVProfiler")
        .Base<engine::Component>()
        .Property(
            "RefreshInterval", [](const QVProfiler& p) { return p.RefreshInterval; },
            [](QVProfiler& p, float v) { p.RefreshInterval = v; })
        .Property(
            "RefreshAction", [](const QVProfiler&) { return std::optional<int>(); },
            [](QVProfiler& p, std::optional<LuaFunction> f) {
                if (!f || !f->IsAlive()) {
                    p.RefreshAction = nullptr;
                    return;
                }
                p.RefreshAction = [f = *f] { f.Call(); };
            })
        .Property("FPS", [](const QVProfiler& p) { return p.FPS(); })
        .Property("TotalAllocMemory", [](const QVProfiler& p) { return p.TotalAllocMemory(); })
        .Property("TotalUsedMemory", [](const QVProfiler& p) { return p.TotalUsedMemory(); })
        .Property("ManagedAllocMemory", [](const QVProfiler& p) { return p.ManagedAllocMemory(); })
        .Property("ManagedUsedMemory", [](const QVProfiler& p) { return p.ManagedUsedMemory(); });
}

}  // namespace qv
