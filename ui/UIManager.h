// The UI root service, as far as the launch needs it yet: its one instance finds the engine
// object "UICanvas", or builds one with a canvas, and keeps it across scene loads. The runtime
// reset drops the instance. Main thread only.
#pragma once

#include "engine/core/GameObject.h"

namespace qv {

class UIManager {
public:
    static UIManager& GetInst();
    // The UI root object; rebuilt when it was destroyed.
    engine::GameObject* Root();
};

}  // namespace qv
