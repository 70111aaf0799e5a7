// The file logger: one text file per log kind ("SysLog.log", "NetLog.log") in the "log" folder of
// the writable data folder, started afresh by each run, every line flushed at once. Any thread may
// write (its own lock guards the open files); set the mode from the main thread at start-up.
#pragma once

#include <string>
#include <string_view>

#include "foundation/StringFormat.h"

namespace qv {

enum class FLTEnum { NetLog = 0, SysLog = 1, Num = 2 };

// "NetLog", "SysLog"; "" for any other value.
const char* FLTEnumName(FLTEnum kind);

class FileLogDebug {
public:
    static FileLogDebug& GetInstance();

    // Device mode (isBuildLog) writes under the writable data folder and wins; editor mode writes
    // under the package's data folder + "/../log" and keeps the previous run's file as
    // "<kind>_yyyyMMdd-HHmmss.log". The client passes (false, true).
    static void SetIsEditorState(bool bIsEditor, bool isBuildLog);

    template <class... Args>
    static void WriteLog(FLTEnum kind, std::string_view format, const Args&... args) {
        WriteLogFile(kind, StringFormat::Format(format, {FormatArg(args)...}));
    }
    // Appends value (plus a line feed unless it ends in one) to the kind's file. A kind whose file
    // could not be opened stays silent until the next run.
    static void WriteLogFile(FLTEnum kind, std::string_view value);

    // Path of the kind's file in the current mode ("" when neither mode is set).
    static std::string LogFilePath(FLTEnum kind);

private:
    FileLogDebug() = default;
};

}  // namespace qv
