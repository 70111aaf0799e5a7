/*
 * Carries events from any thread through a background worker to the main thread. AddEvent fills
 * one shared queue, WorkerLoop takes events from it and Posts an item to reports, and Update
 * empties reports by starting a download or delivering a report. PollDownloads feeds progress and
 * completion into that same reports queue. The worker calls Post, which takes reportLock, while it
 * still holds eventLock, so no code may take eventLock while holding reportLock.
 */
#include "frame/ThreadManager.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/Runtime.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"

namespace qv {
namespace {

// Class-wide, as every worker shares the one event queue.
struct EventQueue {
    std::mutex eventLock;
    std::deque<ThreadEvent> pendingEvents;
    ThreadManager::EventCallback eventCallback;
};

// The local static is initialised once, even when several threads arrive together, so the reset
// handler is added once. The queue is never deleted here, which keeps it usable for a worker still
// running during static destruction. A reset empties the queue in place instead of replacing it,
// so references held by workers stay valid.
EventQueue& Events() {
    static auto* queue = [] {
        engine::Runtime::AddResetHandler([] {
            std::lock_guard<std::mutex> lock(Events().eventLock);
            Events().pendingEvents.clear();
            Events().eventCallback = nullptr;
        });
        return new EventQueue();
    }();
    return *queue;
}

// A missing parameter reads as empty text instead of being an error here; StartDownload later
// refuses an empty url or path and logs it.
std::string ParamText(const std::vector<std::any>& params, size_t index) {
    return index < params.size() ? BodyToString(params[index]) : std::string();
}

bool IsHttpUrl(const std::string& url) {
    auto starts = [&](const char* prefix) {
        std::string p = prefix;
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// Scripts name the target: it must stay inside the writable data folder.
bool IsUnderDataFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are made absolute and have links and ".." resolved before they are compared.
    // weakly_canonical accepts a path whose last parts do not exist yet, as is normal for a file
    // still to be downloaded.
    fs::path root = fs::weakly_canonical(fs::absolute(engine::Application::persistentDataPath()), ec);
    if (ec) return false;
    fs::path target = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec) return false;
    auto r = root.begin();
    auto t = target.begin();
    // Compares whole path elements, not characters: with the root /data/app, the target
    // /data/app2/f fails at "app2", although its text begins with the root's. The target
    // /data/app/../x has become /data/x and fails as well.
    for (; r != root.end(); ++r, ++t) {
        if (t == target.end() || *r != *t) return false;
    }
    // Something must be left after the root's elements, so the data folder itself is refused as a
    // target.
    return t != target.end();
}

// Gives the average since the start of the download, not the current rate: 204800 bytes after 4
// seconds are 200 / 4, "50.00 kb/s". Zero elapsed time gives 0.00 instead of a division by zero.
std::string SpeedText(uint64_t bytes, double seconds) {
    double speed = seconds > 0 ? static_cast<double>(bytes) / 1024.0 / seconds : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f kb/s", speed);
    return buf;
}

}  // namespace

struct ThreadManager::Download {
    std::shared_ptr<engine::WebRequest> request;
    std::string path;
    double startTime = 0;
    // The byte count last published; PollDownloads compares against it so that a stalled download
    // queues no repeated progress.
    uint64_t reportedBytes = 0;
};

ThreadManager::ThreadManager() = default;
ThreadManager::~ThreadManager() { StopWorker(); }

void ThreadManager::AddEvent(ThreadEvent event, EventCallback callback) {
    EventQueue& q = Events();
    std::lock_guard<std::mutex> lock(q.eventLock);
    // The callback is shared by all events, not stored with each: after AddEvent(A, f) and
    // AddEvent(B, g), reports of A not yet delivered go to g.
    q.eventCallback = std::move(callback);
    q.pendingEvents.push_back(std::move(event));
}

size_t ThreadManager::PendingEvents() {
    EventQueue& q = Events();
    std::lock_guard<std::mutex> lock(q.eventLock);
    return q.pendingEvents.size();
}

size_t ThreadManager::PendingReports() const {
    std::lock_guard<std::mutex> lock(reportLock);
    return reports.size();
}

// Needs a worker that is not running: assigning over a joinable std::thread ends the program. The
// flag is cleared before the thread starts, or the loop could exit at once.
void ThreadManager::Start() {
    stopping = false;
    Events();  // the queue exists before the worker touches it
    worker = std::thread([this] { WorkerLoop(); });
}

void ThreadManager::OnDestroy() { StopWorker(); }

// Waits for the event in hand to finish; events still queued stay in the shared queue. The
// joinable test makes a second call harmless, as when the destructor follows OnDestroy, and covers
// a manager that was never started.
void ThreadManager::StopWorker() {
    stopping = true;
    if (worker.joinable()) worker.join();
}

void ThreadManager::WorkerLoop() {
    EventQueue& q = Events();
    while (!stopping) {
        {
            // Held while the event is handled, so a handler must not call AddEvent or ReportEvent:
            // they lock the same non-recursive mutex. The scope ends before the sleep, which gives
            // callers of AddEvent their turn.
            std::lock_guard<std::mutex> lock(q.eventLock);
            if (!q.pendingEvents.empty()) {
                ThreadEvent event = std::move(q.pendingEvents.front());
                q.pendingEvents.pop_front();
                // An exception that left the thread function would terminate the process, so a
                // failed event is logged and the loop goes on. The event is already popped and is
                // not retried; one with any other key is dropped without a report.
                try {
                    if (event.Key == NotiConst::UPDATE_EXTRACT)
                        OnExtractEvent(event);
                    else if (event.Key == NotiConst::UPDATE_DOWNLOAD)
                        OnDownloadEvent(event);
                } catch (const std::exception& e) {
                    engine::Debug::LogError(std::string("[ThreadManager] ") + e.what());
                } catch (...) {
                    engine::Debug::LogError("[ThreadManager] unknown error while handling " + event.Key);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ThreadManager::OnExtractEvent(const ThreadEvent& event) {
    engine::Debug::LogWarning("Thread evParams: >>" + std::to_string(event.evParams.size()));
    MainThreadItem item;
    item.report = NotiData(NotiConst::UPDATE_DOWNLOAD, {});
    Post(std::move(item));
}

void ThreadManager::OnDownloadEvent(const ThreadEvent& event) {
    // Web requests belong to the main thread: hand the download over.
    MainThreadItem item;
    item.startDownload = true;
    item.url = ParamText(event.evParams, 0);
    item.path = ParamText(event.evParams, 1);
    Post(std::move(item));
}

void ThreadManager::Post(MainThreadItem item) {
    std::lock_guard<std::mutex> lock(reportLock);
    reports.push_back(std::move(item));
}

// Swapping the queue out keeps the lock short: no lock is held while callbacks run, and the worker
// can go on posting. Whatever is posted from here on, including by PollDownloads below, waits for
// the next call.
void ThreadManager::Update() {
    std::deque<MainThreadItem> due;
    {
        std::lock_guard<std::mutex> lock(reportLock);
        due.swap(reports);
    }
    for (MainThreadItem& item : due) {
        // Each item has its own try, because the rest of the batch lives only in this local queue
        // and would be lost if one failure left the loop.
        try {
            if (item.startDownload)
                StartDownload(item.url, item.path);
            else
                ReportEvent(item.report);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[ThreadManager] ") + e.what());
        } catch (...) {
            engine::Debug::LogError("[ThreadManager] unknown error while delivering " + item.report.evName);
        }
    }
    PollDownloads();
}

// Both checks come before a request is created. A refusal is only logged; no report reaches the
// callback or the facade.
void ThreadManager::StartDownload(const std::string& url, const std::string& path) {
    if (!IsHttpUrl(url)) {
        engine::Debug::LogError("[ThreadManager] refused download of '" + url + "': only http and https are allowed");
        return;
    }
    if (path.empty() || !IsUnderDataFolder(path)) {
        engine::Debug::LogError("[ThreadManager] refused download target '" + path + "': outside the data folder");
        return;
    }
    auto download = std::make_unique<Download>();
    download->request = engine::WebRequest::Get(url);
    download->request->SetDownloadFile(path);
    download->request->SendWebRequest();
    download->path = path;
    download->startTime = engine::Time::realtimeSinceStartupAsDouble();
    downloads.push_back(std::move(download));
}

void ThreadManager::PollDownloads() {
    double now = engine::Time::realtimeSinceStartupAsDouble();
    for (auto& d : downloads) {
        uint64_t bytes = d->request->downloadedBytes();
        // A download that has received nothing yet matches the initial 0 and stays silent. When
        // the last bytes and the completion are seen in one pass, the progress item is queued
        // first.
        if (bytes != d->reportedBytes) {
            d->reportedBytes = bytes;
            MainThreadItem item;
            item.report = NotiData(NotiConst::UPDATE_PROGRESS, SpeedText(bytes, now - d->startTime));
            Post(std::move(item));
        }
        if (!d->request->isDone()) continue;
        if (d->request->result() == engine::WebRequestResult::Success) {
            MainThreadItem item;
            item.report = NotiData(NotiConst::UPDATE_DOWNLOAD, d->path);
            Post(std::move(item));
        } else {
            engine::Debug::LogError("[ThreadManager] download of '" + d->request->url() +
                                    "' failed: " + d->request->error());
        }
    }
    // Erasing inside the loop would invalidate its iterators, so removal comes afterwards. Failed
    // requests are dropped here too.
    std::erase_if(downloads, [](const std::unique_ptr<Download>& d) { return d->request->isDone(); });
}

// The callback is copied under the lock and called after its release, so it may itself call
// AddEvent. An empty callback is skipped and the facade still gets the message; if the callback
// throws, the facade message is not sent and Update logs the error.
void ThreadManager::ReportEvent(const NotiData& data) {
    EventCallback callback;
    {
        std::lock_guard<std::mutex> lock(Events().eventLock);
        callback = Events().eventCallback;
    }
    if (callback) callback(data);
    AppFacade::Instance().SendMessageCommand(data.evName, data.evParam);
}

}  // namespace qv
