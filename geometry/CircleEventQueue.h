// CircleEventQueue: the circle events of a sweep waiting to fire, in FloatComparer order, at most
// one per key. A binary heap gives the order and each queued event knows its place in it, so a
// cancelled event leaves at once and the heap holds only the few events of the current beach line;
// a hash table of the queued keys refuses a second event at one key. One build on one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/CircleEvent.h"

namespace qv {

class CircleEventQueue {
public:
    // False, with nothing queued, when an event with an equal key is queued already.
    // REQUIRES: the event's key is finite.
    bool Insert(CircleEvent* event);
    // Takes the event out when it is queued; nothing happens otherwise.
    void Cancel(CircleEvent* event);
    bool Empty() const { return heap_.empty(); }
    // REQUIRES: !Empty().
    CircleEvent* Top() const { return heap_.front().event; }
    FloatPair TopKey() const { return heap_.front().key; }
    void Pop();
    void Clear();

private:
    struct Entry {
        FloatPair key;
        CircleEvent* event;
    };
    struct Slot {
        std::uint64_t key = 0;
        CircleEvent* event = nullptr;
    };

    static std::uint64_t Bits(FloatPair key);
    std::size_t Home(std::uint64_t bits) const;
    std::size_t FindSlot(std::uint64_t bits) const;
    void Erase(std::uint64_t bits);
    void Grow();
    void Place(std::size_t i, const Entry& entry);
    void SiftUp(std::size_t i);
    void SiftDown(std::size_t i);
    void RemoveAt(std::size_t i);

    std::vector<Entry> heap_;
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t live_ = 0;
    int shift_ = 64 - 10;
};

}  // namespace qv
