// Registers the platform subsystem with the frame: the push manager by name and the SDK and
// device operations the game manager drives. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterPlatformWithFrame();

}  // namespace qv
