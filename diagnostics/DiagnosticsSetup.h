// Registers the audio and diagnostics subsystem with the frame: the audio manager by name and
// the click-sound component for templates, and the click sounds of the panels' bound
// controls. Call once after the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterDiagnosticsWithFrame();
// The test-scene and demonstration components by type name, for scene files (part of the above).
void RegisterDiagnosticsComponents();

}  // namespace qv
