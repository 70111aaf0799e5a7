// The input manager, added at start-up as "UserInput" and reached by components through
// Base::InputManagerRef and by scripts through their accessor. Touch and gesture input is read
// by the controls that need it; this manager holds nothing of its own yet. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class InputManager : public Manager {
public:
    std::string TypeName() const override { return "InputManager"; }
};

}  // namespace qv
