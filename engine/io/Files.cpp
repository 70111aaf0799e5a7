/*
 * Reads, writes, lists and deletes files through POSIX calls and std::filesystem, reporting
 * failure by return value. Both whole-file reads share ReadWhole, and the WriteFileAtomic
 * overloads all end in the one that takes a mode. The temporary names made there carry the mark
 * RemoveStaleTemporaries looks for, and that sweep works only in folders DataFolderLock::Covers
 * confirms. A caller with many files can instead use SyncFile and Rename on each and then
 * SyncDirectory once. The only state shared between calls is the test hook.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/io/DataFolderLock.h"

namespace engine {

std::function<bool(const std::string&)> Files::beforeRenameForTesting;

namespace {

namespace fs = std::filesystem;

void LogFailure(std::string_view what, const std::string& path, const std::string& reason) {
    std::string line = "[Files] ";
    line.append(what).append(" '").append(path).append("': ").append(reason);
    Debug::LogError(line);
}

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes on every path out of a function; -1 means nothing to close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by then it may belong to a file another thread
    // has opened.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result: close can be the call that reports a failed write.
    int Close() {
        int rc = fd_ >= 0 ? ::close(fd_) : 0;
        // Cleared even when close fails, so the destructor does not close the number again.
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool ReadWhole(const std::string& path, std::string& out) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        LogFailure("cannot open", path, ErrnoText(errno));
        return false;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so it is caught here, before the first read.
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        LogFailure("cannot read", path, "is a folder");
        return false;
    }
    out.clear();
    // The size is only a hint for the reservation. The loop runs until read returns 0, so a file
    // that grows meanwhile, or reports size 0 yet has content, is still read to its end.
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived; that is no failure, so the
            // read is repeated.
            if (errno == EINTR) continue;
            LogFailure("cannot read", path, ErrnoText(errno));
            return false;
        }
        if (n == 0) return true;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

// Repeats write until every byte is taken, since one call may accept fewer: if 4096 of 10000 go
// through, the next call starts 4096 further on with 5904 left. On false, errno still holds the
// reason for the caller.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// After a rename the new directory entry is only durable once the folder itself is synced.
void SyncParentFolder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "save.dat" has no parent part; its folder is the current one.
    if (parent.empty()) parent = ".";
    FileDescriptor dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Failure is only a warning: the rename has already happened, so WriteFileAtomic still returns
    // true.
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        Debug::LogWarning("[Files] cannot sync folder '" + parent.string() + "': " + ErrnoText(errno));
    }
}

}  // namespace

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    // The link itself is looked at, so a dangling link exists here, while FileExists and
    // DirectoryExists follow it and say false.
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

bool Files::FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::int64_t Files::FileSize(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return -1;
    // The file can vanish after the check above; the error code then turns into -1.
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const std::string& path) {
    std::string text;
    if (!ReadWhole(path, text)) return std::nullopt;
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<std::string> Files::ReadAllText(const std::string& path) {
    std::string text;
    if (!ReadWhole(path, text)) return std::nullopt;
    return text;
}

bool Files::WriteFileAtomic(const std::string& path, std::string_view text) {
    return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Files::WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Data files are as readable as any other file the user writes.
    return WriteFileAtomic(path, bytes, 0644);
}

bool Files::WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, unsigned mode) {
    if (path.empty()) {
        Debug::LogError("[Files] WriteFileAtomic: empty path");
        return false;
    }
    // A unique temporary name: two threads saving the same file must not write into one
    // temporary, or the loser's rename could publish the winner's half-written bytes.
    std::string temp = path + std::string(kAtomicTemporaryMark) + "XXXXXX";
    // mkostemp writes the six characters into `temp` itself, which from here on names the real
    // file. It lies beside the target, as rename cannot cross file systems.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        LogFailure("cannot create a temporary file for", path, ErrnoText(errno));
        return false;
    }
    // Takes errno before the clean-up can change it, then closes and deletes the temporary. It
    // also works after a failed Close, because the descriptor is then -1 and closing it again does
    // nothing.
    auto fail = [&](std::string_view what) {
        int err = errno;
        fd.Close();
        ::unlink(temp.c_str());
        LogFailure(what, path, ErrnoText(err));
        return false;
    };
    // mkostemp creates 0600, so a secret is never readable by others, not even before the chmod.
    if (::fchmod(fd.get(), static_cast<mode_t>(mode & 07777)) != 0) return fail("cannot set the mode of");
    if (!WriteAll(fd.get(), bytes.data(), bytes.size())) return fail("cannot write");
    // Must come before the rename: otherwise a crash could leave the final name on a file whose
    // bytes never reached the disk.
    if (::fsync(fd.get()) != 0) return fail("cannot flush");
    if (fd.Close() != 0) return fail("cannot close");

    if (beforeRenameForTesting && !beforeRenameForTesting(temp)) {
        Debug::LogWarning("[Files] simulated crash before renaming '" + temp + "'");
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        LogFailure("cannot rename into", path, ErrnoText(err));
        return false;
    }
    SyncParentFolder(path);
    return true;
}

bool Files::CreateDirectories(const std::string& path) {
    if (path.empty()) {
        Debug::LogError("[Files] CreateDirectories: empty path");
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code probe;
    // Success is judged by what is there now, so a folder another thread made in the meantime
    // counts. The separate `probe` keeps the first error for the log.
    if (fs::is_directory(path, probe)) return true;
    LogFailure("cannot create folder", path, ec ? ec.message() : "a file is in the way");
    return false;
}

std::vector<std::string> Files::List(const std::string& dir, ListMode mode, bool recursive) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return names;
    if (!fs::is_directory(dir, ec)) {
        LogFailure("cannot list", dir, "not a folder");
        return names;
    }
    auto keep = [mode](const fs::directory_entry& entry) {
        std::error_code e;
        bool isDir = entry.is_directory(e);
        // For FilesOnly the bracket is false, so whatever is not a folder is kept; for
        // DirectoriesOnly it is true and only folders are. is_directory follows links, so a link
        // to a folder counts as a folder.
        return mode == ListMode::All || (mode == ListMode::DirectoriesOnly) == isDir;
    };
    auto add = [&](const fs::directory_entry& entry) {
        if (!keep(entry)) return;
        // For `dir` "data", the entry "data/a/b.txt" is listed as "a/b.txt" in a recursive
        // listing.
        names.push_back(recursive ? entry.path().lexically_relative(dir).generic_string()
                                  : entry.path().filename().string());
    };
    if (recursive) {
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        // increment(ec) reports an error instead of throwing, as ++ would. The error ends the
        // walk, and the names found so far are still returned.
        for (; !ec && it != end; it.increment(ec)) add(*it);
    } else {
        fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) add(*it);
    }
    if (ec) LogFailure("cannot list", dir, ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// A name ending in `marker` and six letters or digits, as mkostemp fills them.
bool EndsInMarkerAndSix(std::string_view fileName, std::string_view marker) {
    // At least one character must precede the marker. "a.txt.~qvtmp-Ab12Cd" has 19 characters, so
    // the marker of 8 is looked for at 19 - 6 - 8 = 5.
    if (fileName.size() <= marker.size() + 6) return false;
    const size_t at = fileName.size() - 6 - marker.size();
    if (fileName.substr(at, marker.size()) != marker) return false;
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127;
    // hence the cast.
    return std::all_of(fileName.end() - 6, fileName.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Last change of a regular file (links not followed); false when it is no regular file.
bool RegularFileChangedAt(const fs::path& path, struct timespec& when) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    when = st.st_mtim;
    return true;
}

}  // namespace

bool Files::IsAtomicTemporaryName(std::string_view fileName) {
    return EndsInMarkerAndSix(fileName, kAtomicTemporaryMark);
}

bool Files::IsLegacyTemporaryName(std::string_view fileName) { return EndsInMarkerAndSix(fileName, ".tmp-"); }

bool Files::HasAtomicTemporaryMark(std::string_view name) {
    // Wider than IsAtomicTemporaryName: "x.~qvtmp-notes" is caught here, though its ending is too
    // short for a temporary.
    return name.find(kAtomicTemporaryMark) != std::string_view::npos;
}

size_t Files::RemoveStaleTemporaries(const std::vector<TemporarySweep>& folders, std::chrono::seconds minAge) {
    size_t removed = 0;
    // Read once for the whole sweep, from the wall clock, since file times are compared with it.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const TemporarySweep& sweep : folders) {
        std::error_code ec;
        if (!fs::is_directory(sweep.folder, ec)) continue;
        if (!DataFolderLock::Covers(sweep.folder)) {
            // Without the lock another client may be writing there right now.
            Debug::LogWarning("[Files] '" + sweep.folder +
                              "' is not in a data folder this client holds: its "
                              "temporaries are not swept");
            continue;
        }
        auto stale = [&](const fs::path& path) {
            const std::string name = path.filename().string();
            // The name is tested first, so only files with a matching name cost an lstat.
            if (!IsAtomicTemporaryName(name) && !(sweep.legacyNames && IsLegacyTemporaryName(name))) return false;
            struct timespec changed {};
            if (!RegularFileChangedAt(path, changed)) return false;
            // Whole seconds are compared: with a minimum of 300, a difference of 299 stays and 300
            // goes. A file dated in the future gives a negative age and stays as well.
            return now.tv_sec - changed.tv_sec >= minAge.count();
        };
        // Paths are gathered first and deleted after the walk, because it is unspecified whether
        // an iterator notices entries removed under it.
        std::vector<fs::path> found;
        if (sweep.recursive) {
            fs::recursive_directory_iterator it(sweep.folder, fs::directory_options::skip_permission_denied, ec), end;
            for (; !ec && it != end; it.increment(ec))
                if (stale(it->path())) found.push_back(it->path());
        } else {
            fs::directory_iterator it(sweep.folder, fs::directory_options::skip_permission_denied, ec), end;
            for (; !ec && it != end; it.increment(ec))
                if (stale(it->path())) found.push_back(it->path());
        }
        if (ec) LogFailure("cannot list", sweep.folder, ec.message());
        size_t here = 0;
        for (const fs::path& path : found) {
            std::error_code e;
            // False without an error means the file was already gone; it is neither counted nor
            // logged.
            if (fs::remove(path, e))
                ++here;
            else if (e)
                LogFailure("cannot delete", path.string(), e.message());
        }
        if (here > 0)
            Debug::LogWarning("[Files] removed " + std::to_string(here) + " temporary files left in '" + sweep.folder +
                              "'");
        removed += here;
    }
    return removed;
}

bool Files::Delete(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The return value is ignored because it is also false for a path that was already missing;
    // only `ec` tells a failure.
    fs::remove(path, ec);
    if (ec) {
        LogFailure("cannot delete", path, ec.message());
        return false;
    }
    return true;
}

bool Files::DeleteDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // Links inside the folder are removed themselves; what they point to is left alone.
    fs::remove_all(path, ec);
    if (ec) {
        LogFailure("cannot delete folder", path, ec.message());
        return false;
    }
    return true;
}

bool Files::Rename(const std::string& from, const std::string& to) {
    if (beforeRenameForTesting && !beforeRenameForTesting(from)) {
        Debug::LogWarning("[Files] simulated crash before renaming '" + from + "'");
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        LogFailure("cannot rename '" + from + "' to", to, ErrnoText(errno));
        return false;
    }
    return true;
}

bool Files::SyncFile(const std::string& path) {
    // Read-only is enough, as fsync flushes the file's data whichever descriptor wrote it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        LogFailure("cannot flush", path, ErrnoText(errno));
        return false;
    }
    return true;
}

bool Files::SyncDirectory(const std::string& path) {
    FileDescriptor dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        LogFailure("cannot sync folder", path, ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace engine
