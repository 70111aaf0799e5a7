// The screen-switch display: one component on an object of its own ("UI_SwitchScreen_Update"),
// reached through Instance and released as a whole by ReleaseAll, which the game manager's
// tear-down calls after resetting the camera module. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class UI_SwitchScreen_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_SwitchScreen_Update"; }

    // The display, created with its object on first use and again after ReleaseAll.
    static UI_SwitchScreen_Update* Instance();
    // The display while it exists, else null; never creates it.
    static UI_SwitchScreen_Update* Current();
    // Closes the display: its object is destroyed at once and forgotten, so the next Instance
    // starts afresh. Nothing happens while no display exists.
    static void ReleaseAll();
};

}  // namespace qv
