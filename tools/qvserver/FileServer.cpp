/*
 * Serves one folder over HTTP from a background thread and distorts chosen answers on demand. A
 * GET or HEAD goes to Handle, which logs it and takes a matching fault under the mutex, then
 * builds the body from the disk or the fault and sends it whole or through a provider that can
 * wait. Waiting providers sleep on one condition variable, which ReleaseGate, ReleaseStalls and
 * Stop signal after changing the shared state under that same mutex. POSTs are answered from
 * scripted replies and meet no faults.
 */
#include "tools/qvserver/FileServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvserver {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A request path that stays inside the served folder: absolute, no "..", no backslash.
bool IsContainedPath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Whole segments are compared, so "/a..b" passes while "/a/../b" is refused.
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

FileServer::FileServer(std::string root) : root_(std::move(root)), server_(std::make_unique<httplib::Server>()) {
    // Ten parallel downloads plus stalled ones must not starve each other.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: a stopping server need not wait for idle kept-alive ones.
    server_->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Handle(req.method, req.path, req.target, &res);
    };
    // HEAD requests are served by the GET route; httplib leaves the body out.
    server_->Get(".*", handler);
    // Scripted POST answers (SetPostReply); the form body is recorded per path.
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        log_.push_back({"POST", req.path, ""});
        ++hits_[{req.path, "POST"}];
        auto it = postReplies_.find(req.path);
        if (it == postReplies_.end()) {
            res.status = 404;
            return;
        }
        postForms_[req.path].push_back(req.body);
        res.status = it->second.first;
        res.set_content(it->second.second, "application/json");
    });
}

void FileServer::SetPostReply(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    postReplies_[path] = {status, std::move(body)};
}

std::vector<std::string> FileServer::PostForms(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = postForms_.find(path);
    return it == postForms_.end() ? std::vector<std::string>{} : it->second;
}

// Joins the thread first: the route handlers use this object, and destroying a joinable
// std::thread would terminate the process.
FileServer::~FileServer() { Stop(); }

bool FileServer::Start(int port) {
    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    // A failed bind leaves port_ at -1, and no thread is started.
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Polls about once a millisecond, at most 5000 times, until the new thread is accepting.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

// The order matters: a worker blocked in a provider has to be woken by stopping_ before the join,
// since the listening thread waits for its workers. stopping_ is not set back, so a stop is final
// for this object. A second call is harmless because of the joinable test.
void FileServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string FileServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void FileServer::SetFault(const std::string& path, FileFault fault, int count, bool prefix) {
    std::lock_guard lock(mutex_);
    // The key is stored inside the entry too, so that TakeFault can report which key matched.
    // Replacing an entry restarts its count but leaves any gate credit in place.
    faults_[path] = ActiveFault{std::move(fault), count, prefix, path};
}

void FileServer::ClearFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    faults_.erase(path);
    // Drops unused credit, so a later gate on this key starts from zero. An answer already waiting
    // holds its own copy of the fault and keeps waiting for new credit or Stop.
    gates_.erase(path);
}

void FileServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    gates_.clear();
}

void FileServer::ReleaseGate(const std::string& key, size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // Credit adds up and may be given before the request arrives: 4 and then 6 let 10 bytes
        // through. Answers under one key draw on the same credit.
        gates_[key].credit += bytes;
    }
    wake_.notify_all();
}

void FileServer::ReleaseStalls() {
    {
        std::lock_guard lock(mutex_);
        ++stallGeneration_;
    }
    wake_.notify_all();
}

void FileServer::AddJsonSubstitution(std::string from, std::string to) {
    std::lock_guard lock(mutex_);
    // An empty `from` would match at every position and keep the replacement loop in Handle from
    // ending.
    if (!from.empty()) substitutions_.emplace_back(std::move(from), std::move(to));
}

int FileServer::Hits(const std::string& path, const std::string& method) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find({method, path});
    return it == hits_.end() ? 0 : it->second;
}

std::vector<FileServer::Request> FileServer::RequestLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void FileServer::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    hits_.clear();
    postForms_.clear();
}

// The exact key first, then the longest prefix key. Counts one use of a limited fault.
bool FileServer::TakeFault(const std::string& path, FileFault& fault, std::string& key) {
    // Needs mutex_ held by the caller, as Handle does.
    auto found = faults_.find(path);
    if (found == faults_.end()) {
        size_t best = 0;
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            // For "/a/b/c", the prefix "/a/b/" beats "/a/". The >= lets an empty prefix key match
            // while best is still 0.
            if (it->second.prefix && path.compare(0, it->first.size(), it->first) == 0 && it->first.size() >= best) {
                best = it->first.size();
                found = it;
            }
        }
    }
    if (found == faults_.end()) return false;
    fault = found->second.fault;
    // The fault's key, not the request path: with the prefix key "/b/", a request for "/b/x" waits
    // on the gate "/b/".
    key = found->second.key;
    // The fault is copied out above because erase destroys the entry. With a count of 2, the first
    // use leaves 1 and the second removes it; a negative count is never used up.
    if (found->second.remaining > 0 && --found->second.remaining == 0) faults_.erase(found);
    return true;
}

bool FileServer::ReadFile(const std::string& path, std::string& body) const {
    if (!IsContainedPath(path)) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(root_, ec);
    if (ec) return false;
    // The leading slash is cut off because joining an absolute path would replace root altogether.
    const fs::path file = fs::weakly_canonical(root / path.substr(1), ec);
    if (ec || !fs::is_regular_file(file, ec)) return false;
    // Symbolic links must not lead out of the folder either.
    const std::string rootText = root.string() + "/";
    // The slash ending rootText keeps a sibling such as "/srv/data2" from passing as part of
    // "/srv/data".
    if (file.string().compare(0, rootText.size(), rootText) != 0) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    body = buffer.str();
    return true;
}

void FileServer::Handle(const std::string& method, const std::string& path, const std::string& target, void* out) {
    // The header only forward-declares httplib::Server, hence the void pointer; it must point to
    // an httplib::Response.
    auto& res = *static_cast<httplib::Response*>(out);
    FileFault fault;
    std::string key;
    bool faulty = false;
    std::vector<std::pair<std::string, std::string>> substitutions;
    // Read with the hit, so a release that follows the hit always reaches this answer.
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = stallGeneration_;
        const size_t q = target.find('?');
        log_.push_back({method, path, q == std::string::npos ? std::string() : target.substr(q + 1)});
        ++hits_[{method, path}];
        faulty = TakeFault(path, fault, key);
        substitutions = substitutions_;
    }
    // Answered before the disk is read, so it also works for a path with no file.
    if (faulty && fault.kind == FileFault::Kind::Status) {
        res.status = fault.status;
        res.set_content("fault " + std::to_string(fault.status), "text/plain");
        return;
    }
    // Shared because the streaming providers run after Handle has returned.
    auto body = std::make_shared<std::string>();
    if (faulty && fault.kind == FileFault::Kind::Override) {
        *body = fault.body;
    } else if (!ReadFile(path, *body)) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    } else if (EndsWith(path, ".json")) {
        for (const auto& [from, to] : substitutions) {
            // The search resumes after the inserted text, so replacing "x" by "xx" ends. Pairs
            // apply in the order added, later ones seeing the results of earlier ones.
            for (size_t at = body->find(from); at != std::string::npos; at = body->find(from, at + to.size()))
                body->replace(at, from.size(), to);
        }
    }
    const std::string type = "application/octet-stream";
    if (!faulty || (fault.kind == FileFault::Kind::Override && !fault.noLength)) {
        res.set_content(*body, type);
        return;
    }
    switch (fault.kind) {
        case FileFault::Kind::Corrupt:
            if (!body->empty()) (*body)[body->size() / 2] ^= 0x5A;
            res.set_content(*body, type);
            return;
        case FileFault::Kind::Truncate:
            // The min keeps resize from padding a short file with zeros: 5 bytes cut to 8 stay 5.
            body->resize(std::min(body->size(), fault.bytes));
            res.set_content(*body, type);
            return;
        default:
            break;
    }

    // The streamed kinds: `next(offset)` blocks as the fault asks and answers how many bytes may
    // go out from `offset`, 0 to close the connection.
    bool released = false;
    auto next = [this, fault, key, body, generation, released](size_t offset) mutable -> size_t {
        const size_t remaining = body->size() - offset;
        // Held only while deciding; the write to the socket comes after next returns, so a slow
        // client does not block other requests.
        std::unique_lock lock(mutex_);
        switch (fault.kind) {
            case FileFault::Kind::Reset:
                // With `bytes` 10 and a 25-byte body, offset 0 yields 10 and offset 10 yields 0,
                // which closes the connection.
                return offset >= fault.bytes ? 0 : std::min(remaining, fault.bytes - offset);
            case FileFault::Kind::Stall:
                if (!released) {
                    wake_.wait(lock, [&] { return stopping_ || stallGeneration_ != generation; });
                    released = true;
                }
                return stopping_ ? 0 : remaining;
            case FileFault::Kind::Drip:
                // True only when stopping; a timeout is the normal case and lets the next piece
                // out. 1000 bytes at 300 per 50 ms go as 300, 300, 300 and 100, after about 200
                // ms.
                if (wake_.wait_for(lock, std::chrono::milliseconds(fault.periodMs), [&] { return stopping_; }))
                    return 0;
                // At least 1, since 0 would close the connection.
                return std::min(remaining, std::max<size_t>(fault.bytes, 1));
            case FileFault::Kind::Gate: {
                wake_.wait(lock, [&] { return stopping_ || gates_[key].credit > 0; });
                if (stopping_) return 0;
                // With 3 bytes remaining and a credit of 5, 3 go out and 2 stay for later answers.
                const size_t n = std::min(remaining, gates_[key].credit);
                gates_[key].credit -= n;
                return n;
            }
            default:
                // Reached by an Override without a length, which goes out in one piece.
                return stopping_ ? 0 : remaining;
        }
    };
    if (fault.noLength) {
        res.set_content_provider(type, [body, next](size_t offset, httplib::DataSink& sink) mutable {
            // With no length announced, httplib goes on asking until done() is called, so the end
            // has to be detected here, before next can block.
            if (offset >= body->size()) {
                sink.done();
                return true;
            }
            const size_t n = next(offset);
            return n > 0 && sink.write(body->data() + offset, n);
        });
    } else {
        res.set_content_provider(body->size(), type,
                                 [body, next](size_t offset, size_t, httplib::DataSink& sink) mutable {
                                     // Returning false on 0 makes httplib drop the connection,
                                     // leaving the client short of the announced length.
                                     const size_t n = next(offset);
                                     return n > 0 && sink.write(body->data() + offset, n);
                                 });
    }
}

}  // namespace qvserver
