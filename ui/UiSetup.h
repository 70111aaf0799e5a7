// Registers the UI subsystem with the frame: the panel factory by name, the panel operations
// the game manager drives, and the package customisation's image setter (a picture file put
// into an engine image as its sprite). Call once after the runtime is initialised. Main
// thread only.
#pragma once

namespace qv {

void RegisterUiWithFrame();
// The UI frame's component types, by name for templates; RegisterUiWithFrame calls it.
void RegisterUiComponents();

}  // namespace qv
