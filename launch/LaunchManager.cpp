/*
 * Takes the game from start-up to a checked set of resources in two stages. RunLaunchChecks
 * repeats RunOnce, which gets a chain of JSON files through Fetch and TakeFetchResult and ends
 * with currentGroup chosen and its server list, notice and debug files fetched.
 * DecideVersionUpdate then compares the client with the server's version range and leads either to
 * the forced update or to RunPatchCheck, which drives the ResourceUpdateModule. The steps share
 * the downloader, localFileBytes and currentGroup, so fetches must run one after another.
 * CheckAppState and CheckFunctionState stand apart and send HEAD requests of their own.
 */
#include "launch/LaunchManager.h"

#include <cctype>
#include <ctime>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/EnhancedPackageConfig.h"
#include "foundation/GlobalConfigMgr.h"
#include "foundation/PackageConfig.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/ProductConfig.h"
#include "foundation/StringFormat.h"
#include "foundation/Util.h"
#include "foundation/ZipHelper.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {

// The checks go to our own file servers over the web; any other scheme (file://, ftp://)
// would answer from somewhere else entirely.
bool IsHttpUrl(const std::string& url) {
    // Only the URL's side is lowered, so the prefixes must be written in lower case. The cast
    // keeps bytes above 127 from reaching tolower as negative numbers.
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

void PauseLoadingImages() {
    if (auto* update = ResourceUpdateModule::GetInst()) update->PausePlayLoadingImage();
}
void ResumeLoadingImages() {
    if (auto* update = ResourceUpdateModule::GetInst()) update->StartPlayLoadingImage(false);
}

// Shows an OK box; the flag turns true when the player presses OK (the box closes). Null
// (logged) when no message box service is there to ask.
// The pressed flag of the last box a run of the checks put up.
struct RunBox {
    // Weak, so this record does not keep the flag alive: once the box's action and the waiting run
    // have both let go of it, there is nothing left to close.
    std::weak_ptr<bool> pressed;
    bool handled = false;  // shown through a link that names its boxes
    uint64_t handle = 0;   // 0 there: dropped as a duplicate, so no box of the run is up
    void reset() { *this = RunBox(); }
};
RunBox& LastRunBox() { return engine::SessionSlot<RunBox>(); }

// Handled boxes are preferred when both links exist, because only those can be withdrawn by handle
// later. The flag is shared by the caller, who waits on it, and the box's action, so either may go
// first.
std::shared_ptr<bool> ShowOkBox(const std::string& text, std::function<void()> onOk = {}) {
    ResourcesLinks& links = ResourcesLinks::Get();
    if (!links.showOkBox && !links.showHandledOkBox) {
        engine::Debug::LogError("[LaunchManager]no message box for: " + text);
        return nullptr;
    }
    auto pressed = std::make_shared<bool>(false);
    auto action = [pressed, onOk = std::move(onOk)] {
        *pressed = true;
        if (onOk) onOk();
        if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
    };
    RunBox& box = LastRunBox();
    box.handled = static_cast<bool>(links.showHandledOkBox);
    box.handle = 0;
    if (box.handled)
        box.handle = links.showHandledOkBox(text, std::move(action));
    else
        links.showOkBox(text, std::move(action));
    box.pressed = pressed;
    return pressed;
}

// A run stopped while its box waited (a new connect stops the old one) leaves the box up with
// nobody waiting on it: it is closed before the new run asks anything.
// Another box may stand above it, so the run's own box is withdrawn by its handle; only a
// message box that names no boxes leaves the one on top to close.
void CloseBoxOfAStoppedRun() {
    const RunBox box = LastRunBox();
    LastRunBox().reset();
    std::shared_ptr<bool> pressed = box.pressed.lock();
    // No flag means nobody holds the box any more; a true one means the player has already pressed
    // OK.
    if (!pressed || *pressed) return;
    *pressed = true;
    const ResourcesLinks& links = ResourcesLinks::Get();
    if (box.handled) {
        if (box.handle != 0 && links.withdrawMessageBox) links.withdrawMessageBox(box.handle);
        return;
    }
    if (links.closeMessageBox) links.closeMessageBox();
}

std::vector<std::string> BaseUrls(const std::string& setting) {
    std::vector<std::string> urls;
    size_t start = 0;
    // The bound includes the end of the string, where find gives npos and substr an empty piece,
    // so a closing semicolon does no harm: "a; ;b;" gives a and b, and an empty setting gives an
    // empty list.
    while (start <= setting.size()) {
        size_t end = setting.find(';', start);
        if (end == std::string::npos) end = setting.size();
        std::string url = setting.substr(start, end - start);
        while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) url.erase(url.begin());
        while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) url.pop_back();
        if (!url.empty()) urls.push_back(url);
        start = end + 1;
    }
    return urls;
}

}  // namespace

// Local time as fourteen digits. Fetch puts it behind ?v= so that the URL changes from one second
// to the next and a cache keyed by the full URL does not answer with an old copy.
std::string LaunchManager::TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%I%M%S", &local);
    return text;
}

engine::Task LaunchManager::WaitForNetwork() {
    // Pressing OK only leads back to this test, so the box returns until there is a network. With
    // no box service the test runs once a frame instead.
    while (!Util::NetAvailable()) {
        PauseLoadingImages();
        std::shared_ptr<bool> retry = ShowOkBox(ResourcesLinks::GetText(102), ResumeLoadingImages);
        if (retry) {
            engine::WaitUntil pressed([retry] { return *retry; });
            co_await pressed;
        } else {
            co_await engine::NextFrame{};
        }
    }
}

// Reports through state, not a return value: the downloader's error and bytes, or localFileBytes
// for local files. It comes back with a failed download only when there is no message box to ask
// with; otherwise it repeats until the download succeeds.
engine::Task LaunchManager::Fetch(std::string file, int failureText, std::string failureArg, bool logAsError) {
    // Cleared first, so that an entry missing from the zip leaves no value here instead of the
    // previous file's bytes.
    localFileBytes.reset();
    if (readLocalLaunchFiles) {
        auto [found, bytes] = ZipHelper::UnZipToBytesFromLocalServerJsonZipFile(file);
        if (found)
            localFileBytes = std::move(bytes);
        else
            engine::Debug::LogError("UnZipToBufferFromStreamingAssets Error:" + file);
        co_await engine::NextFrame{};
        co_return;
    }
    for (;;) {
        engine::Task download = downloader->Download(file + "?v=" + TimeStamp());
        co_await download;
        if (downloader->error.empty()) co_return;
        const std::string tag = logAsError ? "[DownloadProductConfigAndWriteToFile]" : "[DownloadAndWriteToFile]";
        if (logAsError)
            engine::Debug::LogError(tag + downloader->error);
        else
            engine::Debug::LogWarning(tag + downloader->error);
        PauseLoadingImages();
        std::string text = ResourcesLinks::GetText(failureText);
        if (!failureArg.empty()) text = StringFormat::FormatArgs(text, failureArg);
        std::shared_ptr<bool> retry = ShowOkBox(text);
        if (!retry) co_return;
        engine::WaitUntil pressed([retry] { return *retry; });
        co_await pressed;
    }
}

engine::Task LaunchManager::DownloadAndWriteToFile(std::string file) { return Fetch(std::move(file), 103, "", false); }

engine::Task LaunchManager::DownloadProductConfigAndWriteToFile(std::string chargeUrl) {
    return Fetch(std::move(chargeUrl), 105, "ProductConfig", true);
}

// Copies the result of the latest Fetch and clears nothing, so it has to be read before the next
// Fetch begins. For local files has_value tells a present but empty file, which counts as found,
// from a missing one.
std::pair<bool, std::vector<uint8_t>> LaunchManager::TakeFetchResult() const {
    if (readLocalLaunchFiles) return {localFileBytes.has_value(), localFileBytes.value_or(std::vector<uint8_t>{})};
    if (downloader && downloader->error.empty()) return {true, downloader->bytes};
    return {false, {}};
}

// `again` refers to a variable in the caller's frame, so the caller must stay until this task
// ends. It is set only after OK; with no message box it keeps its value.
engine::Task LaunchManager::AskToRunAgain(int text, std::string arg, bool& again) {
    PauseLoadingImages();
    std::string message = ResourcesLinks::GetText(text);
    if (!arg.empty()) message = StringFormat::FormatArgs(message, arg);
    std::shared_ptr<bool> pressed = ShowOkBox(message, ResumeLoadingImages);
    if (!pressed) co_return;
    engine::WaitUntil answered([pressed] { return *pressed; });
    co_await answered;
    again = true;
}

// Each repeat is a whole new run: RunOnce makes a new downloader, so the mirrors start in the
// configured order again. Any ending but Again leaves the loop, an incomplete run included.
engine::Task LaunchManager::RunLaunchChecks() {
    CloseBoxOfAStoppedRun();
    for (;;) {
        RunEnd end = RunEnd::Stopped;
        engine::Task run = RunOnce(end);
        co_await run;
        if (end != RunEnd::Again) break;
    }
}

engine::Task LaunchManager::RunOnce(RunEnd& end) {
    end = RunEnd::Stopped;
    // A run that stops early must not pass for the last complete one.
    IsGetGroupOk = false;
    dataPath = Util::DataPath();
    downloader = HttpDownloaderLink::Create(BaseUrls(Client::FileServerUrl()));
    engine::Task network = WaitForNetwork();
    co_await network;
    // Settled before the first fetch, because Fetch and TakeFetchResult both choose their source
    // by this flag and must agree.
    readLocalLaunchFiles = PackageCustomSystem::PackageCustomCfgMgr::GetInst().CheckIsReadLoadServerJson();
    engine::Debug::Log(std::string("isReadLocalSJson :") + (readLocalLaunchFiles ? "True" : "False"));

    // One launch file: fetched, then loaded. A file that was fetched but does not load is asked
    // about (OK runs the chain again); a zip entry that is missing cannot come back, so its box
    // quits.
    bool again = false;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine's own
    // frame. This works because fetchAndLoad is a local of RunOnce and each task it returns is
    // awaited here before RunOnce ends.
    auto fetchAndLoad = [this, &again](std::string file, bool product,
                                       std::function<bool(std::span<const uint8_t>)> load, std::string failure,
                                       bool& loaded) -> engine::Task {
        loaded = false;
        engine::Task fetch = product ? DownloadProductConfigAndWriteToFile(file) : DownloadAndWriteToFile(file);
        co_await fetch;
        auto [ok, bytes] = TakeFetchResult();
        if (ok && load(bytes)) {
            loaded = true;
            co_return;
        }
        engine::Debug::LogError(failure);
        if (!ok && readLocalLaunchFiles) {
            std::string text = StringFormat::FormatArgs(ResourcesLinks::GetText(105), file);
            ShowOkBox(text, [] { engine::Application::Quit(); });
            co_return;
        }
        // A failed download gets here only when Fetch found no message box, so asking again would
        // be no use: `again` stays false and the run stops.
        if (!ok) co_return;
        engine::Task ask = product ? AskToRunAgain(105, "ProductConfig", again) : AskToRunAgain(103, "", again);
        co_await ask;
    };
    bool loaded = false;

    PackageConfig packages;
    engine::Task step = fetchAndLoad(
        "package.json", false, [&packages](auto b) { return packages.Load(b); }, "Failed to load package config!",
        loaded);
    co_await step;
    // `again` turns true only when a fetched file did not load and the player pressed OK; the
    // other failures leave RunOnce as Stopped. The same test follows each file of the chain.
    if (!loaded) {
        end = again ? RunEnd::Again : RunEnd::Stopped;
        co_return;
    }
    const PackageConfig::Group* package = packages.FindPackage(engine::Application::identifier);
    // An unlisted package counts as id 0. With package id 3000, channel 12 and suffix 2 the sum is
    // 3000 + 12 + 200 = 3212, the number by which the group and later the store link are looked
    // up.
    Client::ChannelToLocateGroup = (package ? package->id : 0) + Client::Channel() + Client::groupSuffix * 100;

    step = fetchAndLoad(
        "package_config.json", false, [](auto b) { return EnhancedPackageConfig::Instance().Load(b); },
        "Failed to load package_config!", loaded);
    co_await step;
    if (!loaded) {
        end = again ? RunEnd::Again : RunEnd::Stopped;
        co_return;
    }
    if (const auto* product = EnhancedPackageConfig::Instance().FindProductPackage()) {
        step = fetchAndLoad(
            product->productUrl, true, [](auto b) { return ProductConfig::Instance().Load(b); },
            "Failed to load product config!", loaded);
        co_await step;
        if (!loaded) {
            end = again ? RunEnd::Again : RunEnd::Stopped;
            co_return;
        }
    } else {
        ProductConfig::hasSeverConfig() = false;
    }

    GroupConfig groups;
    step = fetchAndLoad(
        "group.json", false, [&groups](auto b) { return groups.Load(b); }, "Failed to load group config!", loaded);
    co_await step;
    if (!loaded) {
        end = again ? RunEnd::Again : RunEnd::Stopped;
        co_return;
    }
    const std::string url = Client::FileServerUrl();
    const std::string channel = std::to_string(Client::ChannelToLocateGroup);
    engine::Debug::Log("FindGroup:Url[" + url + "],Version[" + Client::Version() + "],Channel[" + channel + "]");
    const GroupConfig::Group* found = groups.FindGroup(Client::Version(), Client::ChannelToLocateGroup);
    if (!found) {
        // Nothing waits on this box: the run ends as Stopped at once, and OK only closes it.
        ShowOkBox(StringFormat::FormatArgs(ResourcesLinks::GetText(101), url, Client::Version(), channel));
        engine::Debug::LogError("Failed to location group! Url[" + url + "],Client.version[" + Client::Version() +
                                "],Channel[" + channel + "]");
        co_return;
    }
    // A copy, since `found` belongs to `groups`, which is gone when this run ends.
    currentGroup = *found;

    // The channel SDK's review answer, waited for a bounded time: a silent SDK must not hold
    // the launch behind "Connecting..." for ever.
    bool review = false;
    if (links.reviewAnswer) {
        const float until = engine::Time::realtimeSinceStartup() + kReviewAnswerSeconds;
        engine::WaitUntil answered([this, until] {
            return links.reviewAnswer().has_value() || engine::Time::realtimeSinceStartup() >= until;
        });
        co_await answered;
        // Asked once more after the wait, so an answer and a timeout are told apart by whether
        // there is a value, not by the clock.
        if (auto answer = links.reviewAnswer())
            review = *answer;
        else
            engine::Debug::LogWarning(
                "[LaunchManager]no review answer from the channel SDK; going on as not in review");
    }
    if (review) {
        engine::Debug::Log("开始下载：global_config.json");
        step = fetchAndLoad(
            "global_config.json", false, [](auto b) { return GlobalConfigMgr::instance().Load(b); },
            "Failed to load GlobalConfig config!", loaded);
        co_await step;
        if (!loaded) {
            end = again ? RunEnd::Again : RunEnd::Stopped;
            co_return;
        }
        auto [switchReview, name] = GlobalConfigMgr::instance().CheckNeedSwitchReview(Client::ChannelToLocateGroup,
                                                                                      engine::Application::identifier);
        if (switchReview) {
            engine::Debug::Log("匹配到Review切换：" + currentGroup->group + "=>" + name);
            // Only `group` is switched: the paths of the group files and the built patch URL
            // follow it, while CheckFunctionState goes on using the unchanged `name`.
            currentGroup->group = name;
        }
    }

    // One after another, because all three go through the same downloader and localFileBytes. A
    // file that does not load here is logged and does not stop the run, so IsGetGroupOk does not
    // promise that these three were loaded.
    engine::Task serverList = DownloadAndLoadServerList();
    co_await serverList;
    engine::Task notices = DownloadAndLoadNoticeFile();
    co_await notices;
    engine::Task debug = DownloadAndLoadDebugFile();
    co_await debug;
    IsGetGroupOk = true;
    end = RunEnd::Done;
}

namespace {
// A group of g1 and a name of notice.json fetch g1/notice.json. `launch` is a reference, so the
// manager must outlive the task; the other parameters are values, because the functions that call
// this return before it finishes.
engine::Task LoadGroupFile(LaunchManager& launch, std::string name, std::function<bool(std::span<const uint8_t>)> load,
                           std::string failure) {
    if (!launch.currentGroup) {
        engine::Debug::LogError("Current group is invalid");
        co_return;
    }
    engine::Task fetch = launch.DownloadAndWriteToFile(launch.currentGroup->group + "/" + name);
    co_await fetch;
    auto [ok, bytes] = launch.TakeFetchResult();
    // An empty `load` is tested before the call, as calling an empty std::function throws; it ends
    // in the same log line as a bad file.
    if (!ok || !load || !load(bytes)) engine::Debug::LogError(failure);
}
}  // namespace

engine::Task LaunchManager::DownloadAndLoadServerList() {
    return LoadGroupFile(*this, "server_list.json", links.loadServerList, "Failed to load serverlist config!");
}

engine::Task LaunchManager::DownloadAndLoadNoticeFile() {
    return LoadGroupFile(*this, "notice.json", links.loadNotices, "Failed to load server notice list config!");
}

engine::Task LaunchManager::DownloadAndLoadDebugFile() {
    return LoadGroupFile(
        *this, "debug.json", [](auto b) { return DebugConfig::Instance().Load(b); },
        "Failed to load server debug config!");
}

LaunchManager::VersionOutcome LaunchManager::DecideVersion(
    bool review, bool miniClient, const std::string& client,
    const std::optional<std::pair<std::string, std::string>>& range) {
    if (review) return VersionOutcome::PatchCheck;
    if (!range) return VersionOutcome::ForceUpdate;
    const std::optional<int> toMax = Util::VersionCompare(client, range->second, 3);
    const std::optional<int> toMin = Util::VersionCompare(client, range->first, 3);
    if (toMax && *toMax > 0) return VersionOutcome::ForceUpdate;
    // Above the maximum has already returned, so this means exactly equal to it.
    if (!miniClient && toMax && *toMax >= 0) return VersionOutcome::PatchCheck;
    if (toMin && toMax && *toMin >= 0 && *toMax <= 0) return VersionOutcome::PatchCheckWithClientFile;
    return VersionOutcome::ForceUpdate;
}

engine::Task LaunchManager::DecideVersionUpdate() {
    ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
    const auto range = links.serverVersionRange ? links.serverVersionRange() : std::nullopt;
    engine::Debug::Log(StringFormat::FormatArgs(
        "ClientVer({0})[{1}],ServerMinVer[{2}],ServerMaxVer[{3}],FileServerUrl[{4}]",
        std::to_string(module ? static_cast<int>(module->ClientVersionType()) : 0), Client::Version(),
        range ? range->first : std::string(), range ? range->second : std::string(), Client::FileServerUrl()));
    const VersionOutcome outcome =
        DecideVersion(ResourceUpdateModule::GetIOSSPMode(), module && module->IsMiniClient(), Client::Version(), range);
    if (outcome == VersionOutcome::ForceUpdate) {
        IsShowCloseServerNotice = false;
        engine::Task force = ShowForceUpdate(StoreUrl());
        co_await force;
        co_return;
    }
    if (!currentGroup) {
        engine::Debug::LogError("Current group is invalid");
        co_return;
    }
    engine::Task patch = RunPatchCheck(currentGroup->group, outcome == VersionOutcome::PatchCheckWithClientFile);
    co_await patch;
}

// The channel's first link. An unknown group or channel, or a channel without links, gives an
// empty string, for which the forced update's button opens nothing.
std::string LaunchManager::StoreUrl() const {
    if (!currentGroup) return {};
    auto it = currentGroup->channels.find(Client::ChannelToLocateGroup);
    if (it == currentGroup->channels.end() || it->second.urls.empty()) return {};
    return it->second.urls.front();
}

engine::Task LaunchManager::ShowForceUpdate(std::string url) {
    ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
    if (module) module->ChangeUIState(UIResUpdateStateEnum::ForceUpdate);
    // The store is the player's only way on; a link that is not a web address is not opened.
    auto onButton = [url] {
        ResumeLoadingImages();
        if (url.empty()) return;
        if (IsHttpUrl(url))
            engine::Application::OpenURL(url);
        else
            engine::Debug::LogError("[LaunchManager]store link is not a web address: " + url);
    };
    PauseLoadingImages();
    bool shown = false;
    if (links.noticeExists && links.noticeExists(ForceUpdateNotice) && links.showNotice)
        shown = links.showNotice(ForceUpdateNotice, onButton, url);
    if (!shown) {
        // Without a notice the player would face a blank screen that never moves on.
        const auto range = links.serverVersionRange ? links.serverVersionRange() : std::nullopt;
        const std::string text = StringFormat::FormatArgs(ResourcesLinks::GetText(303), Client::Version(),
                                                          range ? range->first : "", range ? range->second : "");
        if (links.showCustomNotice)
            links.showCustomNotice(ResourcesLinks::GetText(302), text, ResourcesLinks::GetText(304), url, onButton);
        else
            engine::Debug::LogError("[LaunchManager]no notice panel for the forced update: " + text);
    }
    engine::Ref<ResourceUpdateModule> held(module);
    // This wait needs a live module that reports isDown. Unlike the waits in RunPatchCheck it does
    // not end when the module goes, so a missing module keeps the launch here.
    engine::WaitUntil checked([held] { return held && held->isDown(); });
    co_await checked;
}

// An address from the link is used as it stands, without the group. Otherwise it is built from the
// downloader's first mirror, or from the base URL when there is none: mirror m and group g1 give
// m/g1/assets.
void LaunchManager::SetPatchUrl(const std::string& group) {
    ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
    if (!module) return;
    std::string url = links.patchServerUrl ? links.patchServerUrl() : std::string();
    if (url.empty()) {
        // The mirror that answered the chain serves the patch too.
        std::vector<std::string> bases = downloader ? downloader->baseUrls() : std::vector<std::string>{};
        std::string base = bases.empty() ? Client::FileServerBaseUrl() : bases.front();
        if (!base.empty() && base.back() != '/') base += '/';
        url = base + group + "/assets";
    }
    module->SetUrl(url);
}

// True means the notice is up and the launch waits on its button; RunPatchCheck then returns
// without checking. The marker file in the persistent data folder turns the notice off.
bool LaunchManager::TryShowCloseServerNotice() {
    if (engine::Files::FileExists(engine::Application::persistentDataPath() + CloseServerMarker)) return false;
    if (!links.noticeExists || !links.noticeExists(CloseServerNotice) || !links.showNotice) return false;
    PauseLoadingImages();
    const bool shown = links.showNotice(
        CloseServerNotice,
        [] {
            // The handler captures nothing and looks up the manager and the module when pressed,
            // since the notice can stay up long after this call has returned.
            ResumeLoadingImages();
            if (auto& close = LaunchManager::Instance().links.closeNotice) close();
            if (auto* update = ResourceUpdateModule::GetInst()) update->ReConnectServerAndDownload();
        },
        "");
    if (!shown) {
        engine::Debug::LogError("[LaunchManager]the close-server notice could not be shown; the launch goes on");
        // Undoes the pause above, as no button will.
        ResumeLoadingImages();
    }
    return shown;
}

engine::Task LaunchManager::RunPatchCheck(std::string group, bool isDownLoadClientVersionFile) {
    // The module needs its address before either download below is started.
    SetPatchUrl(group);
    IsShowCloseServerNotice = TryShowCloseServerNotice();
    if (IsShowCloseServerNotice) co_return;
    engine::Debug::LogWarning("DownloadPatchFiles Continue");
    ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
    if (!module) {
        engine::Debug::LogError("[LaunchManager]no update module for the bundle check");
        co_return;
    }
    engine::Ref<ResourceUpdateModule> held(module);
    if (isDownLoadClientVersionFile) {
        engine::Debug::LogWarning("[ResUpdate] TryDownloadClientVersionFile");
        module->TryDownloadClientVersionFile();
        engine::WaitUntil fetched([held] { return !held || held->isClientFileDown(); });
        co_await fetched;
        if (!held) co_return;
        engine::Debug::LogWarning("[ResUpdate] DownloadClientVersionFile OK");
    }
    held->StartCheckABFile();
    // A module that goes while the check runs ends the wait with it.
    engine::WaitUntil done([held] { return !held || held->isDown(); });
    co_await done;
}

engine::Task LaunchManager::RecheckResourceUpdate() {
    engine::Debug::Log("[Launcher]Recheck resources update.");
    // Starts as true and turns false only at the very end, when the module lists files to update;
    // each early return therefore counts as a good recheck.
    IsRecheckOk = true;
    engine::Task serverList = DownloadAndLoadServerList();
    co_await serverList;
    const auto range = links.serverVersionRange ? links.serverVersionRange() : std::nullopt;
    const std::optional<int> toMax = range ? Util::VersionCompare(Client::Version(), range->second, 3) : std::nullopt;
    ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
    // With a maximum of 1.4.0 a client at 1.4.0 is done here. A range that is missing or cannot be
    // compared does not stop the recheck; NeedCheckUpdate then decides.
    if ((toMax && *toMax >= 0) || !module || !module->NeedCheckUpdate()) co_return;
    engine::Ref<ResourceUpdateModule> held(module);
    module->TryDownloadFileTxt(true);
    engine::WaitUntil listed([held] { return !held || held->IsFileListMd5Ok(); });
    co_await listed;
    if (!held) co_return;
    held->ReadFileListJsonVerify();
    held->ChangeClientVersion2ServerNew();
    held->CheckLocalPathABFileList();
    co_await engine::EndOfFrame{};
    // The module may have gone during the frame, so the handle is tested again before its list is
    // read.
    if (held && !held->NeedUpdateABFileList().empty()) IsRecheckOk = false;
}

LaunchManager& LaunchManager::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<LaunchManager>>();
    if (!slot) slot = std::make_unique<LaunchManager>();
    return *slot;
}

// Calls `done` whichever way it ends. OnlineState becomes 1 for an answer without an error, such
// as 200, and 2 for a 404 or when the last attempt still fails, so having no network gives 2 as
// well.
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
    // The format puts nothing between the base and the group's name, so the base URL has to end in
    // a slash.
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
        // Here a 404 counts as a failure and is asked again, unlike in CheckAppState; a switch
        // that does not exist costs all the attempts before `done` gets false.
        if (!answer.failed) break;
        if (attempt < kCheckAttempts) co_await engine::NextFrame{};
    }
    // Only an exact 200 switches the function on: a 204 without an error still gives false.
    if (done) done(answer.code == 200 && !answer.failed);
}

}  // namespace qv
