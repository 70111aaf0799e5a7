/*
 * Builds the slot table on first use; a reset clears it in place, so references stay valid.
 */
#include "render/RenderLinks.h"

#include "engine/runtime/Runtime.h"

namespace qv {

RenderLinks& RenderLinks::Get() {
    static auto* links = [] {
        engine::Runtime::AddResetHandler([] { RenderLinks::Get() = RenderLinks(); });
        return new RenderLinks();
    }();
    return *links;
}

}  // namespace qv
