// Registers the audio and diagnostics subsystem with the frame: the audio manager by name and
// the click-sound component for templates, and the click sounds of the panels' bound
// controls. Call once after the runtime is initialised.
// Main thread only.
#pragma once

#include <memory>

namespace qv {

class AudioHandle;
class CommandSound;

void RegisterDiagnosticsWithFrame();
// The test-scene and demonstration components by type name, for scene files (part of the above).
void RegisterDiagnosticsComponents();

// A sound play as the timeline commands hold it: stopped through the audio manager (or on its
// source when the manager does not hold it), paused and re-pitched while it lasts. None for an
// empty handle.
std::shared_ptr<CommandSound> MakeCommandSound(const AudioHandle& play);

}  // namespace qv
