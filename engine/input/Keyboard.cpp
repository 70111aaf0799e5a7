/*
 * Carries key and command events through two queues held in one per-session State. The Inject
 * methods append to `pending`, Latch turns that queue into `frame`, and PopEvent drains `frame`
 * from the front. An event therefore stays out of PopEvent's reach until a Latch has followed its
 * injection.
 */
#include "engine/input/Keyboard.h"

#include <deque>
#include <memory>

#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct State {
    std::deque<KeyEvent> pending;
    std::deque<KeyEvent> frame;
    std::string clipboard;
    std::string composition;
};

State& S() {
    auto& slot = SessionSlot<std::unique_ptr<State>>();
    if (!slot) slot = std::make_unique<State>();
    return *slot;
}

}  // namespace

bool Keyboard::PopEvent(KeyEvent& out) {
    auto& f = S().frame;
    if (f.empty()) return false;
    out = std::move(f.front());
    f.pop_front();
    return true;
}

size_t Keyboard::PendingEventCount() { return S().frame.size(); }

void Keyboard::InjectEvent(const KeyEvent& e) {
    auto& p = S().pending;
    // A full queue refuses the newest event and keeps the older ones in order. Latched events in
    // `frame` do not count towards the limit.
    if (p.size() >= kMaxQueued) return;
    p.push_back(e);
}

void Keyboard::InjectKey(KeyCode key, char16_t character, bool shift, bool control, bool alt) {
    KeyEvent e;
    e.keyCode = key;
    e.character = character;
    e.shift = shift;
    e.control = control;
    e.alt = alt;
    InjectEvent(e);
}

void Keyboard::InjectCommand(KeyEvent::Type type, const std::string& name) {
    KeyEvent e;
    e.type = type;
    e.commandName = name;
    InjectEvent(e);
}

const std::string& Keyboard::systemCopyBuffer() { return S().clipboard; }
void Keyboard::SetSystemCopyBuffer(const std::string& text) { S().clipboard = text; }

const std::string& Keyboard::compositionString() { return S().composition; }
void Keyboard::SetCompositionString(const std::string& text) { S().composition = text; }

void Keyboard::Latch() {
    auto& s = S();
    s.frame = std::move(s.pending);
    // A moved-from deque holds unspecified contents, so it is emptied explicitly before new events
    // go in.
    s.pending.clear();
}

}  // namespace engine
