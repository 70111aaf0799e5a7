// The launcher singleton: the launch chain (network wait, then package.json, package_config.json,
// the product file, group.json, in review global_config.json, and the chosen group's server
// list, notices and debug switches, from the file servers or the package's "serverjson.zip"),
// the launch group it chose, and the two server checks the game manager starts for the scripts
// (online state, feature switches). Every operation is a task that the caller starts on a
// component of its own. Main thread only; one chain run at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "foundation/GroupConfig.h"
#include "resources/HttpDownloaderLink.h"

namespace qv {

class LaunchManager {
public:
    // Attempts per check, the first one included.
    static constexpr int kCheckAttempts = 3;

    // Created on first use; dropped by the runtime reset.
    static LaunchManager& Instance();

    // Asks the package's online-check address (Client::CheckOnlineUrl) whether this package is
    // still served. An answer other than 200 or 404 that carries an error is asked again, up to
    // kCheckAttempts in all. Then Client::OnlineState becomes 2 (offline) for a 404 or a last
    // attempt that failed, else 1, and `done` runs once. An address that is not http(s) is
    // logged and `done` runs with the state unchanged.
    engine::Task CheckAppState(std::function<void()> done);

    // Asks "<file server><group name>/switch/<name>" whether the feature is switched on: `done`
    // receives true only for a 200 answer without error. A failed request is asked again, up
    // to kCheckAttempts in all, a frame apart. Without a current group (or one without a name),
    // or for an address that is not http(s), it logs and calls back with false.
    engine::Task CheckFunctionState(std::string name, std::function<void(bool)> done);

    // The launch group chosen for this run; none until one is chosen.
    std::optional<GroupConfig::Group> currentGroup;

    // How long the chain waits for the channel SDK's review answer before it goes on as not in
    // review, in seconds of real time.
    static constexpr float kReviewAnswerSeconds = 10.0f;

    // What the chain needs of its neighbours, filled at start-up. An empty slot falls back as noted.
    struct Links {
        // The channel SDK's review answer, none until it has arrived; empty: not in review.
        std::function<std::optional<bool>()> reviewAnswer;
        // Load the group's server list / notices into their records; false when they do not load.
        // Empty: logged as not loadable.
        std::function<bool(std::span<const uint8_t>)> loadServerList;
        std::function<bool(std::span<const uint8_t>)> loadNotices;
        // The loaded server list's version range {min, max} (none before one loaded) and its
        // patch folder ("" when it gives none).
        std::function<std::optional<std::pair<std::string, std::string>>()> serverVersionRange;
        std::function<std::string()> patchServerUrl;
        // Login notices by kind: whether one is listed; showing one forced (answers whether it
        // was put up); closing the notice panel; a notice panel with given texts.
        std::function<bool(int kind)> noticeExists;
        std::function<bool(int kind, std::function<void()> onButton, const std::string& url)> showNotice;
        std::function<void()> closeNotice;
        // The update notice before a large download, under the notice service's once-a-day
        // rule, with its button text and the size as button URL; answers whether it was put up.
        std::function<bool(std::function<void()> onButton, const std::string& buttonText, const std::string& url)>
            showUpdateNotice;
        std::function<void(const std::string& title, const std::string& text, const std::string& button,
                           const std::string& url, std::function<void()> onButton)>
            showCustomNotice;
    };
    Links links;

    // Notice kinds the launch shows.
    static constexpr int CloseServerNotice = 1;
    static constexpr int UpdateNotice = 2;
    static constexpr int ForceUpdateNotice = 4;

    // What the client's version against the server list's range asks for.
    enum class VersionOutcome { PatchCheck, PatchCheckWithClientFile, ForceUpdate };
    // First row that applies: review mode: patch check; client above the maximum: forced update;
    // not a mini client at the maximum: patch check; within the range: patch check with the
    // server's client version file; else (below the minimum, or no readable range) forced update.
    // Versions compare on their first three parts.
    static VersionOutcome DecideVersion(bool review, bool miniClient, const std::string& client,
                                        const std::optional<std::pair<std::string, std::string>>& range);

    // The download step after a complete chain run: the version decision, then the patch check
    // or the forced update.
    engine::Task Download() { return DecideVersionUpdate(); }
    engine::Task DecideVersionUpdate();
    // Puts the screen into the forced-update state and offers the store link: the force-update
    // notice, or without one a built-in notice (texts 302, 303 with the version and the range,
    // button 304). Opens only http(s) store links. Never ends while the bundle check has not run.
    engine::Task ShowForceUpdate(std::string url);
    // The store link of the current group for the launch channel; "" when it has none.
    std::string StoreUrl() const;

    // Points the update module at the patch folder, stops at the close-server notice, optionally
    // fetches the server's client version file, then runs the bundle check to its end.
    engine::Task RunPatchCheck(std::string group, bool isDownLoadClientVersionFile);
    // The server list's patch folder, else the base URL that answered the chain + group + "/assets".
    void SetPatchUrl(const std::string& group);
    // Shows the close-server notice unless the marker file exists; true when it was put up.
    bool TryShowCloseServerNotice();
    static constexpr const char* CloseServerMarker = "/qv.tmp";
    // The close-server notice stopped the launch; the notice's button starts it again.
    bool IsShowCloseServerNotice = false;

    // Before a login: reads the server list again and, unless the client is at the maximum,
    // fetches the file lists and sorts the bundles; IsRecheckOk turns false when bundles are due.
    engine::Task ReCheckResUpdate() { return RecheckResourceUpdate(); }
    engine::Task RecheckResourceUpdate();
    bool IsRecheckOk = true;

    // The chain task; afterwards IsGetGroupOk tells whether it reached its end.
    engine::Task Connect() { return RunLaunchChecks(); }
    engine::Task RunLaunchChecks();
    // Ends once the device reports a network; box 102 after each look without one.
    engine::Task WaitForNetwork();
    // Fetches one launch file ("?v=" and a time stamp after the path) with the chain's downloader,
    // asking the player with box 103 (box 105 with "ProductConfig" for the product file) after
    // each failure; in package-zip mode reads the zip's entry once. Read the outcome with
    // TakeFetchResult.
    engine::Task DownloadAndWriteToFile(std::string file);
    engine::Task DownloadProductConfigAndWriteToFile(std::string chargeUrl);
    std::pair<bool, std::vector<uint8_t>> TakeFetchResult() const;
    // The group files of the current group, each loaded into its record; a failure is logged and
    // the record keeps what it held.
    engine::Task DownloadAndLoadServerList();
    engine::Task DownloadAndLoadNoticeFile();
    engine::Task DownloadAndLoadDebugFile();

    // The local time as yyyyMMddhhmmss on the 12-hour clock, the "?v=" stamp of every fetch.
    static std::string TimeStamp();

    std::string dataPath;
    std::shared_ptr<IHttpDownloader> downloader;
    // True when the last chain run reached its end; cleared when a run starts.
    bool IsGetGroupOk = false;
    bool readLocalLaunchFiles = false;
    std::optional<std::vector<uint8_t>> localFileBytes;

private:
    enum class RunEnd { Done, Stopped, Again };
    engine::Task RunOnce(RunEnd& end);
    engine::Task Fetch(std::string file, int failureText, std::string failureArg, bool logAsError);
    // Box 103 (or 105 naming the file) for a launch file that was fetched but does not load; its
    // OK runs the chain again. False when no box can be shown.
    engine::Task AskToRunAgain(int text, std::string arg, bool& again);
};

}  // namespace qv
