// Registers the launcher's services with the bundle system (the HTTP downloader's factory) and
// creates the update module. Call once after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterLaunchWithFrame();

}  // namespace qv
