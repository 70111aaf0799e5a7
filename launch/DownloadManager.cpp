/*
 * Runs each script download as a coroutine of its own, tied to its callback only by the id.
 * HttpDownload files the callback in callBacks and starts DownloadRoutine, which loops over fetch,
 * message box and answer until the body arrives or the player cancels. Whoever takes the entry out
 * of the map first, the finished download or CloseCallBack, decides whether the callback runs.
 */
#include "launch/DownloadManager.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "foundation/LanguageService.h"
#include "frame/FrameLinks.h"
#include "launch/HttpDownloader.h"

namespace qv {
namespace {

constexpr int kNormalWaiting = 1;  // UI_Waiting_Panel_Manager.FloatType.NORMALWAITTING

bool IsWebUrl(const std::string& url) {
    // The scheme is compared as written, in lower case, and something must follow it: a bare
    // scheme is refused, and so is one in capitals.
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s = scheme;
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

void ShowWaiting() {
    if (FrameLinks::Get().showWaiting) FrameLinks::Get().showWaiting(kNormalWaiting);
}

void HideWaiting() {
    if (FrameLinks::Get().hideWaiting) FrameLinks::Get().hideWaiting(kNormalWaiting);
}

}  // namespace

int32_t DownloadManager::HttpDownload(const std::string& domain, const std::string& file, CallBack callBack,
                                      int32_t hint) {
    // Counted before the check, so a refused domain uses up a number too: if the first call is
    // refused it answers 1, and the next download gets 2.
    const int32_t id = ++lastCallBackId;
    if (!IsWebUrl(domain)) {
        engine::Debug::LogError("[DownloadManager]refused a download from " + domain + ": not an http or https URL");
        return id;
    }
    callBacks[id] = std::move(callBack);
    StartCoroutine(DownloadRoutine(id, domain, file, hint));
    return id;
}

void DownloadManager::CloseCallBack(int32_t id) { callBacks.erase(id); }

engine::Task DownloadManager::DownloadRoutine(int32_t id, std::string domain, std::string file, int32_t hint) {
    ShowWaiting();
    for (;;) {
        struct Answer {
            bool retry = false;
            bool isBreak = false;
        };
        // A fresh answer for each round. The box's handlers share ownership of it, so they can
        // still write to it after this coroutine is gone.
        auto answer = std::make_shared<Answer>();
        auto downloader = std::make_shared<HttpDownloader>(std::vector<std::string>{domain});
        co_await downloader->Download(file);
        if (downloader->error.empty()) {
            auto it = callBacks.find(id);
            if (it != callBacks.end()) {
                // Moved out and erased before the call, so a callback that starts a download or
                // closes an id can change the map without touching an iterator in use.
                CallBack callBack = std::move(it->second);
                callBacks.erase(it);
                if (callBack) callBack(std::string(downloader->bytes.begin(), downloader->bytes.end()));
            }
            HideWaiting();
            co_return;
        }
        engine::Debug::LogError("[DownloadManager]" + downloader->error);
        FrameLinks& links = FrameLinks::Get();
        if (!links.showMessageBox) {
            engine::Debug::LogError("[DownloadManager]no message box service: download " + std::to_string(id) +
                                    " is given up");
            CloseCallBack(id);
            HideWaiting();
            co_return;
        }
        MessageBoxRequest box;
        box.content = LanguageService::Instance().GetFromFile(TextType::HINT, hint);
        box.onOk = [answer] {
            answer->retry = true;
            if (FrameLinks::Get().closeMessageBox) FrameLinks::Get().closeMessageBox();
        };
        // The box may outlive the manager.
        box.onCancel = [self = engine::Ref<DownloadManager>(this), answer, id] {
            // `retry` only ends the wait below; `isBreak` then tells Cancel from OK.
            answer->retry = true;
            answer->isBreak = true;
            if (self) self->CloseCallBack(id);
            if (FrameLinks::Get().closeMessageBox) FrameLinks::Get().closeMessageBox();
        };
        box.showCancel = true;
        // Every failed download gets its own box: two failing with the same hint must both be
        // answered, so the box is not dropped as a duplicate of the other's.
        box.needUnique = false;
        box.stackCurrent = true;
        links.showMessageBox(std::move(box));
        while (!answer->retry) co_await engine::NextFrame{};
        if (answer->isBreak) {
            HideWaiting();
            co_return;
        }
    }
}

}  // namespace qv
