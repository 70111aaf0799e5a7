// Registers the cinematics subsystem with the frame: the timeline module by name. Call once
// after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterCinematicsWithFrame();

}  // namespace qv
