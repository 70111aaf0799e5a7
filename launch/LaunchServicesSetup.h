// Registers the launcher's frame-facing services: the download manager by name and the two
// server checks (online state, feature switches) the game manager starts for the scripts.
// Call once after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterLaunchServicesWithFrame();

}  // namespace qv
