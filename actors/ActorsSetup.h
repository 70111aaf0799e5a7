// Registers the actors and input subsystem with the frame: its input manager by name and the
// long-press component for templates and for the panels' long-press bindings. Call once after
// the runtime is initialised.
// Main thread only.
#pragma once

namespace qv {

void RegisterActorsWithFrame();
// Fills the battle commands' slots (actor controls, the music fade); part of the above.
void LinkActorsToBattle();

}  // namespace qv
