// The engine's clean-up calls: recorded in order, the unused-asset sweep done on a later frame.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/MemoryCleanup.h"
#include "tests/support/EngineTest.h"

namespace {

class MemoryCleanupTest : public qvtest::EngineTest {};

TEST_F(MemoryCleanupTest, CleanUpStepsAreRecordedInOrderAndTheAssetSweepCompletesNextFrame) {
    engine::GC::Collect();
    EXPECT_TRUE(engine::Caching::ClearCache());
    auto op = engine::Resources::UnloadUnusedAssetsAsync();
    EXPECT_FALSE(op->isDone()) << "never inside the call";
    // The sweep is not in the list yet: its step is recorded when it runs in a later frame, while
    // the two calls before it record theirs at once.
    EXPECT_EQ(engine::MemoryCleanup::Steps(), (std::vector<std::string>{"GC.Collect", "Caching.ClearCache"}));
    Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(engine::MemoryCleanup::Steps(),
              (std::vector<std::string>{"GC.Collect", "Caching.ClearCache", "Resources.UnloadUnusedAssets"}));
    // A further frame shows that a finished request is dropped from the queue; if it stayed, the
    // sweep would be recorded again and the count would pass three.
    Tick();
    EXPECT_EQ(engine::MemoryCleanup::Steps().size(), 3u) << "one sweep per request";
}

}  // namespace
