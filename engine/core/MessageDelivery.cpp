/*
 * Queues messages by object name and hands each to the handlers registered on that object's
 * components. Post only appends to the queue; DeliverPending takes the queue and passes its
 * messages to Deliver in posting order. The name is looked up at delivery, so the object may be
 * created after the message was posted. Registrations hold weak references, and entries of
 * destroyed components are dropped on Register, Unregister and after each delivery.
 */
#include "engine/core/MessageDelivery.h"

#include <exception>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
namespace {

struct Posted {
    std::string objectName;
    std::string message;
    std::string text;
};

struct Registration {
    Ref<Component> component;
    std::string message;
    MessageDelivery::Handler handler;
};

struct State {
    std::vector<Posted> queue;
    std::vector<Registration> handlers;
};

State& S() {
    static State state;
    return state;
}

void Deliver(const Posted& posted) {
    GameObject* target = GameObject::Find(posted.objectName);
    if (!target) {
        Debug::LogError("[MessageDelivery] no object '" + posted.objectName + "' for message '" + posted.message +
                        "'");
        return;
    }
    // Copy the handlers: a handler may register or unregister others.
    std::vector<Registration> matching;
    for (const Registration& r : S().handlers) {
        Component* c = r.component.get();
        if (c && c->gameObject() == target && r.message == posted.message) matching.push_back(r);
    }
    for (const Registration& r : matching) {
        // Checked again because an earlier handler in this loop may have destroyed the component.
        if (!r.component) continue;
        bool ok = false;
        try {
            ok = r.handler(posted.text);
        } catch (const std::exception& e) {
            Debug::LogError("[MessageDelivery] handler of '" + posted.message + "' on '" + posted.objectName +
                            "' threw: " + e.what());
            // One failing handler does not keep the message from the remaining ones.
            continue;
        }
        if (!ok)
            Debug::LogError("[MessageDelivery] handler of '" + posted.message + "' on '" + posted.objectName +
                            "' failed");
    }
}

}  // namespace

void MessageDelivery::Post(const std::string& objectName, const std::string& message, const std::string& text) {
    S().queue.push_back({objectName, message, text});
}

void MessageDelivery::Register(Component* component, const std::string& message, Handler handler) {
    if (!component || !handler) return;
    auto& handlers = S().handlers;
    // Removing the old entry first keeps at most one per component and name; a replaced handler
    // moves to the end of the calling order.
    std::erase_if(handlers, [&](const Registration& r) {
        return !r.component || (r.component.get() == component && r.message == message);
    });
    handlers.push_back({Ref<Component>(component), message, std::move(handler)});
}

void MessageDelivery::Unregister(Component* component) {
    std::erase_if(S().handlers,
                  [&](const Registration& r) { return !r.component || r.component.get() == component; });
}

size_t MessageDelivery::PendingCount() { return S().queue.size(); }

void MessageDelivery::DeliverPending() {
    std::vector<Posted> batch;
    // Swapping leaves an empty queue behind, so a Post from a handler neither disturbs the loop
    // nor joins this batch.
    batch.swap(S().queue);
    for (const Posted& posted : batch) Deliver(posted);
    std::erase_if(S().handlers, [](const Registration& r) { return !r.component; });
}

void MessageDelivery::Reset() { S() = State(); }

}  // namespace engine
