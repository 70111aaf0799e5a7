// Taps asked for on the command line (qvclient --tap PATH[@FRAME]), so a script author can press
// an own button without a screen. PATH names an object as GameObject.Find reads it (a name, or a
// path of names from a root: "UIRoot/UI_My_Panel/Button_Go"). The taps are made in the order
// given, one at a time: a finger goes down on the middle of the object, as the screen shows it,
// and is lifted on the next frame, so the tap goes through the same input path as a person's.
// Without FRAME a tap waits until the object is active, is an interface object and nothing lies
// over it; with FRAME it is made on that frame (counted from the client's start), or it fails
// there. Each tap logs what it tapped, or that the object was not there; a tap that failed or
// was never made fails the run. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace qvdemo {

// Where a finger lands on the middle of `target`: the screen point, when `target` is an active
// interface object and nothing else lies over that point; else nullopt, and `why` (when given)
// says what stood in the way.
std::optional<glm::vec2> TapPoint(engine::GameObject* target, std::string* why = nullptr);

class HeadlessTaps {
public:
    struct Tap {
        std::string path;
        int frame = 0;  // 0: as soon as the object can be tapped
    };
    // "PATH" or "PATH@FRAME" (FRAME a whole number above 0); false for an empty path or a bad
    // frame.
    static bool Parse(const std::string& text, Tap& out);

    explicit HeadlessTaps(std::vector<Tap> taps) : taps_(std::move(taps)) {}

    // One frame's step: lifts the finger put down on the frame before, else makes the next tap
    // when its time has come. A tap whose object something came over before the lift (no click)
    // is made again, or fails when it had a FRAME.
    void Update(int frame);
    // At the end of the run: logs every tap not made. True when each tap was made.
    bool Finish(int frame);

private:
    static std::string Name(const Tap& tap);

    std::vector<Tap> taps_;
    size_t next_ = 0;
    bool failed_ = false;
    std::optional<glm::vec2> down_;
    // Why the waiting tap could not be made when last tried.
    std::string why_;
};

}  // namespace qvdemo
