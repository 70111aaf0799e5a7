// The town scene's shader control: a component that the town scene carries. GetInst finds it
// while the town scene is loaded. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class GameTownShaderControl : public engine::Component {
public:
    std::string TypeName() const override { return "GameTownShaderControl"; }

    // The control of the loaded scenes, or null when none exists.
    static GameTownShaderControl* GetInst();
};

}  // namespace qv
