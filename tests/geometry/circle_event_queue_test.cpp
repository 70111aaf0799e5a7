#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <utility>

#include "geometry/CircleEventQueue.h"

namespace {

using qv::CircleEvent;
using qv::CircleEventQueue;
using qv::FloatComparer;
using qv::FloatPair;

// Orders the reference like the queue: by key, then by arrival.
struct KeyThenArrival {
    bool operator()(const std::pair<FloatPair, int>& a, const std::pair<FloatPair, int>& b) const {
        const int order = FloatComparer().Compare(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    }
};

// Random inserts, cancels and pops on a small grid of keys, so that keys repeat, checked step by
// step against an ordered map: equal keys (−0 and +0 among them) leave first come, first served.
TEST(CircleEventQueueTest, MatchesAnOrderedMapAndEqualKeysLeaveInArrivalOrder) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(-40, 40);
    std::uniform_int_distribution<int> action(0, 9);
    std::deque<CircleEvent> events;  // stable addresses
    std::vector<CircleEvent*> made;
    std::map<CircleEvent*, std::pair<FloatPair, int>> queued;
    std::map<std::pair<FloatPair, int>, CircleEvent*, KeyThenArrival> reference;
    CircleEventQueue queue;
    int arrivals = 0, equalKeys = 0;

    for (int step = 0; step < 20000; ++step) {
        const int a = action(random);
        if (a < 5) {
            // Bare vertices: the key is the position itself.
            const float x = grid(random) == 0 ? -0.0f : static_cast<float>(grid(random)) * 0.5f;
            CircleEvent* e = &events.emplace_back(x, static_cast<float>(grid(random)));
            made.push_back(e);
            const std::pair<FloatPair, int> key(FloatPair(*e), arrivals++);
            for (const auto& [k, other] : reference) equalKeys += FloatComparer().Compare(k.first, key.first) == 0;
            reference.emplace(key, e);
            queued.emplace(e, key);
            queue.Insert(e);
        } else if (a < 8 && !made.empty()) {
            CircleEvent* e = made[std::uniform_int_distribution<size_t>(0, made.size() - 1)(random)];
            if (auto it = queued.find(e); it != queued.end()) {
                reference.erase(it->second);
                queued.erase(it);
            }
            queue.Cancel(e);
        } else if (!reference.empty()) {
            ASSERT_FALSE(queue.Empty());
            ASSERT_EQ(queue.Top(), reference.begin()->second) << "step " << step;
            EXPECT_EQ(queue.TopKey().x, reference.begin()->first.first.x);
            queue.Pop();
            queued.erase(reference.begin()->second);
            reference.erase(reference.begin());
        }
        ASSERT_EQ(queue.Empty(), reference.empty());
    }
    EXPECT_GT(equalKeys, 100) << "the grid makes keys repeat";
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    // Cleared events can be queued again.
    queue.Insert(made.front());
    EXPECT_EQ(queue.Top(), made.front());
}

}  // namespace
