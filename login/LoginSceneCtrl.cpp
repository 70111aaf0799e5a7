/*
 * Keeps the current scene component in a session slot, which Awake fills and OnDestroy empties.
 */
#include "login/LoginSceneCtrl.h"

#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "foundation/DebugLog.h"

namespace qv {
namespace {

// A session slot needs reset(); the optional gives it one.
engine::Ref<LoginSceneCtrl>& Slot() {
    auto& slot = engine::SessionSlot<std::optional<engine::Ref<LoginSceneCtrl>>>();
    if (!slot) slot.emplace();
    return *slot;
}

}  // namespace

LoginSceneCtrl* LoginSceneCtrl::GetInst() { return Slot().get(); }

void LoginSceneCtrl::Awake() {
    Slot() = this;
    DebugLog::LogFormat("LoginSceneCtrl Awake");
}

void LoginSceneCtrl::Start() { DebugLog::LogFormat("LoginSceneCtrl Start"); }

void LoginSceneCtrl::OnDestroy() {
    // When a new instance awakes before the old one is destroyed, the slot already holds the new
    // one and must keep it.
    if (Slot().get() == this) Slot() = nullptr;
}

}  // namespace qv
