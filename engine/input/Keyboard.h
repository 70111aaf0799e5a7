// Keyboard: the key and command events a selected text field takes one by one, the in-memory
// clipboard and the input method's composition string. Injected events queue up and are latched
// with the rest of the input at the start of a frame's input phase; the frame's events are then
// taken with PopEvent, and whatever nobody took is dropped at the next latch, so a field
// selected later never sees stale keys. Main thread only; all state is dropped with the
// runtime session.
#pragma once

#include <string>

#include "engine/input/Input.h"

namespace engine {

struct KeyEvent {
    enum class Type { KeyDown, ValidateCommand, ExecuteCommand };
    Type type = Type::KeyDown;
    KeyCode keyCode = KeyCode::None;
    char16_t character = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool command = false;
    std::string commandName;  // for the command events ("SelectAll", "Copy", ...)
};

class Keyboard {
public:
    // Events latched for this frame, in injection order; false when none is left.
    static bool PopEvent(KeyEvent& out);
    static size_t PendingEventCount();

    static void InjectEvent(const KeyEvent& e);
    // A key-down with its character and modifiers.
    static void InjectKey(KeyCode key, char16_t character = 0, bool shift = false, bool control = false,
                          bool alt = false);
    static void InjectCommand(KeyEvent::Type type, const std::string& name);

    static const std::string& systemCopyBuffer();
    static void SetSystemCopyBuffer(const std::string& text);

    // The input method's text being composed (empty when none).
    static const std::string& compositionString();
    static void SetCompositionString(const std::string& text);

    // Called by Input::Latch.
    static void Latch();

    // Queued events beyond this are dropped (a script or driver flooding the queue).
    static constexpr size_t kMaxQueued = 1024;
};

}  // namespace engine
