#include "diagnostics/FTPTool.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "foundation/Client.h"
#include "foundation/Util.h"

namespace qv {

namespace {

struct State {
    std::optional<engine::FtpAccount> account;
    bool resetRegistered = false;
};

State& S() {
    static State state;
    if (!state.resetRegistered) {
        state.resetRegistered = true;
        engine::Runtime::AddResetHandler([] { S().account.reset(); });
    }
    return state;
}

engine::FtpAccount& Account() {
    State& s = S();
    if (!s.account) {
        s.account.emplace();
        if (auto config = Client::Client_Config()) {
            s.account->user = config->FtpUserName;
            s.account->password = config->FtpPassword;
        }
    }
    return *s.account;
}

}  // namespace

void FTPTool::SetUsrPwd(const std::string& user, const std::string& password) {
    engine::FtpAccount& account = Account();
    if (account.user == user && account.password == password) return;
    account = engine::FtpAccount{user, password};
}

const engine::FtpAccount& FTPTool::Credentials() { return Account(); }

bool FTPTool::Admit(const std::string& url, const char* what) {
    std::string why;
    if (!engine::FtpClient::CheckUrl(url, &why)) {
        // The URL itself is not repeated: it may carry an account.
        engine::Debug::LogException(std::string("[FTPTool] ") + what + " refused: " + why);
        return false;
    }
    if (Account().user.empty()) {
        engine::Debug::LogException(std::string("[FTPTool] ") + what + " refused: no FTP account is configured");
        return false;
    }
    return true;
}

void FTPTool::UploadStr(const std::string& url, const std::string& text, Done done) {
    // Script strings are already UTF-8; no byte-order mark is added.
    UploadAsync(url, std::vector<uint8_t>(text.begin(), text.end()), std::move(done));
}

bool FTPTool::UploadAsync(const std::string& url, std::vector<uint8_t> bytes, Done done) {
    if (!Admit(url, "upload")) return false;
    FtpState state{{url, Account()}, std::move(bytes)};
    engine::FtpClient::StoreAsync(
        state.Ftp.url, state.Ftp.account, std::move(state.Bytes),
        [url, done = std::move(done)](const engine::FtpResult& result) {
            if (!result.ok) engine::Debug::LogException("[FTPTool] upload to " + url + " failed: " + result.message);
            if (done) done(result.ok, result.message);
        });
    return true;
}

bool FTPTool::Upload(const std::string& url, const std::vector<uint8_t>& bytes) {
    if (!Admit(url, "upload")) return false;
    const engine::FtpResult result = engine::FtpClient::Store(url, Account(), bytes);
    if (!result.ok) {
        engine::Debug::LogException("[FTPTool] upload to " + url + " failed: " + result.message);
        return false;
    }
    engine::Debug::Log("[FTPTool] upload to " + url + ": " + result.message);
    return true;
}

void FTPTool::Download(const std::string& url) {
    if (!Admit(url, "download")) return;
    const engine::FtpResult result = engine::FtpClient::Fetch(url, Account());
    if (!result.ok) {
        engine::Debug::LogException("[FTPTool] download of " + url + " failed: " + result.message);
        return;
    }
    const std::string_view content(reinterpret_cast<const char*>(result.data.data()), result.data.size());
    std::string line = "[FTPTool] download of " + url + ": " + std::to_string(content.size()) + " bytes, MD5 " +
                       Util::md5(content) + "\n" + std::string(content.substr(0, kLoggedBytes));
    if (content.size() > kLoggedBytes) line += "...";
    engine::Debug::Log(line);
}

void FTPTool::Reset() { S().account.reset(); }

}  // namespace qv
