/*
 * Keeps a binary min-heap in an array, where the children of slot i sit at 2i + 1 and 2i + 2.
 * Insert and RemoveAt change the array's end, then restore the order through SiftUp or SiftDown.
 * Place records each entry's slot in its event, so Cancel reaches it without a search; -1 marks an
 * event that is not queued.
 */
#include "geometry/CircleEventQueue.h"

namespace qv {

bool CircleEventQueue::Before(const Entry& a, const Entry& b) {
    const int order = FloatComparer::Order(a.key, b.key);
    return order != 0 ? order < 0 : a.order < b.order;
}

void CircleEventQueue::Insert(CircleEvent* event) {
    heap_.push_back({SweepKey(*event), arrivals_++, event});
    SiftUp(heap_.size() - 1);
}

void CircleEventQueue::Cancel(CircleEvent* event) {
    if (event->queueIndex_ < 0) return;
    RemoveAt(static_cast<std::size_t>(event->queueIndex_));
}

void CircleEventQueue::Pop() { RemoveAt(0); }

void CircleEventQueue::Clear() {
    // Writes to the events, so it has to run while they still exist.
    for (const Entry& entry : heap_) entry.event->queueIndex_ = -1;
    heap_.clear();
    arrivals_ = 0;
}

void CircleEventQueue::Place(std::size_t i, const Entry& entry) {
    heap_[i] = entry;
    entry.event->queueIndex_ = static_cast<std::ptrdiff_t>(i);
}

void CircleEventQueue::SiftUp(std::size_t i) {
    const Entry entry = heap_[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Before(entry, heap_[parent])) break;
        Place(i, heap_[parent]);
        i = parent;
    }
    Place(i, entry);
}

void CircleEventQueue::SiftDown(std::size_t i) {
    const Entry entry = heap_[i];
    const std::size_t n = heap_.size();
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], entry)) break;
        Place(i, heap_[child]);
        i = child;
    }
    Place(i, entry);
}

void CircleEventQueue::RemoveAt(std::size_t i) {
    heap_[i].event->queueIndex_ = -1;
    const Entry last = heap_.back();
    heap_.pop_back();
    if (i == heap_.size()) return;
    Place(i, last);
    // The last entry may come from another branch: with keys 1, 10, 2, 11, 12, 3, removing slot 3
    // puts 3 below 10, and it must rise.
    if (i > 0 && Before(last, heap_[(i - 1) / 2])) {
        SiftUp(i);
    } else {
        SiftDown(i);
    }
}

}  // namespace qv
