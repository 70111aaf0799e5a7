// FTPTool: lets the scripts send a text to an FTP server and fetch a file from one, for
// diagnostics. Every transfer is FTP over explicit TLS with a verified certificate; the account
// comes only from the stored credentials (the client configuration's "FtpUserName" and
// "FtpPassword", or SetUsrPwd), never from the URL. Failures reach the log as exception
// entries tagged "[FTPTool]"; no log line holds the account.
// Main thread only (the transfers themselves run on the FTP client's workers).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FtpClient.h"

namespace qv {

// One background upload: the request (where and as whom) and the bytes to store.
struct FtpState {
    struct Request {
        std::string url;
        engine::FtpAccount account;
    };
    Request Ftp;
    std::vector<uint8_t> Bytes;
};

class FTPTool {
public:
    using Done = std::function<void(bool ok, const std::string& message)>;

    // Every operation is static; an instance carries nothing.
    FTPTool() = default;

    // Replaces the stored account when either value differs from it.
    static void SetUsrPwd(const std::string& user, const std::string& password);
    // The stored account: the configuration's values until SetUsrPwd replaces them.
    static const engine::FtpAccount& Credentials();

    // Stores the text's UTF-8 bytes as the file at url in the background and returns at once;
    // `done` (optional) runs on the main thread with the outcome.
    static void UploadStr(const std::string& url, const std::string& text, Done done = {});
    // The background store; false (logged, `done` not called) when refused at the call.
    static bool UploadAsync(const std::string& url, std::vector<uint8_t> bytes, Done done = {});
    // The same store, waited for; logs the server's reply. True when stored.
    static bool Upload(const std::string& url, const std::vector<uint8_t>& bytes);
    // Fetches the file at url and logs its size, MD5 and at most its first kLoggedBytes as
    // text. Returns nothing: the content reaches only the log.
    static void Download(const std::string& url);

    static constexpr size_t kLoggedBytes = 1024;

    // Forgets the stored account (the configuration is read again on next use).
    static void Reset();

private:
    // Whether a transfer to url may start with the stored account; logs why not.
    static bool Admit(const std::string& url, const char* what);
};

}  // namespace qv
