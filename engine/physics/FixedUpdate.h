// The fixed physics step: the frame runs as many steps of Time::fixedDeltaTime as its scaled
// time reached (Time::fixedStepsThisFrame), each one running the fixed-update hooks in the order
// they were added and then moving the rigid bodies (Rigidbody::StepAll). Components add their
// hook when enabled and remove it when disabled. Main thread only.
#pragma once

#include <functional>

namespace engine {

class FixedUpdate {
public:
    // Returns an id for Remove.
    static int Add(std::function<void()> hook);
    static void Remove(int id);
    // One fixed step: the hooks (a hook that throws is logged and the step goes on), then the bodies.
    static void Step();
    // The frame's steps; run by the runtime after Start of new components.
    static void RunFrame();
    static void Reset();
};

}  // namespace engine
