/*
 * Writes log text to one file per kind, opening each on its first write and keeping the stream for
 * later lines. The mode set with SetIsEditorState picks the folder and decides whether an old file
 * is archived or simply overwritten. The flags and open streams live in one shared state behind a
 * mutex; FolderFor and OpenLogFile rely on the caller holding it. Set the mode before the first
 * write, because the outcome of opening, failure included, is remembered until the engine's reset.
 */
#include "foundation/FileLogDebug.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/runtime/Runtime.h"

namespace qv {
namespace {

struct FileState {
    std::mutex mutex;
    bool editorLog = false;
    bool buildLog = false;
    // An entry without a stream marks a kind whose file could not be opened.
    std::map<FLTEnum, std::FILE*> files;

    // The caller holds the mutex. Clearing the map also forgets failed opens, so each kind is
    // tried afresh.
    void CloseAll() {
        for (auto& [kind, file] : files) {
            if (file) std::fclose(file);
        }
        files.clear();
    }
};

FileState& State() {
    // Allocated once and never deleted, so the state stays usable while other statics are
    // destroyed at exit; the one-time initialisation also registers the reset handler just once.
    static FileState* state = [] {
        auto* s = new FileState();
        // Each run of the runtime starts with the logger closed and unconfigured, as a new process would.
        engine::Runtime::AddResetHandler([s] {
            std::lock_guard lock(s->mutex);
            s->CloseAll();
            s->editorLog = false;
            s->buildLog = false;
        });
        return s;
    }();
    return *state;
}

// An empty result means that no mode is set, which OpenLogFile turns into a null stream.
std::string FolderFor(const FileState& s) {
    if (s.buildLog) return engine::Application::persistentDataPath() + "/log";
    if (s.editorLog) return engine::Application::dataPath() + "/../log";
    return {};
}

// "yyyyMMdd-HHmmss" of the file's last write, on the local wall clock.
std::string LastWriteStamp(const std::string& path) {
    using namespace std::chrono;
    std::error_code ec;
    auto ftime = std::filesystem::last_write_time(path, ec);
    if (ec) return "00010101-000000";
    auto sys = file_clock::to_sys(ftime);
    // Ticks are 100 nanoseconds long, hence the division. The epoch offset added here is taken off
    // again below, leaving local seconds since 1970.
    int64_t ticks = engine::Clock::kUnixEpochTicks + duration_cast<nanoseconds>(sys.time_since_epoch()).count() / 100 +
                    engine::Clock::LocalOffsetTicks();
    int64_t seconds = (ticks - engine::Clock::kUnixEpochTicks) / engine::Clock::kTicksPerSecond;
    sys_seconds local{std::chrono::seconds(seconds)};
    auto day = floor<days>(local);
    year_month_day ymd{day};
    hh_mm_ss hms{local - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

std::FILE* OpenLogFile(const FileState& s, FLTEnum kind) {
    std::string folder = FolderFor(s);
    if (folder.empty()) return nullptr;
    std::string name = FLTEnumName(kind);
    std::string path = folder + "/" + name + ".log";
    // Device mode keeps no archive: the "wb" below empties an existing file, whose presence also
    // shows that the folder is there.
    if (s.buildLog) {
        if (!engine::Files::FileExists(path)) engine::Files::CreateDirectories(folder);
    } else if (engine::Files::FileExists(path)) {
        // Keep the previous run's log beside the new one; an archive of the same name is replaced.
        std::string archive = folder + "/" + name + "_" + LastWriteStamp(path) + ".log";
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes || !engine::Files::WriteFileAtomic(archive, *bytes)) {
            engine::Debug::LogWarning("[FileLogDebug] could not keep the previous log as " + archive);
        }
    } else {
        engine::Files::CreateDirectories(folder);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) engine::Debug::LogWarning("[FileLogDebug] cannot open " + path + ": file log of this kind is off");
    return file;
}

}  // namespace

const char* FLTEnumName(FLTEnum kind) {
    switch (kind) {
        case FLTEnum::NetLog:
            return "NetLog";
        case FLTEnum::SysLog:
            return "SysLog";
        default:
            return "";
    }
}

FileLogDebug& FileLogDebug::GetInstance() {
    static FileLogDebug instance;
    State();
    return instance;
}

void FileLogDebug::SetIsEditorState(bool bIsEditor, bool isBuildLog) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Streams already open are left alone, so a later change of mode affects just the kinds not
    // yet tried.
    s.editorLog = bIsEditor;
    s.buildLog = isBuildLog;
}

std::string FileLogDebug::LogFilePath(FLTEnum kind) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::string folder = FolderFor(s);
    return folder.empty() ? folder : folder + "/" + FLTEnumName(kind) + ".log";
}

void FileLogDebug::WriteLogFile(FLTEnum kind, std::string_view value) {
    // FLTEnum::Num has no name and would otherwise end up in a file called ".log".
    if (kind != FLTEnum::NetLog && kind != FLTEnum::SysLog) return;
    GetInstance();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.files.find(kind);
    // A null stream is stored as well, which keeps a failed open from being repeated on each line.
    if (it == s.files.end()) it = s.files.emplace(kind, OpenLogFile(s, kind)).first;
    std::FILE* file = it->second;
    if (!file) return;
    std::fwrite(value.data(), 1, value.size(), file);
    if (value.empty() || value.back() != '\n') std::fputc('\n', file);
    // Flushed per line so that a crash loses nothing already logged.
    std::fflush(file);
}

}  // namespace qv
