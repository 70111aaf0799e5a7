// UIModule: wires the UI into the player loop and the rest of the engine.
//   RegisterComponents   makes every UI component creatable by type name (templates, scenes) and
//                        installs the UI hit test the gesture kit asks; run at runtime start.
//   Install              adds the UI frame hooks, once per runtime session (the first canvas or
//                        event system that is enabled calls it): in the input phase, after the
//                        input latch, the canvases are brought up to date and the current event
//                        system processes pointer input; after LateUpdate, colour fades step and
//                        the canvases are brought up to date again for drawing.
// Main thread only.
#pragma once

namespace engine {

class UIModule {
public:
    static void RegisterComponents();
    static void Install();
    static bool IsInstalled();
};

}  // namespace engine
