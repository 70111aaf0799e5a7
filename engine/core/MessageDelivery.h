// Named messages with one text to the object of a given name, as a device sends them. A posted
// message is delivered on the main thread at the start of a later frame (never inside the
// posting call, and a message posted while messages are delivered waits for the next frame) to
// each live component of that object that registered a handler for the name. A missing object,
// a handler that answers false and a handler that throws are logged with the message name.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class Component;

class MessageDelivery {
public:
    // Answers false when it could not handle the text (logged by the delivery).
    using Handler = std::function<bool(const std::string& text)>;

    static void Post(const std::string& objectName, const std::string& message, const std::string& text);
    // A later registration of the same component and name replaces the earlier one. Handlers of a
    // destroyed component are skipped and dropped.
    static void Register(Component* component, const std::string& message, Handler handler);
    static void Unregister(Component* component);
    static size_t PendingCount();

    // The frame step and the runtime reset (called by the runtime).
    static void DeliverPending();
    static void Reset();
};

}  // namespace engine
