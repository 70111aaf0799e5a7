/*
 * Keeps two lists of component pointers, one of the registered components and one of those whose
 * Start has yet to run, and walks them by index for each hook. Register adds to both. RunStart
 * takes a component out of the second and marks it started, which the Update and LateUpdate passes
 * require, while the broadcasts reach unstarted components too. Unregister puts null in place of
 * the pointer, and Compact drops the nulls once no PassGuard is held.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

struct Lists {
    std::vector<Component*> all;  // slots; null once unregistered
    std::vector<Component*> pendingStart;
    int passDepth = 0;
    size_t holes = 0;
};

Lists& L() {
    static auto* lists = new Lists();
    return *lists;
}

// Counts depth instead of holding a flag, so a pass begun inside a hook does not let Compact shift
// entries under the outer walk when it ends.
struct PassGuard {
    PassGuard() { ++L().passDepth; }
    ~PassGuard() { --L().passDepth; }
};

}  // namespace

void Lifecycle::Register(Component* c) {
    auto& l = L();
    c->lifecycleSlot_ = static_cast<int>(l.all.size());
    l.all.push_back(c);
    l.pendingStart.push_back(c);
}

void Lifecycle::Unregister(Component* c) {
    auto& l = L();
    int slot = c->lifecycleSlot_;
    // A slot of -1, left by an earlier Unregister or by Clear, skips this block, so the same
    // removal is not counted twice in holes.
    if (slot >= 0 && slot < static_cast<int>(l.all.size()) && l.all[slot] == c) {
        l.all[slot] = nullptr;
        ++l.holes;
    }
    c->lifecycleSlot_ = -1;
    auto it = std::find(l.pendingStart.begin(), l.pendingStart.end(), c);
    if (it != l.pendingStart.end()) *it = nullptr;
    Compact();
}

void Lifecycle::Compact() {
    auto& l = L();
    if (l.passDepth > 0) return;
    std::erase(l.pendingStart, nullptr);
    if (l.holes == 0) return;
    std::erase(l.all, nullptr);
    // Slots must match positions again: when B of A, B, C is removed, C moves from 2 to 1, and a
    // stale 2 would make its own Unregister miss it.
    for (size_t i = 0; i < l.all.size(); ++i) l.all[i]->lifecycleSlot_ = static_cast<int>(i);
    l.holes = 0;
}

void Lifecycle::Invoke(Component* c, const std::function<void()>& hook, const char* hookName) {
    try {
        hook();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("[") + hookName + "] " + c->objectName() + ": " + e.what());
    } catch (...) {
        Debug::LogException(std::string("[") + hookName + "] " + c->objectName() + ": unknown exception");
    }
}

void Lifecycle::RunStart() {
    auto& l = L();
    {
        PassGuard guard;
        // Components added by a Start wait for the next frame's pass.
        size_t count = l.pendingStart.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = l.pendingStart[i];
            if (!c) continue;
            if (!c->enabledState_) continue;  // stays pending until active and enabled
            // The entry is emptied and the flag set before the call, so a Start that throws is not
            // tried again and the component still gets its updates.
            l.pendingStart[i] = nullptr;
            c->started_ = true;
            Invoke(c, [c] { c->Start(); }, "Start");
        }
    }
    Compact();
}

template <class Hook>
void Lifecycle::Pass(bool startedOnly, const char* hookName, Hook hook) {
    auto& l = L();
    {
        PassGuard guard;
        size_t count = l.all.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = l.all[i];
            if (!c || !c->enabledState_ || (startedOnly && !c->started_)) continue;
            Invoke(c, [&] { hook(c); }, hookName);
        }
    }
    Compact();
}

void Lifecycle::RunUpdate() {
    Pass(true, "Update", [](Component* c) { c->Update(); });
}
void Lifecycle::RunLateUpdate() {
    Pass(true, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}
void Lifecycle::BroadcastPause(bool paused) {
    Pass(false, "OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}
void Lifecycle::BroadcastFocus(bool focused) {
    Pass(false, "OnApplicationFocus", [focused](Component* c) { c->OnApplicationFocus(focused); });
}
void Lifecycle::BroadcastQuit() {
    Pass(false, "OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
}

size_t Lifecycle::Count() { return L().all.size() - L().holes; }

void Lifecycle::Clear() {
    auto& l = L();
    for (Component* c : l.all) {
        if (c) c->lifecycleSlot_ = -1;
    }
    l.all.clear();
    l.pendingStart.clear();
    l.holes = 0;
}

}  // namespace engine
