// protobuf's own log routed into the engine log. protobuf writes a line to standard error for
// every received string field that is not valid UTF-8 (among other notices), so a peer could
// flood it; here its lines go through Debug tagged "[protobuf]", at most kLinesPerWindow in
// each kWindowSeconds of the engine's monotonic clock, and the lines held back are counted in
// one line when the next window opens. Install from the main thread before any network thread
// starts (protobuf's handler swap is not thread-safe); the handler itself may run on any thread.
#pragma once

#include <string_view>

#include "engine/core/Debug.h"

namespace engine {

class ProtobufLog {
public:
    static constexpr int kLinesPerWindow = 20;
    static constexpr double kWindowSeconds = 10.0;

    // Idempotent; the runtime calls it at start-up.
    static void Install();
    // Opens a fresh window (the runtime's reset, between sessions and tests).
    static void Reset();
    // The handler's work, for one line of protobuf's log.
    static void Write(LogType type, std::string_view message);
};

}  // namespace engine
