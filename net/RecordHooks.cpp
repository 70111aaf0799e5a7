/*
 * Keeps one process-wide set of hooks, which Set replaces as a whole and Get exposes by reference.
 */
#include "net/RecordHooks.h"

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

RecordHooks& Slot() {
    static RecordHooks* hooks = [] {
        auto* h = new RecordHooks();
        // Emptied in place rather than reallocated, so references handed out by Get stay valid
        // across a reset.
        engine::Runtime::AddResetHandler([h] { *h = RecordHooks{}; });
        return h;
    }();
    return *hooks;
}

}  // namespace

void RecordHooks::Set(RecordHooks hooks) { Slot() = std::move(hooks); }

const RecordHooks& RecordHooks::Get() { return Slot(); }

void RecordHooks::LogFailure(const char* what, const char* why) {
    engine::Debug::LogError(std::string("[Records] ") + what + " failed: " + why);
}

}  // namespace qv
