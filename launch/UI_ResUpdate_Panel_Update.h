// The update panel of the launcher scene's resource-update object, as far as the launch goes
// yet: when the logo start activates the object, the panel reports the language and its
// variant and hands over to the frame (Main.CreateGameManagerObj); the update check itself
// comes with the hot update. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class UI_ResUpdate_Panel_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_ResUpdate_Panel_Update"; }

protected:
    void Start() override;
};

}  // namespace qv
