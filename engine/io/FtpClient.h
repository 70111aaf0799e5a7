// FtpClient: FTP store and fetch over explicit TLS (control and data connections) through
// libcurl's easy interface, with the peer's certificate and host name verified; there is no
// clear-text path. Asynchronous stores run on worker threads, at most kMaxInFlight at a time;
// their completions are queued under a lock and delivered on the main thread by the runtime's
// input phase (or PollCompletions). Store and Fetch block the calling thread.
// Call from the main thread; the workers touch only their own job and the log. Credentials
// never reach the log: URLs carrying user information are refused and curl's error texts are
// scrubbed of the account.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FtpAccount {
    std::string user;
    std::string password;
};

struct FtpResult {
    bool ok = false;
    std::string message;        // the server's last reply on success, why it failed otherwise
    std::vector<uint8_t> data;  // the fetched file
};

class FtpClient {
public:
    static constexpr int kMaxInFlight = 4;
    using Completion = std::function<void(const FtpResult&)>;

    // Settings read when a transfer starts: a CA bundle to trust instead of the system's ("" for
    // the system store), the connect time-out and the whole-transfer limit in seconds.
    static void SetCaFile(std::string path);
    static void SetTimeouts(long connectSeconds, long transferSeconds);

    // Whether url may be used: an ftp URL with a host and no user information. `why` says what
    // is wrong (the URL is not repeated, so no account can leak through it).
    static bool CheckUrl(std::string_view url, std::string* why = nullptr);

    // Stores bytes as the file at url in the background; `done` (optional) runs on the main
    // thread with the result. REQUIRES: CheckUrl(url).
    static void StoreAsync(const std::string& url, const FtpAccount& account, std::vector<uint8_t> bytes,
                           Completion done);
    static FtpResult Store(const std::string& url, const FtpAccount& account, const std::vector<uint8_t>& bytes);
    static FtpResult Fetch(const std::string& url, const FtpAccount& account);

    // Delivers finished background stores' completions; the runtime calls it every frame.
    static void PollCompletions();
    // Background stores queued or running.
    static int Pending();
    // The most stores that ran at the same time since the last reset.
    static int PeakInFlight();
    // Waits for every background store, joins the workers and drops undelivered completions;
    // run by the runtime's reset and shutdown.
    static void Shutdown();

    // `text` with every occurrence of the account's user name and password masked.
    static std::string Scrub(std::string text, const FtpAccount& account);
};

}  // namespace engine
