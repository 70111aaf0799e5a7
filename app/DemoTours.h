// The demo's tours: runs of the client that each show one sample once the launch has settled
// (the script game runs and the login road has put up its screen), asked for by name (qvclient
// --tour NAME). The scripts' Tours module builds the sample in place of the scene tour and the
// login screen; this side acts as the person at the screen and reports what it then holds:
//   panels  taps the script panel's button once, then finds the preview panel that the click
//           opened showing the sample model on the canvas and in a render texture;
//   level   pushes the joystick right until the adventure level's own player has walked into
//           the node's range and past a background plane, which leaps ahead of the other,
//           then waits for the node's event that the range started to run;
//   island  follows the island doll along the three points the scripts gave it.
// A tour logs "[demo] tour NAME done" once every step was seen and then ends the run; one that
// cannot go on, or that the run's frame limit cuts short, logs an error and fails the run. The
// demo driver steps it once per frame. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace qvdemo {

class DemoTours {
public:
    // The tours by name, for the option's check and its help text.
    static const std::vector<std::string>& Names();
    static bool Known(const std::string& name);

    // The tour to run; empty: none.
    std::string tour;

    // One step; nothing without a tour, before the script game runs or after the tour ended.
    void Update();
    bool Done() const { return done_; }
    // What a tour that has not ended was waiting for (a run whose frame limit came first);
    // empty without a tour or once it ended.
    std::string Unfinished() const;

private:
    void Panels();
    void Level();
    void Island();
    // Logs the end (an error when `failure` is set) and asks the application to quit.
    void Finish(const std::string& failure = "");
    // True once `frames` calls have passed since the step began, else false (and counts one):
    // a step that waits for something gives up after that long. `what` is the failure then,
    // kept for a run that ends first.
    bool WaitedTooLong(int frames, std::string what);
    void NextStep();
    // Puts a finger down on the middle of `target` once nothing lies over it (lifted on the next
    // step); false while it cannot. The tour's finger is not the driver's, so their taps never mix.
    bool TapOnce(engine::GameObject* target, const std::string& what);

    bool started_ = false;
    bool done_ = false;
    int step_ = 0;
    int stepFrames_ = 0;
    std::string waiting_;
    std::optional<glm::vec2> touchDown_;
    // level: the planes' positions along the stage when last seen, by tag.
    std::map<std::string, float> planeZ_;
    int planeLeaps_ = 0;
    // island: where the doll was last seen moving, and its heading then.
    glm::vec3 last_{0.0f};
    std::optional<glm::vec3> heading_;
    int turns_ = 0;
};

}  // namespace qvdemo
