// An exclusive hold on a data folder for as long as the object lives: while one client holds
// its folder, a second one (in another process or in this one) is refused. The lock is the
// operating system's, on a file inside the folder, so it goes with the process however the
// process ends: a killed client never leaves a stale lock behind. Main thread: Acquire and the
// destructor; Covers may be called from any thread.
#pragma once

#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
public:
    // The file inside the data folder that carries the lock (and the holder's process id).
    static constexpr const char* kFileName = ".qvclient.lock";

    // Takes the folder, creating it when missing. Empty when another holder has it (logged
    // with "[DataFolderLock]" and the holder's process id when known) or when the lock file
    // cannot be opened.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The held folder, as the system resolves it.
    const std::string& folder() const { return folder_; }
    // True when a lock of this process holds `path` or a folder above it.
    static bool Covers(const std::string& path);

private:
    DataFolderLock(int fd, std::string folder);
    int fd_;
    std::string folder_;
};

}  // namespace engine
