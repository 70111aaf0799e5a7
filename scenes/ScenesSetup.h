// Registers the scenes subsystem with the frame: the scene scheduler by name and the scene
// flag the game manager's tear-down sets. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterScenesWithFrame();

}  // namespace qv
