// Trigger contacts and their notices, run once per frame in the physics phase (before Start
// and Update). A contact is an enabled trigger overlapping another enabled collider, one of the
// two with an attached rigid body (colliders of one body never touch each other). A new contact
// sends OnTriggerEnter, each later frame OnTriggerStay, its end OnTriggerExit; each notice goes
// to the handlers on both colliders' objects and on their rigid bodies' objects, with the other
// collider as argument. A contact ended by disabling, deactivating or destroying one side
// notifies the surviving side only. A destroyed side's contacts end while it is being destroyed
// (its OnDestroy), so the survivor's OnTriggerExit still gets the collider, its object and its
// parents, all pending destruction. Otherwise all contacts are found before any notice is
// sent, so what a handler changes counts from the next frame. Handlers receive notices whether
// or not they are enabled. Main thread only.
#pragma once

#include <cstddef>

namespace engine {

class Collider;

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

class TriggerContacts {
public:
    // The physics phase of one frame.
    static void Step();
    // Ends the contacts of a collider being destroyed, telling the live other sides now.
    static void EndContactsOf(Collider* destroyed);
    static size_t ContactCount();
    static void Reset();
};

}  // namespace engine
