// Registers the UI subsystem with the frame: the panel factory by name and the panel
// operations the game manager drives. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterUiWithFrame();

}  // namespace qv
