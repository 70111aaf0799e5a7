// Registers the resources subsystem with the frame: its managers and game module by name and
// the bundle operations the game manager drives. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterResourcesWithFrame();

}  // namespace qv
