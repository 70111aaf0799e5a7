// Invoker: the delayed calls components schedule by name (Component::Invoke). Each waits on
// scaled frame time counted from the frame after the request, so a delay of 0 runs on the next
// frame, never inside the frame that asked. The wait is held while the component's object is
// inactive; the calls go with their component. Run by the player loop after Update.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Component;

class Invoker {
public:
    static void Schedule(Component* owner, std::string name, float delay, std::function<void()> fn);
    // Drops the owner's calls of that name; all of them when the name is empty.
    static void Cancel(const Component* owner, const std::string& name = {});
    // Whether the owner has a pending call of that name (any call when the name is empty).
    static bool IsPending(const Component* owner, const std::string& name = {});

    // Advances the waits by the frame's scaled time and runs the calls that are due, in the
    // order they were scheduled.
    static void RunFrame(float deltaTime);
    static void Clear();
};

}  // namespace engine
