// MulticastEvent<Args...>: an ordered list of callbacks. Add returns a handle for Remove; a
// callback added while the event is invoked takes part from the next invocation, one removed
// is skipped at once. A callback added with an owner object is skipped and dropped once that
// object is destroyed, so a handler capturing a component never runs after the component is
// gone. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class MulticastEvent {
public:
    using Callback = std::function<void(Args...)>;

    // 0 (nothing added) for an empty callback.
    int Add(Callback cb) { return AddEntry(std::move(cb), nullptr); }
    int Add(Callback cb, const Object* owner) {
        if (!owner) return 0;
        return AddEntry(std::move(cb), owner->handle());
    }
    MulticastEvent& operator+=(Callback cb) {
        Add(std::move(cb));
        return *this;
    }
    // Removes the callback with the handle; returns whether it was there.
    bool Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->live = false;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e->live = false;
        entries_.clear();
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return OwnerGone(*e); });
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->live && !OwnerGone(*e)) e->fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        int id;
        Callback fn;
        bool live;
        bool owned;
        std::shared_ptr<ObjectHandle> owner;
    };

    static bool OwnerGone(const Entry& e) { return e.owned && (!e.owner || !e.owner->object); }

    int AddEntry(Callback cb, std::shared_ptr<ObjectHandle> owner) {
        if (!cb) return 0;
        int id = ++nextId_;
        bool owned = owner != nullptr;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(cb), true, owned, std::move(owner)}));
        return id;
    }

    // Mutable: invoking drops the entries of destroyed owners.
    mutable std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 0;
};

}  // namespace engine
