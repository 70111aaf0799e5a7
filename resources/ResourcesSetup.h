// Registers the resources subsystem with the frame: its managers and game module by name, the
// bundle operations the game manager drives, and the script host's links of the bundle system
// (the 64-bit switch, DoString for script tracebacks, and the script loader's source, the
// bundle manager's LoadLua). Call once after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterResourcesWithFrame();

}  // namespace qv
