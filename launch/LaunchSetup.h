// Registers the launcher with the bundle system and the frame: the HTTP downloader's factory,
// the update module and screen components (the launcher scene carries the module), the
// download manager by name, the chain's review answer, the debug switches' review mode and
// loading images, the two server checks
// (online state, feature switches) the game manager starts for the scripts, and the update
// module's iOS special-package mode as the frame's review-mode question. Call once after the
// runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterLaunchWithFrame();

}  // namespace qv
