/*
 * Delivers log messages to the console, a buffer bounded by message count and the log file, and
 * renders byte spans as text. Plain messages pass the switch in the header's templates, Write
 * formats them before taking the lock, and LogOutLocked filters and delivers them under it;
 * WriteColored wraps the same path in a temporary colour. The settings behind this sit in one
 * LogState, apart from the atomic on/off flag and the component's own overlay flag. SetEnableState
 * has to switch logging on first; Init or the first message let through then opens the type
 * filters.
 */
#include "foundation/DebugLog.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"

namespace qv {

namespace {

// Read without the lock so that a disabled log call costs no formatting and no locking.
std::atomic<bool> g_enabled{false};

constexpr int kTypes = 3;

struct LogState {
    // One lock for the buffer, the console and the file: a line reaches all three in the same order
    // from every thread. Lock order: this lock, then the file logger's, then the engine console's.
    std::mutex mutex;
    // Indexed by the LogType value. InitLocked sets all three to true on its first run,
    // overwriting earlier SetShowType choices, so a filter set before Init does not last.
    bool checkShowByLogType[kTypes] = {false, false, false};
    std::string outStr;
    int lineCount = 0;
    bool isInit = false;
    std::optional<int64_t> startTicks;
    bool useColorMode = false;
    ColorEnum logColorOrigin[kTypes] = {ColorEnum::silver, ColorEnum::yellow, ColorEnum::red};
    ColorEnum logColor[kTypes] = {ColorEnum::silver, ColorEnum::yellow, ColorEnum::red};
    bool isShowMessage = false;
    int maxLineCount = 10;

    // Runs with the mutex held. A field added to this struct needs its default repeated here, or
    // its value carries over into the next run.
    void Reset() {
        for (int i = 0; i < kTypes; ++i) {
            checkShowByLogType[i] = false;
            logColor[i] = logColorOrigin[i];
        }
        outStr.clear();
        lineCount = 0;
        isInit = false;
        startTicks.reset();
        useColorMode = false;
        isShowMessage = false;
        maxLineCount = 10;
    }

    // The origin of the elapsed times is the first log-related call of the run.
    int64_t StartTicks() {
        if (!startTicks) startTicks = engine::Clock::LocalNowTicks();
        return *startTicks;
    }

    double ElapsedMs() {
        // Fetched in its own statement because the operands of a subtraction have no fixed
        // evaluation order: on the first call "now" could otherwise be read before the origin is
        // set and give a negative time.
        int64_t start = StartTicks();
        return static_cast<double>(engine::Clock::LocalNowTicks() - start) /
               static_cast<double>(engine::Clock::kTicksPerMillisecond);
    }

    // "Locked" in a name means that the caller already holds the mutex. It is not recursive, so
    // code running under it must not call the public methods that lock, such as Init or
    // GetNowTimeFromStart.
    void InitLocked() {
        StartTicks();
        if (isInit) return;
        for (bool& show : checkShowByLogType) show = true;
        isInit = true;
    }
};

LogState& State() {
    // Never deleted, so the pointer captured by the reset handler stays valid and threads may
    // still log during shutdown. The handler is registered once, before SetEnableState can turn
    // the flag on, since that method calls State() first.
    static LogState* state = [] {
        auto* s = new LogState();
        // The facade's statics belong to one run of the runtime: a fresh run starts switched off.
        engine::Runtime::AddResetHandler([s] {
            std::lock_guard lock(s->mutex);
            s->Reset();
            g_enabled.store(false, std::memory_order_relaxed);
        });
        return s;
    }();
    return *state;
}

// Num has the value 3 and lies one past the end of the per-type arrays, so it is refused here
// along with values cast from outside the enum.
bool ValidType(DebugLog::LogType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kTypes;
}

void LogOutLocked(LogState& s, const std::string& str, DebugLog::LogType type) {
    // The switch is tested again because another thread may have turned logging off between the
    // caller's test and its taking of the lock.
    if (!DebugLog::IsEnable() || !ValidType(type)) return;
    s.InitLocked();
    int t = static_cast<int>(type);
    if (!s.checkShowByLogType[t]) return;

    // Tested before the message is added: with a limit of 10 the buffer holds eleven messages,
    // numbered 0 to 10, and the twelfth finds a count of 11, empties it and becomes number 0.
    if (s.lineCount > s.maxLineCount) {
        s.outStr.clear();
        s.lineCount = 0;
    }
    s.outStr += "<=========";
    s.outStr += std::to_string(s.lineCount);
    s.outStr += "=========>\n";
    s.outStr += str;
    s.outStr += '\n';
    ++s.lineCount;

    // Colour markup goes to the console alone; the buffer and the file keep the plain text.
    std::string console = s.useColorMode ? AddColorRichTextClass::AddColorRichText(str, s.logColor[t]) : str;
    switch (type) {
        case DebugLog::LogType::Warning:
            engine::Debug::LogWarning(console);
            break;
        case DebugLog::LogType::Error:
            engine::Debug::LogError(console);
            break;
        default:
            engine::Debug::Log(console);
            break;
    }

    std::string line = "[";
    line += DebugLog::LogTypeName(type);
    line += ':';
    line += StringFormat::GeneralDouble(s.ElapsedMs());
    line += ']';
    line += str;
    FileLogDebug::WriteLogFile(FLTEnum::SysLog, line);
}

std::string PerByte(std::span<const uint8_t> bytes, const char* pattern, const char* breakText) {
    std::string out;
    // Six characters is the longest form per byte, "0xFF, "; break texts come on top and may make
    // the string grow.
    out.reserve(bytes.size() * 6);
    char buf[16];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, pattern, static_cast<unsigned>(bytes[i]));
        out += buf;
        // The break follows bytes 16, 32 and so on even when no byte comes after it, so 16 bytes
        // given to Bytes2Hex end in "\n==>".
        if (i % 16 == 15) out += breakText;
    }
    return out;
}

}  // namespace

const char* DebugLog::LogTypeName(LogType type) {
    switch (type) {
        case LogType::Normal:
            return "Normal";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Num:
            return "Num";
    }
    return "";
}

// Relaxed order is enough because the flag publishes no other data; whatever goes with it is read
// under the mutex.
bool DebugLog::IsEnable() { return g_enabled.load(std::memory_order_relaxed); }

void DebugLog::SetEnableState(bool isEnable, bool isUseColorMode) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Starts the clock even when the call switches logging off.
    s.StartTicks();
    g_enabled.store(isEnable, std::memory_order_relaxed);
    s.useColorMode = isUseColorMode;
}

void DebugLog::SetLogTypeColor(LogType type, ColorEnum clr) {
    if (!ValidType(type)) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.logColor[static_cast<int>(type)] = clr;
}

void DebugLog::SetShowType(LogType type, bool isShow) {
    if (!ValidType(type)) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.checkShowByLogType[static_cast<int>(type)] = isShow;
}

void DebugLog::Init() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.InitLocked();
}

double DebugLog::GetNowTimeFromStart() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.ElapsedMs();
}

void DebugLog::Write(LogType type, std::string_view format, std::initializer_list<FormatArg> args) {
    std::string text = StringFormat::Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogOutLocked(s, text, type);
}

void DebugLog::WriteColored(LogType type, ColorEnum clr, std::string_view format,
                            std::initializer_list<FormatArg> args) {
    if (!ValidType(type)) return;
    std::string text;
    // Formatting is skipped while logging is off, but the rest still runs, so the type's colour
    // returns to its origin either way.
    if (IsEnable()) text = StringFormat::Format(format, std::span<const FormatArg>(args.begin(), args.size()));
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int t = static_cast<int>(type);
    s.logColor[t] = clr;
    if (IsEnable()) LogOutLocked(s, text, type);
    // Back to the standing colour, not to whatever was set before this call.
    s.logColor[t] = s.logColorOrigin[t];
}

void DebugLog::Assert(bool condition) {
    // Independent of the log switch and of the build type, unlike the standard assert macro.
    if (!condition) throw std::exception();
}

std::string DebugLog::OutStr() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Copied while the lock is held, so the caller can keep the text while other threads go on
    // logging.
    return s.outStr;
}

int DebugLog::MaxLineCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.maxLineCount;
}

void DebugLog::SetMaxLineCount(int max) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Does not trim the buffer at once; the next delivered message applies the new limit. Zero or
    // a negative value leaves just the latest message.
    s.maxLineCount = max;
}

std::optional<DebugLog::OverlayLabel> DebugLog::OnGUI() {
    if (!IsEnable()) return std::nullopt;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The shared switch follows whichever component ran its pass last, and keeps its value while
    // logging is off because the early return skips this line.
    s.isShowMessage = isShowMessageOnScreen;
    if (!s.isShowMessage) return std::nullopt;
    return OverlayLabel{engine::Rect(0, 30, 400, 700), ColorEnum::green, s.outStr};
}

bool DebugLog::IsShowMessage() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.isShowMessage;
}

std::string DebugLog::Bytes2Hex(std::span<const uint8_t> bytes) { return "==>" + PerByte(bytes, "%02X ", "\n==>"); }

std::string DebugLog::Bytes2HexStr(std::span<const uint8_t> bytes) { return PerByte(bytes, "0x%02X, ", "\n"); }

std::string DebugLog::Bytes2DecStr(std::span<const uint8_t> bytes) { return PerByte(bytes, "%u, ", "\n"); }

std::string DebugLog::String2HexStr(std::string_view text) {
    // The text's ASCII form: every character outside ASCII (one per UTF-16 unit) becomes '?'.
    std::vector<uint8_t> ascii;
    ascii.reserve(text.size());
    // Lead bytes stand for the whole character and their continuation bytes are skipped: "A€" is
    // 41 E2 82 AC, becomes "A?" and gives "0x41, 0x3F, ".
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            ascii.push_back(c);
        } else if (c >= 0xC0) {
            ascii.push_back('?');
            if (c >= 0xF0) ascii.push_back('?');  // outside the BMP: two UTF-16 units
        } else if (i == 0 || static_cast<uint8_t>(text[i - 1]) < 0x80) {
            ascii.push_back('?');  // a stray continuation byte
        }
    }
    return Bytes2HexStr(ascii);
}

}  // namespace qv
