/*
 * Feeds the reports of one tap and one pan recogniser to a set of receivers. Enabling decides
 * whether a recogniser is registered with the gesture kit, while receivers subscribe to the
 * recognisers themselves, so the two can change in either order. ResetInputManager replaces both
 * recognisers and moves the receivers over.
 */
#include "actors/input/InputManager.h"

namespace qv {

// Subscribe and Unsubscribe use the recognisers without a null test, so they must exist before a
// receiver is added.
InputManager::InputManager() { ResetInputManager(); }
InputManager::~InputManager() = default;

void InputManager::Awake() {
    EnableTap(true);
    EnablePan(true);
}

void InputManager::OnDestroy() {
    // The kit must not keep feeding recognisers whose receivers are going.
    if (m_TapRecognizer) engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (m_PanRecognizer) engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
}

void InputManager::ResetInputManager() {
    if (m_TapRecognizer) engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
    if (m_PanRecognizer) engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
    m_TapRecognizer = std::make_shared<engine::TapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    m_PanRecognizer = std::make_shared<engine::PanRecognizer>(PanMinDistance);
    m_PanRecognizer->minTouches = 1;
    m_PanRecognizer->maxTouches = 2;
    // The new recognisers stay unregistered, and the flags say so: a later EnableTap(true) or
    // EnablePan(true) registers them.
    m_bEnableTap = false;
    m_bEnablePan = false;
    // The stored handles belong to the discarded recognisers, so Subscribe overwrites them instead
    // of removing them first.
    for (auto& [receiver, subs] : m_Receivers) Subscribe(receiver, subs);
}

// The callbacks hold the bare receiver pointer, which is why a receiver must be removed before it
// is destroyed.
void InputManager::Subscribe(IInputReceiver* receiver, Subscriptions& subs) {
    subs.tap = m_TapRecognizer->onRecognized.Add([receiver](engine::TapRecognizer& g) { receiver->OnGestureTap(g); });
    subs.pan = m_PanRecognizer->onRecognized.Add([receiver](engine::PanRecognizer& g) { receiver->OnGesturePan(g); });
    subs.panComplete =
        m_PanRecognizer->onComplete.Add([receiver](engine::PanRecognizer& g) { receiver->OnGesturePanComplete(g); });
}

void InputManager::Unsubscribe(Subscriptions& subs) {
    m_TapRecognizer->onRecognized.Remove(subs.tap);
    m_PanRecognizer->onRecognized.Remove(subs.pan);
    m_PanRecognizer->onComplete.Remove(subs.panComplete);
}

void InputManager::AddReceiver(IInputReceiver* receiver) {
    // A second subscription would overwrite the first handles, and those callbacks could then no
    // longer be removed.
    if (!receiver || m_Receivers.count(receiver)) return;
    Subscribe(receiver, m_Receivers[receiver]);
}

void InputManager::RemoveReceiver(IInputReceiver* receiver) {
    auto it = m_Receivers.find(receiver);
    if (it == m_Receivers.end()) return;
    Unsubscribe(it->second);
    m_Receivers.erase(it);
}

void InputManager::EnableTap(bool enable) {
    // Repeating the current setting does nothing, so the kit is not given the same recogniser
    // twice.
    if (enable == m_bEnableTap) return;
    m_bEnableTap = enable;
    if (enable)
        engine::GestureKit::AddRecognizer(m_TapRecognizer);
    else
        engine::GestureKit::RemoveRecognizer(m_TapRecognizer);
}

void InputManager::EnablePan(bool enable) {
    if (enable == m_bEnablePan) return;
    m_bEnablePan = enable;
    if (enable)
        engine::GestureKit::AddRecognizer(m_PanRecognizer);
    else
        engine::GestureKit::RemoveRecognizer(m_PanRecognizer);
}

}  // namespace qv
