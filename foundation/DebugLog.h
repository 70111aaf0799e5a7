// The logging facade: a message is formatted once and goes to the engine console at its severity,
// to the on-screen buffer and to "SysLog.log" as "[" + severity + ":" + ms since start + "]" + text.
// Any thread may log (network receive threads do): one lock keeps console, buffer and file in step.
// Switches, colours and limits are set from the main thread. Off until SetEnableState(true, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "foundation/AddColorRichTextClass.h"
#include "foundation/FileLogDebug.h"
#include "foundation/StringFormat.h"

namespace qv {

class DebugLog : public engine::Component {
public:
    enum class LogType { Normal = 0, Warning = 1, Error = 2, Num = 3 };
    static const char* LogTypeName(LogType type);

    static void SetEnableState(bool isEnable, bool isUseColorMode);
    static bool IsEnable();
    // A type above Error is ignored.
    static void SetLogTypeColor(LogType type, ColorEnum clr);
    static void SetShowType(LogType type, bool isShow);
    // Once only: every type switched on. Run by the first log call and by the component's Awake.
    static void Init();
    // Milliseconds since the first log-related call of this run, from the engine clock.
    static double GetNowTimeFromStart();

    template <class... Args>
    static void Log(std::string_view format, const Args&... args) {
        if (IsEnable()) Write(LogType::Normal, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogW(std::string_view format, const Args&... args) {
        if (IsEnable()) Write(LogType::Warning, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogE(std::string_view format, const Args&... args) {
        if (IsEnable()) Write(LogType::Error, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        Log(format, args...);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        LogW(format, args...);
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        LogE(format, args...);
    }
    // The colour holds for this one message; afterwards the type's standing colour is back.
    template <class... Args>
    static void LogFormat(ColorEnum clr, std::string_view format, const Args&... args) {
        WriteColored(LogType::Normal, clr, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogWarningFormat(ColorEnum clr, std::string_view format, const Args&... args) {
        WriteColored(LogType::Warning, clr, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogErrorFormat(ColorEnum clr, std::string_view format, const Args&... args) {
        WriteColored(LogType::Error, clr, format, {FormatArg(args)...});
    }
    // Straight to the file logger, whatever the switches say.
    template <class... Args>
    static void FileLog(FLTEnum kind, std::string_view format, const Args&... args) {
        FileLogDebug::WriteLog(kind, format, args...);
    }

    // Throws std::exception when the condition is false.
    static void Assert(bool condition);

    static std::string OutStr();
    static int MaxLineCount();
    static void SetMaxLineCount(int max);

    void SetShowMsgOnScreen(bool isShow) { isShowMessageOnScreen = isShow; }
    bool IsShowMsgOnScreen() const { return isShowMessageOnScreen; }

    // What one overlay pass draws; a headless build records it instead of drawing.
    struct OverlayLabel {
        engine::Rect rect;
        ColorEnum color = ColorEnum::green;
        std::string text;
    };
    // The overlay pass: while logging is on, refreshes the shared overlay switch from this
    // component and, when it is on, gives the buffer as a green label at (0, 30, 400 x 700).
    std::optional<OverlayLabel> OnGUI();
    static bool IsShowMessage();

    // "==>" then "XX " per byte, "\n==>" after every 16th byte.
    static std::string Bytes2Hex(std::span<const uint8_t> bytes);
    // "0xXX, " per byte, "\n" after every 16th byte.
    static std::string Bytes2HexStr(std::span<const uint8_t> bytes);
    // "<decimal>, " per byte, "\n" after every 16th byte.
    static std::string Bytes2DecStr(std::span<const uint8_t> bytes);
    // Bytes2HexStr of the text's ASCII form (a non-ASCII character becomes '?').
    static std::string String2HexStr(std::string_view text);

    std::string TypeName() const override { return "DebugLog"; }

protected:
    void Awake() override { Init(); }

private:
    static void Write(LogType type, std::string_view format, std::initializer_list<FormatArg> args);
    static void WriteColored(LogType type, ColorEnum clr, std::string_view format,
                             std::initializer_list<FormatArg> args);

    bool isShowMessageOnScreen = false;
};

}  // namespace qv
