// Registers the cameras and rendering subsystem with the frame: the camera module by name and
// the two tear-down steps the game manager drives (camera reset, screen-switch release). Call
// once after the runtime is initialised. Main thread only.
#pragma once

namespace qv {

void RegisterRenderWithFrame();

}  // namespace qv
