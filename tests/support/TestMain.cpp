// Test entry point: the console log is silenced so test output stays readable; set
// QV_TEST_LOG=1 to see it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Debug.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* show = std::getenv("QV_TEST_LOG");
    engine::Debug::SetConsoleEnabled(show && *show == '1');
    return RUN_ALL_TESTS();
}
