/*
 * Pairs an operating-system lock on a file with a mutex-guarded, process-wide list of held
 * folders. Acquire creates the folder, locks its file, notes the process id and lists the resolved
 * path; the destructor takes the path off the list before it closes the descriptor. Covers reads
 * only that list and never tests the lock itself. Acquire and Covers both pass paths through
 * Resolved, so different spellings of one folder compare equal.
 */
#include "engine/io/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& Held() {
    static std::vector<std::string> folders;
    return folders;
}

std::string Resolved(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
    // written, so a file not yet created can be asked about too.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec).lexically_normal();
    if (ec) return {};
    // "a/b/" names the folder "a/b".
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p.string();
}

// The process id the holder wrote into the lock file; empty when it cannot be read.
std::string HolderOf(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string id(text, static_cast<size_t>(n));
    // Drops the newline and anything else that is no digit: "4711\n" gives "4711".
    id.erase(std::remove_if(id.begin(), id.end(), [](char c) { return c < '0' || c > '9'; }), id.end());
    return id;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder) {
    if (folder.empty() || !Files::CreateDirectories(folder)) {
        Debug::LogError("[DataFolderLock] no data folder '" + folder + "' to lock");
        return nullptr;
    }
    const std::string resolved = Resolved(folder);
    const std::string path = (fs::path(resolved) / kFileName).string();
    // The file is opened before the lock is won, so it is not truncated here: that would wipe the
    // id of the current holder. O_CLOEXEC keeps a program started from this process from
    // inheriting the descriptor, and with it the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug::LogError("[DataFolderLock] cannot open '" + path + "': " + std::strerror(errno));
        return nullptr;
    }
    // flock holds per open file, so a second Acquire in this very process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because reading the holder and closing the file can change errno.
        const int err = errno;
        const std::string holder = HolderOf(fd);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            Debug::LogError("[DataFolderLock] another client uses the data folder '" + folder + "'" +
                            (holder.empty() ? std::string() : " (process " + holder + ")"));
        } else {
            Debug::LogError("[DataFolderLock] cannot lock '" + path + "': " + std::strerror(err));
        }
        return nullptr;
    }
    const std::string id = std::to_string(::getpid()) + "\n";
    // Without the truncation a shorter id would leave the tail of a longer one: "123\n" over
    // "98765\n" reads back as 1235. A failure only costs the note, since the lock is already held.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size()))
        Debug::LogWarning("[DataFolderLock] cannot note this process in '" + path + "'");
    std::lock_guard lock(HeldMutex());
    Held().push_back(resolved);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd, resolved));
}

DataFolderLock::DataFolderLock(int fd, std::string folder) : fd_(fd), folder_(std::move(folder)) {}

DataFolderLock::~DataFolderLock() {
    {
        std::lock_guard lock(HeldMutex());
        auto& held = Held();
        auto it = std::find(held.begin(), held.end(), folder_);
        if (it != held.end()) held.erase(it);
    }
    // Closing the only descriptor of the lock file releases the lock; the file stays, so a
    // waiting client never locks a file that is being removed.
    ::close(fd_);
}

bool DataFolderLock::Covers(const std::string& path) {
    const std::string resolved = Resolved(path);
    if (resolved.empty()) return false;
    std::lock_guard lock(HeldMutex());
    for (const std::string& folder : Held()) {
        // With "/data/a" held, "/data/a/b" gives "b" and "/data/a" gives ".", both covered;
        // "/data/ab" gives "../ab" and is not, though a plain prefix test would accept it.
        const fs::path rel = fs::path(resolved).lexically_relative(folder);
        if (!rel.empty() && *rel.begin() != "..") return true;
    }
    return false;
}

}  // namespace engine
