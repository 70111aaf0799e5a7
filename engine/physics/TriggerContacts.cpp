/*
 * Finds the trigger overlaps of the current frame and tells handlers what began, went on or ended
 * since the last one. Step gathers the active colliders, builds a fresh contact map, compares it
 * with the stored one, moves the new map in and only then sends the queued notices through Send
 * and Deliver. EndContactsOf skips that comparison for a collider being destroyed: it takes that
 * collider's contacts out of the same map and sends the exits at once. Both finish changing the
 * map before the first handler runs, because a handler can call back into this code.
 */
#include "engine/physics/TriggerContacts.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using Key = std::pair<int, int>;  // instance ids, smaller first

// One overlapping pair; a is the collider with the smaller instance id, matching the order of its
// Key.
struct Contact {
    Ref<Collider> a, b;
};

struct ContactState {
    std::map<Key, Contact> contacts;
    void reset() { contacts.clear(); }
};

ContactState& State() { return SessionSlot<ContactState>(); }

enum class Notice { Enter, Stay, Exit };

// A queued notice. It holds Refs rather than raw pointers because handlers of earlier notices run
// before it is sent and may destroy either side.
struct Pending {
    Notice kind;
    Ref<Collider> self;   // the side being told
    Ref<Collider> other;  // the argument
};

struct Live {
    Collider* collider;
    Rigidbody* body;
    Shape shape;
    Bounds bounds;
};

bool Takes(const Collider* c) { return !c->IsDestroyPending() && !c->gameObject()->IsDestroyPending(); }

bool IsLive(Collider* c) { return c && Takes(c) && c->isActiveAndEnabled(); }

void Deliver(GameObject* go, Notice kind, Collider* other) {
    // Copy: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (Component* c : go->components()) {
        if (dynamic_cast<ITriggerHandler*>(c)) handlers.emplace_back(c);
    }
    // A handler destroyed by one that ran before it reads as null here and is skipped.
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c) continue;
        auto* h = dynamic_cast<ITriggerHandler*>(c);
        const char* name = kind == Notice::Enter  ? "OnTriggerEnter"
                           : kind == Notice::Stay ? "OnTriggerStay"
                                                  : "OnTriggerExit";
        Lifecycle::Invoke(
            c,
            [&] {
                if (kind == Notice::Enter)
                    h->OnTriggerEnter(other);
                else if (kind == Notice::Stay)
                    h->OnTriggerStay(other);
                else
                    h->OnTriggerExit(other);
            },
            name);
    }
}

// Tells one side: first its own object, then the object of its rigid body. Both objects are taken
// before any handler runs, because afterwards self may be gone; other is looked up again for the
// second delivery for the same reason.
void Send(const Pending& p) {
    Collider* self = p.self.get();
    if (!self) return;
    Collider* other = p.other.get();
    Ref<GameObject> own(self->gameObject());
    Rigidbody* rb = self->attachedRigidbody();
    // Left null when the body sits on the collider's own object, which would otherwise hear the
    // notice twice.
    Ref<GameObject> bodyObject(rb && rb->gameObject() != own.get() ? rb->gameObject() : nullptr);
    if (own) Deliver(own.get(), p.kind, other);
    if (bodyObject) Deliver(bodyObject.get(), p.kind, p.other.get());
}

}  // namespace

void TriggerContacts::Step() {
    auto& state = State();
    std::vector<Live> live;
    // Indices into live of the colliders with a body. Only these drive the outer pair loop, so two
    // colliders without bodies are never compared.
    std::vector<size_t> bodies;
    for (Collider* c : Collider::ActiveColliders()) {
        if (!Takes(c)) continue;
        Shape s = c->WorldShape();
        if (!s.valid) continue;
        Rigidbody* rb = c->attachedRigidbody();
        if (rb) bodies.push_back(live.size());
        live.push_back({c, rb, s, s.bounds()});
    }

    std::map<Key, Contact> now;
    for (size_t bi : bodies) {
        const Live& x = live[bi];
        for (size_t j = 0; j < live.size(); ++j) {
            const Live& y = live[j];
            if (j == bi || !(x.collider->isTrigger || y.collider->isTrigger)) continue;
            if (y.body) {
                // Pairs of two bodies are seen from both sides: take them once.
                if (y.body == x.body || j < bi) continue;
            }
            // The bounds test comes first, so the exact shape test runs only for pairs that are
            // close.
            if (!x.bounds.Intersects(y.bounds) || !x.shape.Overlaps(y.shape)) continue;
            int ia = x.collider->GetInstanceID(), ib = y.collider->GetInstanceID();
            // Ordering the ids gives a pair the same key in each frame, whichever side was met
            // first: ids 7 and 4 give (4, 7).
            Key key = ia < ib ? Key{ia, ib} : Key{ib, ia};
            now.emplace(key, ia < ib ? Contact{x.collider, y.collider} : Contact{y.collider, x.collider});
        }
    }

    // Exits are queued before stays and enters. A pair that overlaps in frames 1 to 3 and is apart
    // in frame 4 gets Enter, Stay, Stay, Exit.
    std::vector<Pending> notices;
    for (auto& [key, contact] : state.contacts) {
        if (now.count(key)) continue;
        bool aLive = IsLive(contact.a.get()), bLive = IsLive(contact.b.get());
        // Both still there: they moved apart (or lost their body); otherwise only the survivor hears.
        if (aLive) notices.push_back({Notice::Exit, contact.a, contact.b});
        if (bLive) notices.push_back({Notice::Exit, contact.b, contact.a});
    }
    for (auto& [key, contact] : now) {
        Notice kind = state.contacts.count(key) ? Notice::Stay : Notice::Enter;
        notices.push_back({kind, contact.a, contact.b});
        notices.push_back({kind, contact.b, contact.a});
    }
    // Stored before sending, so a handler that destroys a collider makes EndContactsOf work on
    // this frame's contacts.
    state.contacts = std::move(now);
    for (const auto& n : notices) Send(n);
}

void TriggerContacts::EndContactsOf(Collider* destroyed) {
    auto& contacts = State().contacts;
    std::vector<Pending> notices;
    for (auto it = contacts.begin(); it != contacts.end();) {
        const Contact& c = it->second;
        if (c.a.get() != destroyed && c.b.get() != destroyed) {
            ++it;
            continue;
        }
        const Ref<Collider>& other = c.a.get() == destroyed ? c.b : c.a;
        // The notice copies its Refs before the erase below, which frees the contact that other
        // refers to.
        if (IsLive(other.get())) notices.push_back({Notice::Exit, other, Ref<Collider>(destroyed)});
        it = contacts.erase(it);
    }
    for (const auto& n : notices) Send(n);
}

size_t TriggerContacts::ContactCount() { return State().contacts.size(); }

void TriggerContacts::Reset() { State().reset(); }

}  // namespace engine
