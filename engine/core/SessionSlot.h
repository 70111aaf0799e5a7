#pragma once

#include <memory>

#include "engine/core/RuntimeHooks.h"

namespace engine {

// Process-wide holder for an object that lives for one runtime session: the runtime's reset
// empties it, so the next session builds a fresh one. The holder itself is never destroyed,
// which keeps it usable from other static destructors.
template <class Holder>
Holder& SessionSlot() {
    static Holder* slot = [] {
        auto* s = new Holder();
        RuntimeHooks::AddResetHandler([s] { s->reset(); });
        return s;
    }();
    return *slot;
}

}  // namespace engine
