// Console log of the engine layer: Log, LogWarning, LogError, LogException to stderr.
// Thread-safe: may be called from any thread (network receive threads included). Handlers
// added with AddHandler see every line after it is formatted, under the same lock, so a
// handler must not log itself.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

const char* LogTypeName(LogType type);

class Debug {
public:
    using Handler = std::function<void(LogType, const std::string&)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void LogException(const std::exception& e);
    static void Write(LogType type, std::string_view message);

    // Returns an id for RemoveHandler.
    static int AddHandler(Handler handler);
    static void RemoveHandler(int id);

    // Console output on or off (tests silence it; handlers still run).
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

}  // namespace engine
