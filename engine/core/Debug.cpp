/*
 * Sends each log line to stderr, if the console is on, and then to the registered handlers. The
 * Log functions all end in Write, and one mutex guards the handlers, the ids and the console
 * switch.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Debug::Handler> handlers;
    int nextId = 1;
    bool console = true;
};

LogState& State() {
    static auto* state = new LogState();
    return *state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(std::string_view message) { Write(LogType::Exception, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }

void Debug::Write(LogType type, std::string_view message) {
    auto& s = State();
    // A string_view need not end in a null character, which the %s below requires.
    std::string line(message);
    // Held while the handlers run. The mutex isn't recursive, so a handler must not add or remove
    // handlers or touch the console switch either.
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::fprintf(stderr, "%s: %s\n", LogTypeName(type), line.c_str());
    }
    for (auto& [id, handler] : s.handlers) {
        handler(type, line);
    }
}

int Debug::AddHandler(Handler handler) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and aren't reused, so removing a stale id can't hit a newer handler.
    int id = s.nextId++;
    s.handlers.emplace(id, std::move(handler));
    return id;
}

void Debug::RemoveHandler(int id) {
    auto& s = State();
    // Waits for a Write in progress, so the handler is no longer running once this returns.
    std::lock_guard lock(s.mutex);
    s.handlers.erase(id);
}

void Debug::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

bool Debug::ConsoleEnabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.console;
}

}  // namespace engine
