#include "geometry/CircleEventQueue.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

bool Before(const FloatPair& a, const FloatPair& b) { return FloatComparer().Compare(a, b) < 0; }

}  // namespace

std::uint64_t CircleEventQueue::Bits(FloatPair key) {
    // −0 and +0 are one key, as FloatComparer has them equal.
    const float x = key.x + 0.0f;
    const float y = key.y + 0.0f;
    std::uint32_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return (static_cast<std::uint64_t>(bx) << 32) | by;
}

std::size_t CircleEventQueue::Home(std::uint64_t bits) const {
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
}

// The slot holding `bits`, or the empty slot where it would go.
std::size_t CircleEventQueue::FindSlot(std::uint64_t bits) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(bits);
    while (slots_[i].event && slots_[i].key != bits) i = (i + 1) & mask;
    return i;
}

bool CircleEventQueue::Insert(CircleEvent* event) {
    const FloatPair key(*event);
    const std::uint64_t bits = Bits(key);
    std::size_t i = FindSlot(bits);
    if (slots_[i].event) return false;
    if ((live_ + 1) * 2 > slots_.size()) {
        Grow();
        i = FindSlot(bits);
    }
    slots_[i] = {bits, event};
    ++live_;
    heap_.push_back({key, event});
    SiftUp(heap_.size() - 1);
    return true;
}

void CircleEventQueue::Cancel(CircleEvent* event) {
    if (event->queueIndex_ < 0) return;
    const std::size_t i = static_cast<std::size_t>(event->queueIndex_);
    Erase(Bits(heap_[i].key));
    RemoveAt(i);
}

void CircleEventQueue::Pop() {
    Erase(Bits(heap_.front().key));
    RemoveAt(0);
}

void CircleEventQueue::Clear() {
    for (const Entry& entry : heap_) entry.event->queueIndex_ = -1;
    heap_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
    live_ = 0;
}

void CircleEventQueue::Place(std::size_t i, const Entry& entry) {
    heap_[i] = entry;
    entry.event->queueIndex_ = static_cast<std::ptrdiff_t>(i);
}

void CircleEventQueue::SiftUp(std::size_t i) {
    const Entry entry = heap_[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Before(entry.key, heap_[parent].key)) break;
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
        if (child + 1 < n && Before(heap_[child + 1].key, heap_[child].key)) ++child;
        if (!Before(heap_[child].key, entry.key)) break;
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
    if (i > 0 && Before(last.key, heap_[(i - 1) / 2].key)) {
        SiftUp(i);
    } else {
        SiftDown(i);
    }
}

// Linear probing with backward-shift deletion, so no slot is ever marked deleted.
void CircleEventQueue::Erase(std::uint64_t bits) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = FindSlot(bits);
    if (!slots_[hole].event) return;
    --live_;
    for (std::size_t j = (hole + 1) & mask; slots_[j].event; j = (j + 1) & mask) {
        const std::size_t home = Home(slots_[j].key);
        // Move j into the hole unless its home lies cyclically in (hole, j].
        const bool homeBetween = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!homeBetween) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
}

void CircleEventQueue::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    for (const Slot& slot : old) {
        if (slot.event) slots_[FindSlot(slot.key)] = slot;
    }
}

}  // namespace qv
