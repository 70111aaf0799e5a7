/*
 * Records engine log lines by registering a handler for the object's lifetime. The handler and the
 * queries share one list, and each access holds the mutex.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace qvtest {

LogCapture::LogCapture() {
    // The handler keeps a pointer to this object, so it has to be removed before the members go
    // away.
    id_ = engine::Debug::AddHandler([this](engine::LogType type, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(type, line);
    });
}

LogCapture::~LogCapture() { engine::Debug::RemoveHandler(id_); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [t, l] : lines_) out.push_back(l);
    return out;
}

std::vector<std::string> LogCapture::Lines(engine::LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [t, l] : lines_) {
        if (t == type) out.push_back(l);
    }
    return out;
}

// Takes no lock itself: Count locks the mutex, which is not recursive.
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one.
size_t LogCapture::Count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](auto& p) { return p.second.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace qvtest
