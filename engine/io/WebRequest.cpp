/*
 * Sends HTTP and similar requests through one libcurl multi handle that is driven by polling.
 * SendWebRequest configures an easy handle and puts an entry in the registry; PollAll advances the
 * transfers, during which OnHeader and OnBody fill the request, then Conclude works out the result
 * and Deliver publishes it and completes the operation. Failed sends and aborts skip libcurl and
 * wait in a second list for the next PollAll. The registry's entries share ownership, so a request
 * stays alive until delivery even if its caller drops it. The containers have no lock, so these
 * calls belong on one thread.
 */
#include "engine/io/WebRequest.h"

#include <curl/curl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"

namespace engine {

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "InProgress";
}

// Orders names without regard to case, so "content-type" and "Content-Type" are the same key in a
// map that uses it.
bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {

constexpr const char* kAborted = "Request aborted";

// Strips blanks and line ends at both sides; libcurl passes header lines with their closing CR LF.
// Text made only of such characters becomes empty.
std::string Trim(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Percent-encodes names and values so that '&' and '=' inside them cannot be read as separators:
// {a: "1&2", b: "x y"} becomes "a=1%262&b=x%20y".
std::string EncodeForm(const WebRequest::FormFields& form) {
    std::string body;
    auto append = [&body](const std::string& s) {
        char* escaped = curl_easy_escape(nullptr, s.data(), static_cast<int>(s.size()));
        if (escaped) {
            body += escaped;
            curl_free(escaped);
        }
    };
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        append(name);
        body += '=';
        append(value);
    }
    return body;
}

}  // namespace

// libcurl state of one request in flight.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    std::FILE* file = nullptr;
    std::string tempPath;
    bool writeFailed = false;
    std::string writeError;

    // The easy handle goes first because it still refers to the header list and the error buffer.
    // It must have left the multi handle by then, which is why callers Detach before they reset
    // the transfer.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        DiscardFile();
    }

    // Deletes the temporary file as long as tempPath is set. A successful download clears tempPath
    // after the rename, so only unfinished or failed ones are removed.
    void DiscardFile() {
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
            tempPath.clear();
        }
    }

    // Closes the download file, flushed to disk when `sync`; false (with errno kept) when the
    // data may not have reached the file (or, with `sync`, the disk).
    bool CloseFile(bool sync) {
        if (!file) return true;
        // The flush must come before fsync, which reaches only data that has left the stdio
        // buffer.
        bool ok = std::fflush(file) == 0 && (!sync || ::fsync(::fileno(file)) == 0);
        int err = errno;
        // fclose stands first in the expression so that it runs even after a failed flush;
        // otherwise the stream would stay open.
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        if (!ok) writeError = std::strerror(err);
        return ok;
    }
};

// Every request sent and not finished, and the multi handle that drives them.
struct WebRequestRegistry {
    // What is known about a request on its way to delivery. Result and error are kept here and
    // copied to the request only by Deliver, so until then the request does not show an outcome.
    struct Entry {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<WebRequestAsyncOperation> operation;
        WebRequestResult result = WebRequestResult::InProgress;
        std::string error;
    };

    // Keyed by easy handle, since that is what libcurl's completion messages carry. An entry is in
    // either active or finishing, and moves out before it is delivered.
    CURLM* multi = nullptr;
    std::map<CURL*, Entry> active;
    // Finished outside libcurl (a send that failed, an abort): delivered by the next PollAll.
    std::vector<Entry> finishing;
    bool polling = false;

    static WebRequestRegistry& Get() {
        // Never destroyed: requests may still be referenced by statics at exit.
        static auto* registry = [] {
            // libcurl's global set-up, once per process, before the first handle.
            curl_global_init(CURL_GLOBAL_DEFAULT);
            auto* r = new WebRequestRegistry();
            r->multi = curl_multi_init();
            if (!r->multi) Debug::LogError("[WebRequest] curl_multi_init failed");
            return r;
        }();
        return *registry;
    }

    // Receives body bytes during curl_multi_perform. Returning 0 for a non-empty piece makes
    // libcurl end the transfer with a write error; writeFailed and writeError keep the real reason
    // for Conclude. Standard exceptions are caught here because they must not pass through
    // libcurl's C code.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        auto& t = *request->transfer_;
        size_t len = size * count;
        // Checked before storing: with a limit of 1000 and 900 bytes received, a piece of 200 is
        // refused whole and the 900 stay.
        if (request->maxBodyBytes > 0 && request->downloadedBytes_ + len > request->maxBodyBytes) {
            t.writeFailed = true;
            t.writeError = "the body exceeds " + std::to_string(request->maxBodyBytes) + " bytes";
            return 0;
        }
        if (t.file) {
            if (std::fwrite(data, 1, len, t.file) != len) {
                t.writeFailed = true;
                t.writeError = std::strerror(errno);
                return 0;
            }
        } else {
            try {
                request->body_.insert(request->body_.end(), data, data + len);
            } catch (const std::exception& e) {
                t.writeFailed = true;
                t.writeError = e.what();
                return 0;
            }
        }
        request->downloadedBytes_ += len;
        // The observer sees a piece only after it was stored and counted; an exception from it
        // fails the whole request.
        if (request->onBodyBytes) {
            try {
                request->onBodyBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), len));
            } catch (const std::exception& e) {
                t.writeFailed = true;
                t.writeError = e.what();
                return 0;
            }
        }
        return len;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        size_t len = size * count;
        // libcurl's header data has no terminating zero, so the length must be carried along.
        std::string_view line(data, len);
        if (line.starts_with("HTTP/")) {
            // A new status line: a redirect or an interim answer came before; keep only the
            // headers of the final answer.
            request->responseHeaders_.clear();
            request->transfer_->statusLine = Trim(line);
            return len;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return len;
        std::string name = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        if (name.empty()) return len;
        auto [it, inserted] = request->responseHeaders_.try_emplace(name, value);
        // A repeated header is joined in order of arrival: "a" followed by "b" reads "a, b".
        if (!inserted) it->second += ", " + value;
        return len;
    }

    // Configures the easy handle; false with `error` set when libcurl refuses a setting.
    static bool Configure(WebRequest& r, std::string& error) {
        auto& t = *r.transfer_;
        CURL* e = t.easy;
        CURLcode rc = CURLE_OK;
        // Keeps the first failure. Later options are still applied, but the code reported at the
        // end is the one that went wrong first.
        auto set = [&rc](CURLcode c) {
            if (rc == CURLE_OK) rc = c;
        };
        set(curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str()));
        set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
        // Signals are not safe with several threads; libcurl then uses MSG_NOSIGNAL itself.
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file"));
        // A server must not be able to redirect a request into local files.
        set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.redirectLimit > 0 ? 1L : 0L));
        set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.redirectLimit))));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        // The time-out is in whole seconds, so 30 becomes 30000 ms; with 0 or less no limit is
        // set.
        if (r.timeout > 0) set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout) * 1000L));
        // A declared length above the limit ends the transfer at the headers, before any body
        // byte arrives; OnBody still counts what an answer without a length sends.
        if (r.maxBodyBytes > 0)
            set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes)));

        // Methods other than HEAD and POST are sent as GET. libcurl does not copy POSTFIELDS, so
        // requestBody_ must stay unchanged until the transfer ends; the explicit size allows zero
        // bytes in the body.
        if (r.method_ == "HEAD") {
            set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
        } else if (r.method_ == "POST") {
            set(curl_easy_setopt(e, CURLOPT_POST, 1L));
            set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.requestBody_.data()));
            set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.requestBody_.size())));
        } else {
            set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
        }

        for (const auto& [name, value] : r.requestHeaders_) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        // Waiting for "100 Continue" costs a round trip (or a second) for nothing here.
        if (r.hasBody_) t.headers = curl_slist_append(t.headers, "Expect:");
        // libcurl keeps a pointer to this list, so the list lives in the Transfer and is freed
        // after the handle.
        if (t.headers) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));

        set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody));
        set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &r));
        set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader));
        set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &r));
        if (rc != CURLE_OK) error = curl_easy_strerror(rc);
        return rc == CURLE_OK;
    }

    // Opens "<path>.download" for a download to a file.
    static bool OpenDownloadFile(WebRequest& r, std::string& error) {
        auto& t = *r.transfer_;
        auto parent = std::filesystem::path(r.downloadFile_).parent_path();
        // A bare file name has an empty parent and needs no folder.
        if (!parent.empty() && !Files::CreateDirectories(parent.string())) {
            error = "Cannot create the folder of " + r.downloadFile_;
            return false;
        }
        // Kept in the target's own folder, so that the final step is a rename beside it, and an
        // existing target stays untouched until the download has succeeded.
        std::string temp = r.downloadFile_ + ".download";
        t.file = std::fopen(temp.c_str(), "wb");
        if (!t.file) {
            error = "Cannot open " + temp + ": " + std::strerror(errno);
            return false;
        }
        // Recorded only once the file is open; after a failed open the clean-up has nothing of
        // this request's to delete.
        t.tempPath = std::move(temp);
        return true;
    }

    // libcurl wants an easy handle removed from its multi handle before it is cleaned up.
    void Detach(CURL* easy) {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
    }

    static void UpdateProgress(WebRequest& r, WebRequestAsyncOperation* op) {
        CURL* e = r.transfer_->easy;
        // Both totals read -1 while unknown (no Content-Length yet, or none at all).
        curl_off_t downloadTotal = -1, uploadTotal = -1, uploaded = 0;
        curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &downloadTotal);
        curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &uploadTotal);
        curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        // While the total is unknown the last value is kept. 250 bytes of 1000 give 0.25; the
        // clamp holds the value at 1 if more bytes arrive than were declared.
        if (downloadTotal > 0) {
            double fraction = static_cast<double>(r.downloadedBytes_) / static_cast<double>(downloadTotal);
            r.downloadProgress_ = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
        }
        if (!r.hasBody_) {
            // Without a body there is nothing to upload, so that side counts as complete from the
            // first update.
            r.uploadProgress_ = 1;
        } else if (uploadTotal > 0) {
            double fraction = static_cast<double>(uploaded) / static_cast<double>(uploadTotal);
            r.uploadProgress_ = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
        }
        // The operation reports download progress alone; upload progress is readable only through
        // the request.
        if (op) op->SetProgress(r.downloadProgress_);
    }

    // Works out the result of a transfer libcurl has finished with `code`.
    static void Conclude(Entry& entry, CURLcode code) {
        WebRequest& r = *entry.request;
        auto& t = *r.transfer_;
        // Needs the easy handle, so this runs before the transfer is released.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.responseCode_);
        // Closed before the outcome is chosen, because buffered writes can fail as late as this.
        // The temporary path stays set, so a failure further down still gets the file removed.
        bool fileOk = t.CloseFile(r.flushDownloadFile);
        if (code == CURLE_OK && !fileOk) {
            entry.result = WebRequestResult::DataProcessingError;
            entry.error = "Cannot write " + t.tempPath + ": " + t.writeError;
        } else if (code == CURLE_OK && r.responseCode_ >= 400) {
            // libcurl counts a 404 as a completed transfer, so the status is judged here. The
            // error is the status line, for example "HTTP/1.1 404 Not Found". The body was
            // received as usual, but one bound for a file is discarded with the temporary.
            entry.result = WebRequestResult::ProtocolError;
            entry.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.responseCode_) : t.statusLine;
        } else if (code == CURLE_OK) {
            entry.result = WebRequestResult::Success;
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            // libcurl refuses before it records the size: the length is the header's.
            auto length = r.responseHeaders_.find("Content-Length");
            const std::string declared = length == r.responseHeaders_.end() ? "?" : length->second;
            entry.result = WebRequestResult::DataProcessingError;
            entry.error = "Cannot store the downloaded data: the declared body of " + declared + " bytes exceeds " +
                          std::to_string(r.maxBodyBytes) + " bytes";
        } else if (t.writeFailed) {
            // Chosen ahead of the general case below, where the message would be libcurl's write
            // error and not the limit, disk or callback error that caused it.
            entry.result = WebRequestResult::DataProcessingError;
            entry.error = "Cannot store the downloaded data: " + t.writeError;
        } else {
            entry.result = WebRequestResult::ConnectionError;
            entry.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        // Runs after the file was closed without error, so the target name appears only with
        // complete content. If the rename fails, tempPath remains set and Deliver removes the
        // file.
        if (entry.result == WebRequestResult::Success && !t.tempPath.empty()) {
            if (Files::Rename(t.tempPath, r.downloadFile_)) {
                t.tempPath.clear();
            } else {
                entry.result = WebRequestResult::DataProcessingError;
                entry.error = "Cannot move the download into " + r.downloadFile_;
            }
        }
    }

    // Publishes the result and runs the completion callbacks.
    static void Deliver(Entry& entry) {
        WebRequest& r = *entry.request;
        r.transfer_.reset();  // removes a leftover temporary download file
        r.result_ = entry.result;
        r.error_ = std::move(entry.error);
        if (r.result_ == WebRequestResult::Success) {
            r.downloadProgress_ = 1;
            r.uploadProgress_ = 1;
        }
        // Set after result, error and progress and before Complete, so that completion callbacks
        // find the request in its final state.
        r.done_ = true;
        if (r.result_ != WebRequestResult::Success) {
            Debug::LogWarning("[WebRequest] " + r.method_ + " " + r.url_ + ": " + WebRequestResultName(r.result_) +
                              ": " + r.error_);
        }
        // Exceptions from callbacks leave this function; PollAll and AbortAll catch the standard
        // ones for each entry, so the remaining entries are still delivered.
        if (entry.operation) entry.operation->Complete();
    }
};

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() = default;

// Requests have to be owned by a shared_ptr, because SendWebRequest calls shared_from_this.
std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return std::shared_ptr<WebRequest>(new WebRequest(url, "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Head(const std::string& url) {
    return std::shared_ptr<WebRequest>(new WebRequest(url, "HEAD"));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const FormFields& form) {
    return Post(url, EncodeForm(form), "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(url, "POST"));
    request->requestBody_ = std::move(body);
    request->hasBody_ = true;
    // With an empty contentType no header is set here, and libcurl falls back to its own default
    // for a POST, the form type.
    if (!contentType.empty()) request->requestHeaders_["Content-Type"] = contentType;
    return request;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) {
        Debug::LogError("[WebRequest] SetRequestHeader after SendWebRequest: " + name);
        return;
    }
    // A line break would end the header and begin another one, and a colon in the name would move
    // the split between name and value.
    if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) || HasLineBreak(value)) {
        Debug::LogError("[WebRequest] invalid request header '" + name + "'");
        return;
    }
    // Setting the same name again replaces the value. An empty value is kept and sent as a header
    // without content.
    requestHeaders_[name] = value;
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
    auto it = requestHeaders_.find(name);
    return it == requestHeaders_.end() ? std::string() : it->second;
}

void WebRequest::SetDownloadFile(const std::string& path) {
    if (sent_) {
        Debug::LogError("[WebRequest] SetDownloadFile after SendWebRequest: " + path);
        return;
    }
    // The file is opened only when the request is sent. With an empty path the body is collected
    // in memory.
    downloadFile_ = path;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto it = responseHeaders_.find(name);
    return it == responseHeaders_.end() ? std::string() : it->second;
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    if (sent_) {
        Debug::LogError("[WebRequest] SendWebRequest called twice: " + url_);
        // The request holds its operation weakly, since the operation refers back to the request
        // and two strong references would keep both alive forever. The registry owns the operation
        // until delivery, so a failed lock means the request is done, and the new operation is
        // completed at once.
        if (auto op = operation_.lock()) return op;
        auto op = std::make_shared<WebRequestAsyncOperation>();
        op->webRequest = shared_from_this();
        if (done_) op->Complete();
        return op;
    }
    sent_ = true;
    auto& registry = WebRequestRegistry::Get();
    auto op = std::make_shared<WebRequestAsyncOperation>();
    op->webRequest = shared_from_this();
    operation_ = op;

    WebRequestRegistry::Entry entry;
    entry.request = shared_from_this();
    entry.operation = op;
    // Even an immediate failure is queued instead of delivered, so the caller can attach callbacks
    // to the returned operation before the next PollAll completes it. It moves the entry away and
    // so may run once; dropping the transfer also deletes a temporary file already opened.
    auto fail = [&](WebRequestResult result, std::string error) {
        transfer_.reset();
        entry.result = result;
        entry.error = std::move(error);
        registry.finishing.push_back(std::move(entry));
        return op;
    };

    transfer_ = std::make_unique<Transfer>();
    transfer_->easy = curl_easy_init();
    if (!transfer_->easy || !registry.multi) return fail(WebRequestResult::ConnectionError, "Cannot start libcurl");
    std::string error;
    if (!WebRequestRegistry::Configure(*this, error)) return fail(WebRequestResult::ConnectionError, error);
    if (!downloadFile_.empty() && !WebRequestRegistry::OpenDownloadFile(*this, error)) {
        return fail(WebRequestResult::DataProcessingError, error);
    }
    CURLMcode mc = curl_multi_add_handle(registry.multi, transfer_->easy);
    if (mc != CURLM_OK) return fail(WebRequestResult::ConnectionError, curl_multi_strerror(mc));
    // No bytes move yet; the transfer starts with the next PollAll.
    registry.active.emplace(transfer_->easy, std::move(entry));
    return op;
}

void WebRequest::Abort() {
    // Does nothing before the send, after delivery, or when a failed send or an earlier abort has
    // already released the transfer.
    if (!sent_ || done_ || !transfer_) return;
    auto& registry = WebRequestRegistry::Get();
    auto it = registry.active.find(transfer_->easy);
    // Reached when PollAll has concluded the request but not delivered it yet, as when another
    // request's callback aborts it; the concluded result stands.
    if (it == registry.active.end()) return;  // already finishing
    // Moved out before the erase: the entry may hold the last reference to this request, which
    // must outlive the rest of the function.
    WebRequestRegistry::Entry entry = std::move(it->second);
    registry.active.erase(it);
    registry.Detach(transfer_->easy);
    transfer_.reset();
    entry.result = WebRequestResult::ConnectionError;
    entry.error = kAborted;
    // The request does not count as done until the next PollAll or AbortAll delivers it.
    registry.finishing.push_back(std::move(entry));
}

void WebRequest::PollAll() {
    auto& registry = WebRequestRegistry::Get();
    // A callback that calls PollAll returns here, so deliveries do not nest.
    if (registry.polling || !registry.multi) return;
    registry.polling = true;

    // Taken as a local list, so whatever callbacks add to finishing waits for the next call and
    // cannot disturb the loop below.
    std::vector<WebRequestRegistry::Entry> finished = std::move(registry.finishing);
    registry.finishing.clear();

    int running = 0;
    curl_multi_perform(registry.multi, &running);
    // Updated before finished transfers are taken out of active, so they too get a last progress
    // value.
    for (auto& [easy, entry] : registry.active) {
        WebRequestRegistry::UpdateProgress(*entry.request, entry.operation.get());
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(registry.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = registry.active.find(msg->easy_handle);
        if (it == registry.active.end()) continue;
        WebRequestRegistry::Entry entry = std::move(it->second);
        registry.active.erase(it);
        // Comes before Detach for two reasons: it still queries the handle, and libcurl's message
        // is no longer valid once its handle has been removed.
        WebRequestRegistry::Conclude(entry, msg->data.result);
        registry.Detach(msg->easy_handle);
        finished.push_back(std::move(entry));
    }

    // Callbacks run last, once libcurl's state is settled: they may send or abort requests.
    for (auto& entry : finished) {
        try {
            WebRequestRegistry::Deliver(entry);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("[WebRequest] completion callback: ") + e.what());
        }
    }
    registry.polling = false;
}

// Unlike Abort, this delivers before it returns, so the completion callbacks run inside the call.
void WebRequest::AbortAll() {
    auto& registry = WebRequestRegistry::Get();
    // Callbacks may send new requests; a few rounds catch those without looping forever.
    for (int round = 0; round < 8 && (!registry.active.empty() || !registry.finishing.empty()); ++round) {
        std::vector<WebRequestRegistry::Entry> finished = std::move(registry.finishing);
        registry.finishing.clear();
        for (auto& [easy, entry] : registry.active) {
            // Must precede Deliver, which destroys the transfer and with it the easy handle.
            registry.Detach(easy);
            entry.result = WebRequestResult::ConnectionError;
            entry.error = kAborted;
            finished.push_back(std::move(entry));
        }
        // Emptied before the callbacks run, so a request they send lands in a fresh map and is
        // picked up by the next round. A callback that sends again each time leaves one request
        // after the eighth round, which is then logged.
        registry.active.clear();
        for (auto& entry : finished) {
            try {
                WebRequestRegistry::Deliver(entry);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("[WebRequest] completion callback: ") + e.what());
            }
        }
    }
    if (!registry.active.empty() || !registry.finishing.empty()) {
        Debug::LogError("[WebRequest] AbortAll: requests keep being sent from completion callbacks");
    }
}

int WebRequest::InFlightCount() {
    auto& registry = WebRequestRegistry::Get();
    // Counts failed and aborted requests until they are delivered. During PollAll's callbacks the
    // batch being delivered is already out of both lists and is not counted.
    return static_cast<int>(registry.active.size() + registry.finishing.size());
}

}  // namespace engine
