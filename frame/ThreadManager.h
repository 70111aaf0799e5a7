// The worker-thread manager (registered as "ThreadManager"): one background thread takes the
// queued events ("UpdateExtract", "UpdateDownload") every 1 ms. Its reports are queued under a
// lock and delivered on the main thread in the next frame, first to the script callback given
// with the last event, then to the facade as a message. AddEvent may be called from any
// thread; everything else is main-thread only.
#pragma once

#include <any>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/Base.h"
#include "frame/Message.h"

namespace engine {
class WebRequest;
}

namespace qv {

struct ThreadEvent {
    std::string Key;
    std::vector<std::any> evParams;
};

class ThreadManager : public Manager {
public:
    using EventCallback = std::function<void(const NotiData&)>;

    ThreadManager();
    ~ThreadManager() override;
    std::string TypeName() const override { return "ThreadManager"; }

    // Queues the event and makes `callback` the one that receives the reports.
    static void AddEvent(ThreadEvent event, EventCallback callback);

    // Events not yet taken by a worker, and reports waiting for the main thread (tests and
    // diagnostics).
    static size_t PendingEvents();
    size_t PendingReports() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Download;
    struct MainThreadItem {
        NotiData report{"", {}};
        bool startDownload = false;
        std::string url;
        std::string path;
    };

    void WorkerLoop();
    void OnExtractEvent(const ThreadEvent& event);
    void OnDownloadEvent(const ThreadEvent& event);
    void Post(MainThreadItem item);
    void StartDownload(const std::string& url, const std::string& path);
    void PollDownloads();
    void ReportEvent(const NotiData& data);
    void StopWorker();

    std::thread worker;
    std::atomic<bool> stopping{false};
    mutable std::mutex reportLock;
    std::deque<MainThreadItem> reports;
    std::vector<std::unique_ptr<Download>> downloads;
};

}  // namespace qv
