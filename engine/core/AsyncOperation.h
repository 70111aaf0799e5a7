// An operation that completes on a later frame (scene load, bundle load, web request).
// Progress runs from 0 to 1; completion callbacks run on the main thread when the operation
// completes, or at once when added to one already done. Main thread only.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    using Callback = std::function<void(AsyncOperation&)>;
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    int priority = 0;
    // A scene load stops at 0.9 until this is true.
    bool allowSceneActivation = true;

    void AddCompleted(Callback callback);

    // For the producer.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<Callback> completed_;
};

}  // namespace engine
