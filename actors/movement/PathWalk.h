// PathWalk: the tween walk of a doll along a path of points, shared by the path walker and the
// island map. The doll's node is tweened in straight lines at a fixed speed (linear easing),
// turned towards each segment that lasts at least the turn time, and plays its walk clip on
// the way; at the end the model is steered from outside again and the idle clips play. A walk
// is a cooperative task on a host component; stopping it also kills the tweens of the step it
// was on, so a stopped walk never fights the next one. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace qv {

class DollControl;

class PathWalk {
public:
    struct Settings {
        float speed = 8;        // units per second
        float fadeTime = 0.12f;  // cross-fade of the walk and idle clips
        float turnTime = 0.2f;   // length of a turn, and the shortest step that turns
    };

    // What the owner keeps of a running walk.
    struct State {
        engine::Coroutine task;
        engine::TweenPtr move;
        engine::TweenPtr turn;
        bool finished = false;
        void KillTweens();
    };
    using StatePtr = std::shared_ptr<State>;

    // Consecutive (x, y, z) triples; one or two trailing numbers are ignored.
    static std::vector<glm::vec3> PathPoints(std::span<const float> path);

    // Starts the walk on `host`; its first step runs inside the call. `onEnd` runs once when
    // the walk has ended by itself (last point reached, doll gone, or a speed of 0 or less),
    // after the doll is back under outside control; a stopped walk never calls it.
    static StatePtr Start(engine::Component* host, DollControl* doll, std::vector<glm::vec3> points,
                          Settings settings, std::function<void()> onEnd);
    // Stops the task and kills its tweens; null and finished walks are ignored.
    static void Stop(engine::Component* host, const StatePtr& walk);
};

}  // namespace qv
