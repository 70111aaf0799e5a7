/*
 * Moves single files over FTP with libcurl, either on the calling thread or on a small pool of
 * workers. Store and Fetch copy the settings under the lock and go straight to Transfer.
 * StoreAsync queues a job with its own copies, a worker runs it through the same Transfer, and the
 * result waits beside its callback until PollCompletions hands it over. One process-wide State
 * holds queue, threads, results and settings. Shutdown lets the workers drain the queue before
 * joining them, and a later StoreAsync starts new ones.
 */
#include "engine/io/FtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// A fetched file larger than this is refused: diagnostics files are small, and a hostile server
// must not be able to fill memory.
constexpr curl_off_t kMaxFetchBytes = 16 * 1024 * 1024;

struct Settings {
    std::string caFile;
    long connectSeconds = 15;
    long transferSeconds = 60;
};

// The settings are copied in when the store is queued, so a later SetTimeouts or SetCaFile does
// not change jobs already waiting.
struct Job {
    std::string url;
    FtpAccount account;
    std::vector<uint8_t> bytes;
    Settings settings;
    FtpClient::Completion done;
};

// The mutex guards the other fields. It is held for changes to queue, counters and results, but
// not during a transfer or a completion callback.
struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<std::thread> workers;
    std::vector<std::pair<FtpClient::Completion, FtpResult>> finished;
    Settings settings;
    bool stopping = false;
    int running = 0;
    int peak = 0;
};

// Never destroyed: a worker may still hold the lock while the process exits.
State& S() {
    static State* state = new State();
    return *state;
}

// Workers and blocking callers may arrive here together; call_once makes the late ones wait until
// libcurl's global set-up is complete, which must precede the first easy handle.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t offset = 0;
};

// Upload callback: copies the next piece and returns its length; 0 tells libcurl the data has
// ended. With 10000 bytes and a 4096-byte buffer the calls return 4096, 4096, 1808 and 0.
size_t ReadBytes(char* buffer, size_t size, size_t count, void* user) {
    auto* cursor = static_cast<ReadCursor*>(user);
    const size_t left = cursor->bytes->size() - cursor->offset;
    const size_t n = std::min(left, size * count);
    if (n) std::memcpy(buffer, cursor->bytes->data() + cursor->offset, n);
    cursor->offset += n;
    return n;
}

// Download callback. Returning fewer bytes than were offered makes libcurl fail the transfer. A
// file of exactly 16777216 bytes still passes; with 16777000 stored, a further 300 are refused.
size_t WriteBytes(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    const size_t n = size * count;
    // Servers may not announce a size: the limit is also kept while the bytes arrive.
    if (out->size() + n > static_cast<size_t>(kMaxFetchBytes)) return 0;
    out->insert(out->end(), data, data + n);
    return n;
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// One transfer on the calling thread; `upload` null for a fetch.
FtpResult Transfer(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>* upload,
                   const Settings& settings) {
    FtpResult result;
    std::string why;
    if (!FtpClient::CheckUrl(url, &why)) {
        result.message = why;
        return result;
    }
    GlobalInit();
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.message = "curl_easy_init failed";
        return result;
    }
    CURL* h = curl.get();
    char error[CURL_ERROR_SIZE] = {0};
    // For a fetch the pointer inside is null; the cursor is handed to libcurl only in the upload
    // branch below.
    ReadCursor cursor{upload};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // Demands TLS for the control and the data connection: a server that will not upgrade makes
    // the transfer fail instead of continuing in clear text.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings.connectSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, settings.transferSeconds);
    // Worker threads: no signals for time-outs of the resolver.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    if (upload) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadBytes);
        curl_easy_setopt(h, CURLOPT_READDATA, &cursor);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload->size()));
    } else {
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, kMaxFetchBytes);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBytes);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &result.data);
    }
    const CURLcode code = curl_easy_perform(h);
    // Stays 0 when the server sent no reply, for example when the connection failed; the error
    // text then leaves the reply out.
    long reply = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    if (code == CURLE_OK) {
        result.ok = true;
        result.message = "FTP reply " + std::to_string(reply);
        return result;
    }
    std::string text = curl_easy_strerror(code);
    if (error[0]) text += std::string(": ") + error;
    if (reply) text += " (FTP reply " + std::to_string(reply) + ")";
    result.message = FtpClient::Scrub(std::move(text), account);
    // A fetch that broke off may have stored some bytes already; callers get empty data with a
    // failure, not a truncated file.
    result.data.clear();
    return result;
}

void WorkerLoop() {
    State& s = S();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(s.mutex);
            // The predicate covers wake-ups without cause and jobs queued before the wait began.
            // When stopping is set, the worker still takes jobs until the queue is empty.
            s.wake.wait(lock, [&] { return s.stopping || !s.jobs.empty(); });
            if (s.jobs.empty()) return;  // stopping, and nothing left to run
            job = std::move(s.jobs.front());
            s.jobs.pop_front();
            ++s.running;
            s.peak = std::max(s.peak, s.running);
        }
        FtpResult result = Transfer(job.url, job.account, &job.bytes, job.settings);
        // Taken only after the transfer, so other workers and the caller can proceed meanwhile.
        // The running count falls and the result appears in one locked step, so Pending does not
        // drop before the completion can be polled.
        std::lock_guard lock(s.mutex);
        --s.running;
        s.finished.emplace_back(std::move(job.done), std::move(result));
    }
}

}  // namespace

void FtpClient::SetCaFile(std::string path) {
    std::lock_guard lock(S().mutex);
    S().settings.caFile = std::move(path);
}

void FtpClient::SetTimeouts(long connectSeconds, long transferSeconds) {
    std::lock_guard lock(S().mutex);
    S().settings.connectSeconds = connectSeconds;
    S().settings.transferSeconds = transferSeconds;
}

bool FtpClient::CheckUrl(std::string_view url, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u) return fail("cannot parse the URL");
    // No guessing of a scheme: only an explicit ftp URL is accepted.
    if (curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return fail("not a valid URL");
    auto part = [&](CURLUPart which) -> std::string {
        char* value = nullptr;
        if (curl_url_get(u.get(), which, &value, 0) != CURLUE_OK || !value) return {};
        std::string out = value;
        curl_free(value);
        return out;
    };
    if (part(CURLUPART_SCHEME) != "ftp") return fail("not an ftp URL");
    if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty() || !part(CURLUPART_OPTIONS).empty() ||
        url.find('@') != std::string_view::npos)
        return fail("the URL carries user information; the account comes from the settings");
    // curl reads "ftp:///path" as a host named after the path; a host must be written.
    if (part(CURLUPART_HOST).empty() || url.size() <= 6 || url[6] == '/') return fail("the URL names no host");
    return true;
}

void FtpClient::StoreAsync(const std::string& url, const FtpAccount& account, std::vector<uint8_t> bytes,
                           Completion done) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.jobs.push_back(Job{url, account, std::move(bytes), s.settings, std::move(done)});
    s.stopping = false;
    // Workers are started as needed up to the limit; they live until Shutdown.
    const size_t idle = s.workers.size() - static_cast<size_t>(s.running);
    // Idle includes workers that were started but have not taken a job yet. With one worker, none
    // running and two jobs queued, 2 > 1 starts a second; with one job queued the existing worker
    // suffices.
    if (s.jobs.size() > idle && s.workers.size() < static_cast<size_t>(kMaxInFlight))
        s.workers.emplace_back(&WorkerLoop);
    s.wake.notify_one();
}

FtpResult FtpClient::Store(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes) {
    Settings settings;
    {
        std::lock_guard lock(S().mutex);
        settings = S().settings;
    }
    return Transfer(url, account, &bytes, settings);
}

FtpResult FtpClient::Fetch(const std::string& url, const FtpAccount& account) {
    Settings settings;
    {
        std::lock_guard lock(S().mutex);
        settings = S().settings;
    }
    return Transfer(url, account, nullptr, settings);
}

void FtpClient::PollCompletions() {
    std::vector<std::pair<Completion, FtpResult>> finished;
    {
        std::lock_guard lock(S().mutex);
        // Swapping the list out lets the callbacks run without the lock, so a callback may call
        // StoreAsync or Pending, which take the same mutex.
        finished.swap(S().finished);
    }
    for (auto& [done, result] : finished)
        if (done) done(result);
}

int FtpClient::Pending() {
    std::lock_guard lock(S().mutex);
    return static_cast<int>(S().jobs.size()) + S().running;
}

int FtpClient::PeakInFlight() {
    std::lock_guard lock(S().mutex);
    return S().peak;
}

void FtpClient::Shutdown() {
    State& s = S();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        // The thread objects are moved out so that they can be joined after the lock is released;
        // a worker needs that lock to take jobs and record results.
        workers.swap(s.workers);
    }
    s.wake.notify_all();
    for (std::thread& t : workers) t.join();
    std::lock_guard lock(s.mutex);
    // Runs after the joins, when no worker can add another result. Time-outs and the CA file also
    // return to their defaults.
    s.finished.clear();
    s.stopping = false;
    s.peak = 0;
    s.settings = Settings{};
}

std::string FtpClient::Scrub(std::string text, const FtpAccount& account) {
    // The password goes first: if it contains the user name, masking the name first would break it
    // up and leave the rest readable. The search resumes after the three inserted characters, so a
    // secret made of asterisks cannot loop forever.
    for (const std::string* secret : {&account.password, &account.user}) {
        if (secret->empty()) continue;
        for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
            text.replace(at, secret->size(), "***");
    }
    return text;
}

}  // namespace engine
