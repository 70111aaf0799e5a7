// The services of other subsystems that the UI frame calls, each a slot the owner fills at
// start-up; an empty slot behaves as noted. The runtime reset keeps the slots (wiring, not
// state). Main thread only.
#pragma once

#include <functional>

namespace qv {

struct UiLinks {
    // BubbleInfo.SetUICanvas3DObjShow of the UI widgets; empty: nothing.
    std::function<void(bool)> setUICanvas3DObjShow;

    static UiLinks& Get();
};

}  // namespace qv
