// Base fixture: a fresh engine runtime with a manual clock, an empty temporary persistent data
// folder and the console log silenced (captured instead). Frames are stepped with Tick.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Runtime.h"
#include "tests/support/LogCapture.h"

namespace qvtest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of `dt` seconds (default 1/60).
    void Tick(double dt = 1.0 / 60.0) { engine::Runtime::Tick(dt); }
    void TickFrames(int n, double dt = 1.0 / 60.0) { engine::Runtime::TickFrames(n, dt); }

    std::string tempDir;  // removed after the test
    LogCapture log;
};

// A fresh empty folder under the system temporary folder.
std::string MakeTempDir(const std::string& prefix = "qvtest");

}  // namespace qvtest
