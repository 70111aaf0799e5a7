// Input: touches, mouse, keys and named axes as the engine's scripts read them, fed by injection
// (tests, the demo driver). Injected events queue up and are latched once per frame at the
// start of the input phase, before Update; the gesture kit then sees the latched touches.
// A touch that begins shows phase Began for exactly one frame, a key pressed shows GetKeyDown
// for exactly one frame. Events of one touch id that would change its phase twice in one frame
// are carried to the next frame, so "began, ended" injected together read as a Began frame
// followed by an Ended frame; several moves in one frame merge into one Moved. A touch with no
// new event reads Stationary. Touch times are on the unscaled clock (Time::unscaledTimeAsDouble):
// the time of the frame that latched the event, or the time given with the injection.
// Main thread only; all state is dropped with the runtime session.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 rawPosition{0.0f};    // where the touch began
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    float deltaTime = 0;            // seconds since the touch's previous event
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    double time = 0;  // unscaled time of the event that set this frame's state
};

// The keys the system reads; values follow the engine's key codes.
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
};

class Input {
public:
    // ---- reading (this frame's latched state) ----
    static int touchCount();
    // The touch at the index; a default Touch for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported;
    static bool multiTouchEnabled;
    static bool mousePresent;

    static glm::vec2 mousePosition();
    static glm::vec2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // The device's linear acceleration in g (a phone lying face up reads (0, 0, -1)); zero
    // until a reading is injected.
    static glm::vec3 acceleration();
    static void SetAcceleration(const glm::vec3& g);

    // Characters typed this frame (text fields read them).
    static const std::string& inputString();

    // Named axes in -1..1. "Horizontal" and "Vertical" default to the arrow keys and WASD;
    // a source set for a name replaces that (an on-screen joystick, a test), a value set with
    // SetAxis replaces the keys but yields to a source. GetAxisRaw is the same value (no
    // smoothing in this headless engine). Unknown names read 0.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static void SetAxisSource(const std::string& name, std::function<float()> source);
    static void SetAxis(const std::string& name, float value);
    static void ClearAxis(const std::string& name);

    // ---- injection (queued, latched at the next input phase) ----
    // time < 0: stamped with the time of the frame that latches the event.
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position, double time = -1);
    static void BeginTouch(int fingerId, glm::vec2 p) { InjectTouch(fingerId, TouchPhase::Began, p); }
    static void MoveTouch(int fingerId, glm::vec2 p) { InjectTouch(fingerId, TouchPhase::Moved, p); }
    static void EndTouch(int fingerId, glm::vec2 p) { InjectTouch(fingerId, TouchPhase::Ended, p); }
    // Cancels at the touch's last known (or queued) position.
    static void CancelTouch(int fingerId);
    static void SetMousePosition(glm::vec2 p);
    static void SetMouseButton(int button, bool down);
    static void AddMouseScroll(glm::vec2 delta);
    static void SetKey(KeyCode key, bool down);
    // Press and release in consecutive frames.
    static void PressKey(KeyCode key);
    static void TypeText(const std::string& text);

    // ---- frame driving ----
    // Latches the queued events into this frame's state, then feeds the gesture kit. The runtime
    // calls it first in every frame's input phase.
    static void Update();
    // Only the latch (tests that read raw input without gestures).
    static void Latch();
};

}  // namespace engine
