// AppConst for scripts: every constant but LocalServerJsonZipFileName; the static values read
// and written live, FrameworkRoot read-only.
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "frame/AppConst.h"

namespace qv {

// Publishes AppConst as a set of class-level values: no constructor and no instance methods are
// bound, so scripts read everything from the class itself. A value that must follow later changes
// in C++ belongs in a StaticProperty, whose lambdas run on each access; Constant is handed the
// value as it stands when this function runs.
void BindAppConst(lua_State* L) {
    using A = AppConst;
    // The setters only assign, so a script write triggers nothing else. If a script sets
    // SocketPort to 9000, A::SocketPort becomes 9000 and the next read, from a script or from C++,
    // gives 9000. SceneBundleMode is such a live property, although the mode flags beside it are
    // constants. FrameworkRoot has a getter only and is computed by a function call on each read,
    // so a script cannot replace it.
    engine::lua::Class<AppConst>(L, "AppConst")
        .Constant("DebugMode", A::DebugMode)
        .Constant("LuaByteMode", A::LuaByteMode)
        .Constant("LuaBundleMode", A::LuaBundleMode)
        .StaticProperty(
            "SceneBundleMode", [] { return A::SceneBundleMode; }, [](bool v) { A::SceneBundleMode = v; })
        .Constant("TimerInterval", A::TimerInterval)
        .Constant("AppName", A::AppName)
        .Constant("LuaTempDir", A::LuaTempDir)
        .Constant("AppPrefix", A::AppPrefix)
        .Constant("ExtName", A::ExtName)
        .Constant("AssetDir", A::AssetDir)
        .Constant("WebUrl", A::WebUrl)
        .Constant("ABZipFileName", A::ABZipFileName)
        .Constant("ClientVersionName", A::ClientVersionName)
        .Constant("FilesSizeName", A::FilesSizeName)
        .Constant("FilesTextVerifyName", A::FilesTextVerifyName)
        .Constant("FilesMD5Name", A::FilesMD5Name)
        .Constant("VersionCodeOrBuildNumber", A::VersionCodeOrBuildNumber)
        .Constant("NewSetupCheckStringKeyStr", A::NewSetupCheckStringKeyStr)
        .Constant("ZipInfoFileName", A::ZipInfoFileName)
        .Constant("IsMiniClient", A::IsMiniClient)
        .Constant("DecryptKey", A::DecryptKey)
        .Constant("ExtraFileName", A::ExtraFileName)
        .Constant("FileServerUrlKey", A::FileServerUrlKey)
        .Constant("Sdkid", A::Sdkid)
        .StaticProperty(
            "PkgCustomCfgFileName", [] { return A::PkgCustomCfgFileName; },
            [](const std::string& v) { A::PkgCustomCfgFileName = v; })
        .StaticProperty(
            "FileServerUrlFileName", [] { return A::FileServerUrlFileName; },
            [](const std::string& v) { A::FileServerUrlFileName = v; })
        .StaticProperty(
            "SdkIdFileName", [] { return A::SdkIdFileName; }, [](const std::string& v) { A::SdkIdFileName = v; })
        .Constant("BuildSettingPath", A::BuildSettingPath)
        .StaticProperty(
            "UserId", [] { return A::UserId; }, [](const std::string& v) { A::UserId = v; })
        .StaticProperty(
            "SocketPort", [] { return A::SocketPort; }, [](int v) { A::SocketPort = v; })
        .StaticProperty(
            "SocketAddress", [] { return A::SocketAddress; }, [](const std::string& v) { A::SocketAddress = v; })
        .Constant("Online", A::Online)
        .Constant("Offline", A::Offline)
        .StaticProperty("FrameworkRoot", [] { return A::FrameworkRoot(); });
}

}  // namespace qv
