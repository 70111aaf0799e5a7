// A local HTTP file server for the launcher's tests and the demo, with per-path fault
// injection (status codes, resets, stalls, drips, gated bodies, corrupted, truncated or replaced
// bodies), hit counts, an ordered request log and a text substitution for served ".json" files.
// Binds 127.0.0.1; serves GET and HEAD with Content-Length, and scripted POST answers. Every
// method may be called from any thread; Stop ends stalled, dripping and gated answers at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace qvserver {

struct FileFault {
    enum class Kind {
        Status,    // answer `status` with a short body
        Reset,     // headers promising the whole body, then the connection closes after `bytes` bytes
        Stall,     // headers, then nothing until ReleaseStalls or Stop
        Drip,      // `bytes` bytes every `periodMs` milliseconds
        Gate,      // body bytes only as the test releases them (ReleaseGate)
        Corrupt,   // the whole body with one byte flipped (size unchanged)
        Truncate,  // a clean answer of the first `bytes` bytes with that Content-Length
        Override,  // serve `body` instead of the file (also for a path with no file)
    };
    Kind kind = Kind::Status;
    int status = 500;
    size_t bytes = 0;
    int periodMs = 0;
    std::string body;
    // Stream without Content-Length (Drip, Gate, Stall, Override only).
    bool noLength = false;

    static FileFault WithStatus(int status) { return Make(Kind::Status, status); }
    static FileFault ResetAfter(size_t bytes) { return Make(Kind::Reset, 200, bytes); }
    static FileFault Stalled() { return Make(Kind::Stall); }
    static FileFault Dripping(size_t bytes, int periodMs) { return Make(Kind::Drip, 200, bytes, periodMs); }
    static FileFault Gated() { return Make(Kind::Gate); }
    static FileFault Corrupted() { return Make(Kind::Corrupt); }
    static FileFault TruncatedTo(size_t bytes) { return Make(Kind::Truncate, 200, bytes); }
    static FileFault Overridden(std::string body) {
        FileFault f = Make(Kind::Override);
        f.body = std::move(body);
        return f;
    }

private:
    static FileFault Make(Kind kind, int status = 200, size_t bytes = 0, int periodMs = 0) {
        FileFault f;
        f.kind = kind;
        f.status = status;
        f.bytes = bytes;
        f.periodMs = periodMs;
        return f;
    }
};

class FileServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string query;  // the text after "?", logged only
    };

    explicit FileServer(std::string root);
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // Binds (port 0: an ephemeral one) and serves on a thread of its own. False when it cannot bind.
    bool Start(int port = 0);
    void Stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;

    // A fault for the path (exact, or every path beginning with it when `prefix`) for the next
    // `count` requests, or for all when count < 0. A later fault for the same key replaces it.
    void SetFault(const std::string& path, FileFault fault, int count = -1, bool prefix = false);
    void ClearFault(const std::string& path);
    void ClearFaults();
    // Lets `bytes` more body bytes through gated answers of the key (as given to SetFault).
    void ReleaseGate(const std::string& key, size_t bytes);
    // Stalled answers go on with their whole body.
    void ReleaseStalls();

    // Replaces every occurrence of `from` by `to` in served ".json" files.
    void AddJsonSubstitution(std::string from, std::string to);

    // POST to the path answers `status` with `body`; other POSTs get 404. The form bodies of the
    // scripted paths are kept in arrival order (cleared by ClearLog).
    void SetPostReply(const std::string& path, int status, std::string body);
    std::vector<std::string> PostForms(const std::string& path) const;

    int Hits(const std::string& path, const std::string& method = "GET") const;
    std::vector<Request> RequestLog() const;
    void ClearLog();

private:
    struct ActiveFault {
        FileFault fault;
        int remaining;
        bool prefix;
        std::string key;
    };
    struct Gate {
        size_t credit = 0;
    };

    void Handle(const std::string& method, const std::string& path, const std::string& target, void* res);
    bool TakeFault(const std::string& path, FileFault& fault, std::string& key);
    bool ReadFile(const std::string& path, std::string& body) const;

    std::string root_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    uint64_t stallGeneration_ = 0;
    std::map<std::string, ActiveFault> faults_;
    std::map<std::string, Gate> gates_;
    std::vector<std::pair<std::string, std::string>> substitutions_;
    std::map<std::pair<std::string, std::string>, int> hits_;
    std::vector<Request> log_;
    std::map<std::string, std::pair<int, std::string>> postReplies_;
    std::map<std::string, std::vector<std::string>> postForms_;
};

}  // namespace qvserver
