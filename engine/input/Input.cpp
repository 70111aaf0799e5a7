/*
 * Splits input into two halves: injection calls fill queues and pending values, and Input::Latch
 * turns these into the state the getters return until the next latch. Touch and button events are
 * replayed in order, and what one frame cannot show goes back to its queue for the next. Axes
 * bypass the latch: each read works them out from a source, a stored value or the held keys.
 * Acceleration is also stored at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/input/Keyboard.h"

namespace engine {
namespace {

struct TouchEvent {
    int id;
    TouchPhase phase;
    glm::vec2 position;
    double time;  // < 0: the latching frame's time
};

struct ButtonEvent {
    int code;  // key code, or mouse button
    bool down;
};

// Held, pressed-this-frame and released-this-frame sets of keys or mouse buttons. A second
// change of the same button in one frame waits for the next frame, so a press and release
// injected together are both seen.
struct ButtonSet {
    std::set<int> held, down, up;
    std::deque<ButtonEvent> queue;

    void Latch() {
        down.clear();
        up.clear();
        std::set<int> changed;
        std::deque<ButtonEvent> carry;
        for (auto& e : queue) {
            // Tested before the held state so that no event overtakes an earlier one of its
            // button. For press, release, press on a free key, the first frame applies the press
            // and carries the other two; checking held first would drop the last press as a
            // repeat.
            if (changed.count(e.code)) {
                carry.push_back(e);
                continue;
            }
            bool isHeld = held.count(e.code) > 0;
            // A repeat of the current state is dropped without entering `changed`, so it does not
            // delay a real change later in the queue.
            if (e.down == isHeld) continue;
            changed.insert(e.code);
            if (e.down) {
                held.insert(e.code);
                down.insert(e.code);
            } else {
                held.erase(e.code);
                up.insert(e.code);
            }
        }
        queue = std::move(carry);
    }
};

struct State {
    std::vector<Touch> touches;
    std::deque<TouchEvent> touchQueue;
    ButtonSet keys, mouse;
    glm::vec2 mousePos{0.0f}, pendingMousePos{0.0f};
    glm::vec2 scroll{0.0f}, pendingScroll{0.0f};
    std::string typed, pendingTyped;
    std::map<std::string, std::function<float()>> axisSources;
    std::map<std::string, float> axisValues;
    glm::vec3 acceleration{0.0f};
};

// The capability flags are plain statics that tests may change: a new session restores them.
struct CapabilityReset {
    void reset() { Input::touchSupported = Input::multiTouchEnabled = Input::mousePresent = true; }
};

State& S() {
    SessionSlot<CapabilityReset>();
    auto& slot = SessionSlot<std::unique_ptr<State>>();
    if (!slot) slot = std::make_unique<State>();
    return *slot;
}

// Two keys on one side count once and opposite sides cancel: D with RightArrow gives 1, D with A
// gives 0.
float AxisFromKeys(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0;
    if (Input::GetKey(pos1) || Input::GetKey(pos2)) v += 1;
    if (Input::GetKey(neg1) || Input::GetKey(neg2)) v -= 1;
    return v;
}

// The pointer leads into `touches`, so adding or erasing a touch can invalidate it.
Touch* FindTouch(State& s, int id) {
    for (auto& t : s.touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void LatchTouches() {
    auto& s = S();
    const double now = Time::unscaledTimeAsDouble;
    // Touches that ended last frame are gone; the rest rest until an event moves them.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    std::map<int, TouchPhase> changed;
    // Ids with an event already held back. For Moved, Ended, Moved, the last Moved would otherwise
    // merge with the first and overtake the Ended.
    std::set<int> carried;
    std::deque<TouchEvent> carry;
    for (auto& e : s.touchQueue) {
        if (carried.count(e.id)) {
            carry.push_back(e);
            continue;
        }
        auto ch = changed.find(e.id);
        bool mergesMove = ch != changed.end() && ch->second == TouchPhase::Moved && e.phase == TouchPhase::Moved;
        if (ch != changed.end() && !mergesMove) {
            carried.insert(e.id);
            carry.push_back(e);
            continue;
        }
        double time = e.time >= 0 ? e.time : now;
        Touch* t = FindTouch(s, e.id);
        if (e.phase == TouchPhase::Began) {
            // A new touch with an id still down replaces the old one.
            std::erase_if(s.touches, [&](const Touch& o) { return o.fingerId == e.id; });
            Touch n;
            n.fingerId = e.id;
            n.position = n.rawPosition = e.position;
            n.phase = TouchPhase::Began;
            n.time = time;
            s.touches.push_back(n);
        } else {
            // Leaving before `changed` is written keeps the id free: a Moved for an unknown id
            // followed by a Began still begins the touch this frame.
            if (!t) continue;  // no such touch: nothing to move or end
            if (e.phase == TouchPhase::Stationary) continue;
            // Needs the old position, so it precedes the assignment below. Merged moves from x =
            // 10 to 15 and then 18 add 5 and 3, a delta of 8.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.phase;
            t->deltaTime = static_cast<float>(time - t->time);
            t->time = time;
        }
        changed[e.id] = e.phase;
    }
    s.touchQueue = std::move(carry);
}

}  // namespace

bool Input::touchSupported = true;
bool Input::multiTouchEnabled = true;
bool Input::mousePresent = true;

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[index];
}
const std::vector<Touch>& Input::touches() { return S().touches; }

glm::vec2 Input::mousePosition() { return S().mousePos; }
glm::vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::GetMouseButton(int b) { return S().mouse.held.count(b) > 0; }
bool Input::GetMouseButtonDown(int b) { return S().mouse.down.count(b) > 0; }
bool Input::GetMouseButtonUp(int b) { return S().mouse.up.count(b) > 0; }

bool Input::GetKey(KeyCode k) { return S().keys.held.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return S().keys.down.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().keys.up.count(static_cast<int>(k)) > 0; }
bool Input::anyKey() { return !S().keys.held.empty() || !S().mouse.held.empty(); }
bool Input::anyKeyDown() { return !S().keys.down.empty() || !S().mouse.down.empty(); }
const std::string& Input::inputString() { return S().typed; }

float Input::GetAxis(const std::string& name) { return GetAxisRaw(name); }

// A source is called on every read, so it must not read its own axis, which would recurse without
// end.
float Input::GetAxisRaw(const std::string& name) {
    auto& s = S();
    if (auto it = s.axisSources.find(name); it != s.axisSources.end()) {
        float v = it->second();
        // A source that yields NaN reads as centred rather than poisoning movement maths.
        return v == v ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    if (auto it = s.axisValues.find(name); it != s.axisValues.end()) return it->second;
    if (name == "Horizontal") return AxisFromKeys(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return AxisFromKeys(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    return 0;
}

void Input::SetAxisSource(const std::string& name, std::function<float()> source) {
    if (source)
        S().axisSources[name] = std::move(source);
    else
        S().axisSources.erase(name);
}

void Input::SetAxis(const std::string& name, float value) {
    // NaN fails the self-comparison and is stored as 0, since clamp would let it through; 2.5 is
    // stored as 1. The value outlasts the frame, and even a stored 0 hides the keys until
    // ClearAxis.
    S().axisValues[name] = value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::ClearAxis(const std::string& name) {
    S().axisSources.erase(name);
    S().axisValues.erase(name);
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position, double time) {
    S().touchQueue.push_back({fingerId, phase, position, time});
}

void Input::CancelTouch(int fingerId) {
    auto& s = S();
    glm::vec2 p(0.0f);
    if (Touch* t = FindTouch(s, fingerId)) p = t->position;
    // The last queued position wins over the latched one, because the latch adds the difference to
    // the touch's delta. With queued moves to x = 20 and 30, the cancel lands at 30 and adds no
    // jump.
    for (auto& e : s.touchQueue)
        if (e.id == fingerId) p = e.position;
    InjectTouch(fingerId, TouchPhase::Canceled, p);
}

void Input::SetMousePosition(glm::vec2 p) { S().pendingMousePos = p; }
void Input::SetMouseButton(int button, bool down) { S().mouse.queue.push_back({button, down}); }
void Input::AddMouseScroll(glm::vec2 d) { S().pendingScroll += d; }
void Input::SetKey(KeyCode key, bool down) { S().keys.queue.push_back({static_cast<int>(key), down}); }

// The button latch splits the pair over two frames. If the key is already held, the press is
// dropped as a repeat and only the release shows.
void Input::PressKey(KeyCode key) {
    SetKey(key, true);
    SetKey(key, false);
}

void Input::TypeText(const std::string& text) { S().pendingTyped += text; }

// Each call counts as a frame: a second one clears the down and up sets and turns Began touches
// Stationary.
void Input::Latch() {
    auto& s = S();
    LatchTouches();
    s.keys.Latch();
    s.mouse.Latch();
    s.mousePos = s.pendingMousePos;
    s.scroll = s.pendingScroll;
    // Scroll is a per-frame sum and restarts at zero, while the pending mouse position is kept so
    // the pointer stays put without new events.
    s.pendingScroll = glm::vec2(0.0f);
    s.typed = std::move(s.pendingTyped);
    // A moved-from string has unspecified content, so it is emptied before TypeText appends again.
    s.pendingTyped.clear();
    Keyboard::Latch();
}

glm::vec3 Input::acceleration() { return S().acceleration; }
void Input::SetAcceleration(const glm::vec3& g) { S().acceleration = g; }

void Input::Update() {
    Latch();
    GestureKit::Update();
}

}  // namespace engine
