// Files and folders under the data folders: whole-file reads, atomic writes, listing, deleting.
// Stateless: any thread may call these (a network or worker thread included). Failures log
// with "[Files]" and return false, an empty list or an empty optional; nothing throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ListMode { All, FilesOnly, DirectoriesOnly };

class Files {
public:
    // True when the path names anything (file, folder or other).
    static bool Exists(const std::string& path);
    static bool FileExists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    // Size in bytes of a regular file, or -1 when it is missing or not a file.
    static std::int64_t FileSize(const std::string& path);

    // Whole-file reads; an empty optional when the file cannot be read (logged).
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);

    // Writes the whole file so that the final name only ever holds the old content or the new:
    // the bytes go to "<path>.~qvtmp-XXXXXX" beside it (kAtomicTemporaryMark and six letters or
    // digits), are flushed to disk, and the temporary file is renamed over `path`. A crash
    // before the rename leaves the old file intact and a stray temporary beside it. The parent
    // folder must exist.
    static bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);
    static bool WriteFileAtomic(const std::string& path, std::string_view text);
    // The same with the final file's permission bits (for example 0600 for a secret).
    static bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, unsigned mode);

    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::string& path);

    // Names in a folder, sorted. Recursive listings give paths relative to `dir` with '/'
    // separators. A missing folder lists as empty without a log.
    static std::vector<std::string> List(const std::string& dir, ListMode mode = ListMode::All, bool recursive = false);

    // What WriteFileAtomic puts between a file's name and the six characters that make its
    // temporary unique. No other writer uses it: names that scripts or servers choose refuse it
    // (HasAtomicTemporaryMark), so a sweep of temporaries never takes anyone else's file.
    static constexpr std::string_view kAtomicTemporaryMark = ".~qvtmp-";
    // Temporaries younger than this may belong to a write still running (another thread, or a
    // second client): a sweep leaves them.
    static constexpr std::chrono::seconds kStaleTemporaryAge{300};

    // One folder a start-up sweep looks in.
    struct TemporarySweep {
        std::string folder;
        bool recursive = false;    // its sub-folders too
        bool legacyNames = false;  // also "<name>.tmp-XXXXXX", the form earlier versions wrote
    };
    // Removes the temporaries WriteFileAtomic leaves when its process dies before the rename,
    // in the given folders only, and only those last changed at least `minAge` ago; the count
    // removed. Nothing (logged) unless this process holds the folder's DataFolderLock: a
    // second client's live temporaries are never swept. Only for start-up, while nothing of
    // this process writes there.
    static size_t RemoveStaleTemporaries(const std::vector<TemporarySweep>& folders,
                                         std::chrono::seconds minAge = kStaleTemporaryAge);
    // True for a name WriteFileAtomic gives its temporary files.
    static bool IsAtomicTemporaryName(std::string_view fileName);
    // True for a name of the form earlier versions gave their temporaries ("<name>.tmp-XXXXXX").
    static bool IsLegacyTemporaryName(std::string_view fileName);
    // True when the name holds kAtomicTemporaryMark anywhere: a name a script or a server
    // chooses must not, or a sweep could take its file for a leftover.
    static bool HasAtomicTemporaryMark(std::string_view name);

    // Removes a file or an empty folder; true when nothing is left at `path` (already missing
    // counts as success).
    static bool Delete(const std::string& path);
    // Removes a folder with everything inside; true when nothing is left at `path`.
    static bool DeleteDirectory(const std::string& path);
    // Renames within one file system, replacing a file at `to`. The new name reaches the disk
    // with the next SyncDirectory of its folder (one flush for many renames).
    static bool Rename(const std::string& from, const std::string& to);
    // Flushes a file's bytes to disk (written by other means than WriteFileAtomic); false
    // (logged) when it cannot.
    static bool SyncFile(const std::string& path);
    // Flushes a folder's entries (created, renamed, removed names) to disk; false (logged) when
    // it cannot.
    static bool SyncDirectory(const std::string& path);

    // Test hook: called by WriteFileAtomic after the temporary file is complete and flushed,
    // just before the rename, and by Rename before it renames (with `from`). Returning false
    // simulates a crash at that point: the rename is skipped, the temporary file stays, and the
    // call returns false. Set it only while no other thread writes files.
    static std::function<bool(const std::string& tempPath)> beforeRenameForTesting;
};

}  // namespace engine
