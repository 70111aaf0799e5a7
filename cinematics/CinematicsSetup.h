// Registers the cinematics subsystem with the frame (the timeline module by name) and fills the
// resource layer's battle slots (pause state, roots, timeline preloading). Call once
// after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterCinematicsWithFrame();

}  // namespace qv
