// CircleEventQueue: the circle events of a sweep waiting to fire, in FloatComparer order of their
// SweepKey (the centre's x and the lowest point's y in double); events with equal keys (four or
// more sites on one empty circle give them) leave in the order they came. A binary heap gives the
// order and each queued event knows its place in it, so a cancelled event leaves at once and the
// heap holds only the few events of the current beach line. One build on one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/CircleEvent.h"

namespace qv {

class CircleEventQueue {
public:
    // REQUIRES: the event's key is finite and the event is not queued.
    void Insert(CircleEvent* event);
    // Takes the event out when it is queued; nothing happens otherwise.
    void Cancel(CircleEvent* event);
    bool Empty() const { return heap_.empty(); }
    // REQUIRES: !Empty().
    CircleEvent* Top() const { return heap_.front().event; }
    SweepKey TopKey() const { return heap_.front().key; }
    void Pop();
    void Clear();

private:
    struct Entry {
        SweepKey key;
        std::uint64_t order;  // arrival, for equal keys
        CircleEvent* event;
    };

    static bool Before(const Entry& a, const Entry& b);
    void Place(std::size_t i, const Entry& entry);
    void SiftUp(std::size_t i);
    void SiftDown(std::size_t i);
    void RemoveAt(std::size_t i);

    std::vector<Entry> heap_;
    std::uint64_t arrivals_ = 0;
};

}  // namespace qv
