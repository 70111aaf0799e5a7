// ActiveList<T>: the live list of the components of one kind that are active and enabled, kept
// by their OnEnable/OnDisable, in enabling order, for the engine phases that run over them
// (ray casts, trigger contacts, agents, clip players). Emptied by the runtime's reset.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/SessionSlot.h"

namespace engine {

template <class T>
class ActiveList {
public:
    static const std::vector<T*>& Items() { return Slot().items; }

    // `index` is the item's own slot number, -1 while unlisted.
    static void Add(T* item, int& index) {
        if (index >= 0) return;
        auto& items = Slot().items;
        index = static_cast<int>(items.size());
        items.push_back(item);
    }
    static void Remove(T* item, int& index) {
        if (index < 0) return;
        auto& items = Slot().items;
        if (index < static_cast<int>(items.size()) && items[index] == item) {
            items.erase(items.begin() + index);
            for (size_t i = index; i < items.size(); ++i) IndexOf(items[i]) = static_cast<int>(i);
        }
        index = -1;
    }

private:
    struct Holder {
        std::vector<T*> items;
        void reset() { items.clear(); }
    };
    static Holder& Slot() { return SessionSlot<Holder>(); }
    static int& IndexOf(T* item) { return item->activeListIndex_; }
};

}  // namespace engine
