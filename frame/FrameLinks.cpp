/*
 * Holds the one FrameLinks table, built on first use; the runtime reset swaps in empty slots.
 */
#include "frame/FrameLinks.h"

#include "engine/runtime/Runtime.h"

namespace qv {

FrameLinks& FrameLinks::Get() {
    static auto* links = [] {
        engine::Runtime::AddResetHandler([] { FrameLinks::Get() = FrameLinks(); });
        return new FrameLinks();
    }();
    return *links;
}

}  // namespace qv
