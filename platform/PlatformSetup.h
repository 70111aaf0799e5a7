// Registers the platform subsystem with the frame: the push manager by name, the SDK and
// device operations the game manager drives, and the SDK's channel id as the client
// configuration's channel source. Call once after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterPlatformWithFrame();

}  // namespace qv
