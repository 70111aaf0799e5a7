// Collects the engine log while alive, for tests that check what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace qvtest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(engine::LogType type) const;
    // True when some line contains the text.
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear();

private:
    int id_;
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogType, std::string>> lines_;
};

}  // namespace qvtest
