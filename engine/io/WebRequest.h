// HTTP(S), FTP and file:// requests over libcurl's multi interface, driven by PollAll once per
// frame: GET/HEAD/POST to memory or to a file, with progress, time-outs and response codes.
// Main thread only: every function and field, completion callbacks included, belongs to the
// thread that calls PollAll. libcurl's own resolver threads never touch these objects.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest;

enum class WebRequestResult {
    InProgress,  // not sent yet, or not finished
    Success,
    ConnectionError,      // no answer: refused, unresolved, timed out, TLS failure, aborted
    ProtocolError,        // the server answered with an HTTP status >= 400
    DataProcessingError,  // the answer could not be stored (download file write or rename)
};

const char* WebRequestResultName(WebRequestResult result);

// What SendWebRequest returns; it keeps its request alive.
class WebRequestAsyncOperation : public AsyncOperation {
public:
    std::shared_ptr<WebRequest> webRequest;
};

// Case-insensitive ordering for header names.
struct HeaderNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Head(const std::string& url);
    // Fields sent as application/x-www-form-urlencoded, in order.
    static std::shared_ptr<WebRequest> Post(const std::string& url, const FormFields& form);
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // Settings, read when the request is sent.
    int timeout = 0;         // whole-transfer limit in seconds; 0 = none
    int redirectLimit = 32;  // redirects followed (http and https targets only)
    // A body declared (Content-Length) or growing beyond this many bytes ends the transfer as
    // DataProcessingError, a declared one before any body byte is kept; 0 = none.
    std::uint64_t maxBodyBytes = 0;
    void SetRequestHeader(const std::string& name, const std::string& value);
    std::string GetRequestHeader(const std::string& name) const;
    // Streams the body to `path` instead of memory: written to "<path>.download" (parent folders
    // are created), flushed and renamed over `path` on Success, removed on any other result,
    // so a failed download leaves a file already at `path` untouched.
    void SetDownloadFile(const std::string& path);
    // With false the download file takes its name unflushed: for an owner that flushes it itself
    // off the main thread (after reading it back for a check), so that PollAll, which drives
    // every transfer, never waits for the disk. A crash may then leave the name with fewer bytes.
    bool flushDownloadFile = true;
    const std::string& downloadFile() const { return downloadFile_; }
    // Sees each piece of the body once it is stored (in memory or in the download file), in
    // order, inside PollAll: a digest taken while the bytes arrive needs no second read. An
    // exception it throws ends the transfer as DataProcessingError.
    std::function<void(std::span<const std::uint8_t>)> onBodyBytes;

    // Starts the transfer. The result arrives in a later PollAll, never inside this call, so
    // callbacks added to the returned operation right away always run. A second call logs and
    // returns the first operation.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    // Stops the transfer now; the request finishes as ConnectionError "Request aborted" in
    // the next PollAll. No effect on a finished request.
    void Abort();

    // Results. All of these change only inside PollAll.
    bool isDone() const { return done_; }
    WebRequestResult result() const { return result_; }
    long responseCode() const { return responseCode_; }  // 0 for file:// and before an answer
    const std::string& error() const { return error_; }  // empty on Success
    std::uint64_t downloadedBytes() const { return downloadedBytes_; }
    // Fraction of the body received: 0 until the size is known (it stays 0 for answers
    // without a Content-Length, while downloadedBytes still counts), 1 on Success; a failed
    // request keeps the last fraction. The operation's progress follows it.
    float downloadProgress() const { return downloadProgress_; }
    // Fraction of the request body sent: 0 before sending, 1 on Success; requests without a
    // body read 1 from the first PollAll after sending.
    float uploadProgress() const { return uploadProgress_; }
    // Headers of the final answer (after redirects); repeated names joined with ", ".
    std::string GetResponseHeader(const std::string& name) const;
    const HeaderMap& GetResponseHeaders() const { return responseHeaders_; }
    // The body kept in memory (empty when it went to a download file).
    const std::vector<std::uint8_t>& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    // Hands the body kept in memory over without a copy; data() is empty afterwards.
    std::vector<std::uint8_t> TakeData() { return std::move(body_); }

    // Advances every transfer and finishes the ones that are over, running their completion
    // callbacks. The runtime calls it once per frame; callbacks may send new requests.
    static void PollAll();
    // Stops every unfinished request and finishes it at once as ConnectionError (shutdown).
    static void AbortAll();
    // Requests sent and not finished yet.
    static int InFlightCount();

private:
    struct Transfer;
    friend struct WebRequestRegistry;

    WebRequest(std::string url, std::string method);

    std::string url_;
    std::string method_;
    std::string requestBody_;
    bool hasBody_ = false;
    HeaderMap requestHeaders_;
    std::string downloadFile_;

    bool sent_ = false;
    bool done_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::uint64_t downloadedBytes_ = 0;
    float downloadProgress_ = 0;
    float uploadProgress_ = 0;
    HeaderMap responseHeaders_;
    std::vector<std::uint8_t> body_;

    std::unique_ptr<Transfer> transfer_;  // libcurl state while in flight
    std::weak_ptr<WebRequestAsyncOperation> operation_;
};

}  // namespace engine
