/*
 * Holds the pointer to the registered update module and builds the package and cache root paths.
 */
#include "resources/UpdateModuleLink.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "frame/AppConst.h"

namespace qv {
namespace {
// Returns a reference so that Set can write through it. The pointer is not owned: nothing here
// deletes the module.
IResourceUpdateModule*& Slot() {
    static IResourceUpdateModule* module = nullptr;
    return module;
}
}  // namespace

IResourceUpdateModule* ResourceUpdateModuleLink::GetInst() { return Slot(); }
void ResourceUpdateModuleLink::Set(IResourceUpdateModule* module) { Slot() = module; }

std::string ResourceUpdateModuleLink::SPath_Url() { return engine::Application::streamingAssetsPath() + "/"; }

std::string ResourceUpdateModuleLink::DPath_Url() {
    std::string app = AppConst::AppName;
    // tolower needs a non-negative value, hence unsigned char. A name "Demo" gives a path ending
    // in "/demo/assets/".
    std::transform(app.begin(), app.end(), app.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return engine::Application::persistentDataPath() + "/" + app + "/assets/";
}

}  // namespace qv
