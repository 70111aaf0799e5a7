// Registers the network subsystem with the frame: the game module "MessageManager" and the
// handlers of the messages this subsystem answers. Call once
// after the runtime is initialised, before the game manager creates its modules. Main thread
// only.
#pragma once

namespace qv {

void RegisterNetWithFrame();

}  // namespace qv
