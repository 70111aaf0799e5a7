// Registers the login subsystem with the frame: its manager and role module by name and the
// login-road operations the game manager drives. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterLoginWithFrame();

}  // namespace qv
