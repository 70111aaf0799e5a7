/*
 * Runs completion callbacks once each, when the operation completes or on adding.
 */
#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::AddCompleted(Callback callback) {
    if (!callback) return;
    if (done_) {
        callback(*this);
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    // Set before the callbacks run, so a nested Complete returns and a callback added meanwhile
    // runs at once.
    done_ = true;
    progress_ = 1;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks) cb(*this);
}

}  // namespace engine
