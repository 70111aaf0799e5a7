#include "engine/core/ProtobufLog.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>
#include <string>

#include "engine/core/Clock.h"

namespace engine {
namespace {

struct Window {
    std::mutex mutex;
    double start = 0;
    bool started = false;
    int lines = 0;
    long held = 0;
};

Window& W() {
    static auto* window = new Window();
    return *window;
}

void Handler(google::protobuf::LogLevel level, const char* /*filename*/, int /*line*/, const std::string& message) {
    LogType type = LogType::Error;
    if (level == google::protobuf::LOGLEVEL_INFO)
        type = LogType::Log;
    else if (level == google::protobuf::LOGLEVEL_WARNING)
        type = LogType::Warning;
    // The body codec checks the UTF-8 of text fields itself in every build; protobuf's own
    // check runs only in code compiled without NDEBUG, and would log those lines twice there.
    if (message.find("contains invalid UTF-8 data") != std::string::npos) return;
    ProtobufLog::Write(type, message);
}

}  // namespace

void ProtobufLog::Install() {
    static const bool installed = [] {
        google::protobuf::SetLogHandler(&Handler);
        return true;
    }();
    (void)installed;
}

void ProtobufLog::Reset() {
    Window& w = W();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.started = false;
    w.lines = 0;
    w.held = 0;
}

void ProtobufLog::Write(LogType type, std::string_view message) {
    Window& w = W();
    long held = 0;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        const double now = Clock::MonotonicSeconds();
        // A clock that went back (a new manual clock in tests) opens a new window too.
        if (!w.started || now - w.start >= kWindowSeconds || now < w.start) {
            held = w.held;
            w.start = now;
            w.started = true;
            w.lines = 0;
            w.held = 0;
        }
        if (w.lines >= kLinesPerWindow) {
            ++w.held;
            return;
        }
        ++w.lines;
    }
    if (held > 0) Debug::LogWarning("[protobuf] " + std::to_string(held) + " more lines were held back");
    Debug::Write(type, "[protobuf] " + std::string(message));
}

}  // namespace engine
