#include "launch/LaunchManager.h"

#include <cctype>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/io/WebRequest.h"
#include "engine/runtime/SessionSlot.h"
#include "foundation/Client.h"
#include "foundation/StringFormat.h"

namespace qv {
namespace {

// The checks go to our own file servers over the web; any other scheme (file://, ftp://)
// would answer from somewhere else entirely.
bool IsHttpUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

struct HeadAnswer {
    long code = 0;
    bool failed = false;  // the request ended with an error (no answer or an HTTP error status)
};

// What a finished HEAD request answered, logged as "<tag><code>".
HeadAnswer ReadAnswer(const engine::WebRequest& request, const char* tag) {
    HeadAnswer answer;
    answer.code = request.responseCode();
    answer.failed = request.result() != engine::WebRequestResult::Success;
    engine::Debug::Log(tag + std::to_string(answer.code));
    return answer;
}

}  // namespace

LaunchManager& LaunchManager::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<LaunchManager>>();
    if (!slot) slot = std::make_unique<LaunchManager>();
    return *slot;
}

engine::Task LaunchManager::CheckAppState(std::function<void()> done) {
    const std::string url = Client::CheckOnlineUrl();
    if (!IsHttpUrl(url)) {
        // The state stays as it is, but the script that asked is not left waiting.
        engine::Debug::LogError("[CheckAppState Error:url is invalid ]" + url);
        if (done) done();
        co_return;
    }
    HeadAnswer answer;
    for (int attempt = 1; attempt <= kCheckAttempts; ++attempt) {
        auto request = engine::WebRequest::Head(url);
        std::shared_ptr<engine::WebRequestAsyncOperation> op = request->SendWebRequest();
        co_await op;
        answer = ReadAnswer(*request, "[CheckAppState responseCode:]");
        // 200 and 404 are answers about the package itself; only other failures are asked again.
        if (answer.code == 200 || answer.code == 404 || !answer.failed) break;
        if (attempt < kCheckAttempts) co_await engine::NextFrame{};
    }
    Client::OnlineState = (answer.code == 404 || answer.failed) ? 2 : 1;
    if (done) done();
}

engine::Task LaunchManager::CheckFunctionState(std::string name, std::function<void(bool)> done) {
    if (!currentGroup || currentGroup->name.empty()) {
        engine::Debug::LogError("Current group is invalid");
        if (done) done(false);
        co_return;
    }
    const std::string url =
        StringFormat::FormatArgs("{0}{1}/switch/{2}", Client::FileServerBaseUrl(), currentGroup->name, name);
    engine::Debug::Log("[CheckFunctionState requseturl:]" + url);
    if (!IsHttpUrl(url)) {
        engine::Debug::LogError("[CheckFunctionState Error:url is invalid ]" + url);
        if (done) done(false);
        co_return;
    }
    HeadAnswer answer;
    for (int attempt = 1; attempt <= kCheckAttempts; ++attempt) {
        auto request = engine::WebRequest::Head(url);
        std::shared_ptr<engine::WebRequestAsyncOperation> op = request->SendWebRequest();
        co_await op;
        answer = ReadAnswer(*request, "[CheckFunctionState responseCode:]");
        if (!answer.failed) break;
        if (attempt < kCheckAttempts) co_await engine::NextFrame{};
    }
    if (done) done(answer.code == 200 && !answer.failed);
}

}  // namespace qv
