/*
 * Wires the client together at startup: one function calls the registration of each subsystem in a
 * fixed order, and the other writes a normalised file server list into the client configuration.
 */
#include "app/ClientSetup.h"

#include "actors/ActorsSetup.h"
#include "bindings/Bindings.h"
#include "cinematics/CinematicsSetup.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "engine/core/Debug.h"
#include "foundation/Client.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "frame/Main.h"
#include "launch/LaunchSetup.h"
#include "login/LoginSetup.h"
#include "net/NetSetup.h"
#include "platform/PlatformSetup.h"
#include "render/RenderSetup.h"
#include "resources/ResourcesSetup.h"
#include "scenes/ScenesSetup.h"
#include "ui/UiSetup.h"
#include "widgets/WidgetsSetup.h"

namespace qvapp {

void RegisterClientSubsystems() {
    qv::Main::RegisterComponents();
    qv::RegisterBindings();
    qv::RegisterResourcesWithFrame();
    qv::RegisterUiWithFrame();
    qv::RegisterNetWithFrame();
    qv::RegisterLoginWithFrame();
    qv::RegisterPlatformWithFrame();
    qv::RegisterScenesWithFrame();
    qv::RegisterLaunchWithFrame();
    qv::RegisterActorsWithFrame();
    qv::RegisterRenderWithFrame();
    qv::RegisterCinematicsWithFrame();
    qv::RegisterDiagnosticsWithFrame();
    qv::RegisterWidgetComponents();
}

// Splits the list at semicolons, drops empty pieces and ends each one with a slash: "a;;b/"
// becomes "a/;b/". An empty list stores an empty string and still returns true; false means there
// was no configuration to write to.
bool UseFileServers(const std::string& list) {
    // The package's customisation sets the file servers when it first loads; this comes after it.
    qv::PackageCustomSystem::PackageCustomCfgMgr::GetInst();
    auto config = qv::Client::Client_Config();
    if (!config) {
        engine::Debug::LogError("[qvclient] no client configuration to take the file server");
        return false;
    }
    std::string urls;
    // The bound includes the list's size, where substr still validly gives an empty piece. The
    // last piece sets end to the size, so start moves one past it and the loop stops.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string url = list.substr(start, end - start);
        if (!url.empty() && url.back() != '/') url += '/';
        if (!url.empty()) urls += (urls.empty() ? "" : ";") + url;
        start = end + 1;
    }
    config->FileServerUrl = urls;
    engine::Debug::Log("[qvclient] file server " + urls);
    return true;
}

}  // namespace qvapp
