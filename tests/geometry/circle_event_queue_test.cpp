#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "geometry/CircleEventQueue.h"

namespace {

using qv::CircleEvent;
using qv::CircleEventQueue;
using qv::FloatComparer;
using qv::FloatPair;

// Random inserts, cancels and pops on a small grid of keys, so that keys repeat and the hash table
// grows, checked step by step against an ordered map holding one event per key.
TEST(CircleEventQueueTest, MatchesAnOrderedMapWithOneEventPerKey) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(-40, 40);
    std::uniform_int_distribution<int> action(0, 9);
    std::deque<CircleEvent> events;  // stable addresses
    std::vector<CircleEvent*> made;
    std::map<FloatPair, CircleEvent*, FloatComparer> reference;
    CircleEventQueue queue;

    for (int step = 0; step < 20000; ++step) {
        const int a = action(random);
        if (a < 5) {
            // Bare vertices: the key is the position itself; −0 and +0 are one key.
            const float x = grid(random) == 0 ? -0.0f : static_cast<float>(grid(random)) * 0.5f;
            CircleEvent* e = &events.emplace_back(x, static_cast<float>(grid(random)));
            made.push_back(e);
            const bool expected = reference.emplace(FloatPair(*e), e).second;
            ASSERT_EQ(queue.Insert(e), expected) << "step " << step;
        } else if (a < 8 && !made.empty()) {
            CircleEvent* e = made[std::uniform_int_distribution<size_t>(0, made.size() - 1)(random)];
            auto it = reference.find(FloatPair(*e));
            if (it != reference.end() && it->second == e) reference.erase(it);
            queue.Cancel(e);
        } else if (!reference.empty()) {
            ASSERT_FALSE(queue.Empty());
            ASSERT_EQ(queue.Top(), reference.begin()->second) << "step " << step;
            EXPECT_EQ(queue.TopKey().x, reference.begin()->first.x);
            queue.Pop();
            reference.erase(reference.begin());
        }
        ASSERT_EQ(queue.Empty(), reference.empty());
    }
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    // Cleared events can be queued again.
    EXPECT_TRUE(queue.Insert(made.front()));
    EXPECT_EQ(queue.Top(), made.front());
}

}  // namespace
