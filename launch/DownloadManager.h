// The download manager, added at start-up as "DownloadManager": the scripts fetch a text file
// from a URL through it. Each download shows the waiting overlay while it runs, hands the body
// to the script's callback as text (nothing is stored) and, on failure, asks the player whether
// to try again. Only http and https URLs are fetched. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Task.h"
#include "frame/Base.h"

namespace qv {

class DownloadManager : public Manager {
public:
    using CallBack = std::function<void(std::string)>;
    std::string TypeName() const override { return "DownloadManager"; }

    // Fetches domain + file and calls `callBack` with the body; `hint` is the id of the hint
    // text shown when the fetch fails. Answers the download's id (1, 2, 3, ... in the life of
    // the manager), also for a refused domain.
    int32_t HttpDownload(const std::string& domain, const std::string& file, CallBack callBack, int32_t hint);
    // Forgets the callback of the download; the download goes on.
    void CloseCallBack(int32_t id);
    bool HasCallBack(int32_t id) const { return callBacks.count(id) > 0; }

private:
    engine::Task DownloadRoutine(int32_t id, std::string domain, std::string file, int32_t hint);

    std::map<int32_t, CallBack> callBacks;
    int32_t lastCallBackId = 0;
};

}  // namespace qv
