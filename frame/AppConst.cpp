#include "frame/AppConst.h"

#include "engine/core/Application.h"
#include "engine/runtime/Runtime.h"

namespace qv {

bool AppConst::SceneBundleMode = true;
std::string AppConst::PkgCustomCfgFileName = "PkgCustomCfg.json";
std::string AppConst::FileServerUrlFileName = "FileServerUrl.json";
std::string AppConst::SdkIdFileName = "SdkId.json";
std::string AppConst::UserId;
int AppConst::SocketPort = 0;
std::string AppConst::SocketAddress;

std::string AppConst::FrameworkRoot() { return engine::Application::dataPath() + "/ScriptFramework"; }

void AppConst::ResetStatics() {
    SceneBundleMode = true;
    PkgCustomCfgFileName = "PkgCustomCfg.json";
    FileServerUrlFileName = "FileServerUrl.json";
    SdkIdFileName = "SdkId.json";
    UserId.clear();
    SocketPort = 0;
    SocketAddress.clear();
}

}  // namespace qv
