/*
 * Runs start-up as two flows that meet in the DriverState slot: the StartUp coroutine decides,
 * waits and starts transfers, while LateUpdate finds, frame by frame, which bundles have arrived.
 * DownloadPatchBundles appends records to DownloadingList; UpdateDownloadProgress erases them and
 * has FinishedPatchCount raised, which is what lets StartUp's wait for the patch end.
 * ResetDownload has to come before a patch list is counted, because PreparePatchList adds to the
 * totals. The static getters read the slot and need no instance, while byte counts and sample
 * times live in the component.
 */
#include "resources/BundleLoadManager.h"

#include <cstdio>

#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "foundation/Client.h"
#include "resources/AssetBundleModule.h"
#include "resources/CacheStream.h"
#include "resources/MyComponentCtrl.h"
#include "resources/ResourcesLinks.h"
#include "resources/UpdateModuleLink.h"

namespace qv {
namespace {

struct DriverState {
    engine::Ref<BundleLoadManager> instance;
    bool IsBundleInitOk = false;
    // Tells an empty patch list from none: PatchABPaths() gives null while this is false, and
    // DownloadPatchBundles stops if a reset clears it during a wait.
    bool hasPatchPaths = false;
    std::vector<std::string> PatchABPaths;
    // One entry per patch bundle, false until its arrival has been counted, so that no bundle
    // raises FinishedPatchCount twice.
    std::map<std::string, bool> PatchFinished;
    int32_t PatchCount = 0;
    int32_t FinishedPatchCount = 0;
    float LoadedProcess = 0;
    std::vector<PatchDownloadRecord> DownloadingList;
    void reset() { *this = DriverState(); }
};

DriverState& S() { return engine::SessionSlot<DriverState>(); }

// The format must take exactly one double; a result longer than 63 characters is cut off, not
// overrun.
std::string Format(const char* fmt, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

// Fills the first {0} only; a text without the placeholder comes back unchanged.
std::string Replace0(std::string text, const std::string& value) {
    auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

BundleLoadManager* BundleLoadManager::GetInst(engine::GameObject* host) {
    if (S().instance) return S().instance.get();
    auto* driver = MyComponentCtrl::Attach<BundleLoadManager>("_BundleLoadManager", false, host, true, true);
    S().instance = driver;
    return driver;
}

// Covers a component that was put on an object without GetInst; an instance already in the slot
// keeps its place.
void BundleLoadManager::Awake() {
    if (!S().instance) S().instance = this;
}

float BundleLoadManager::LoadedProcess() { return S().LoadedProcess; }
const std::vector<std::string>* BundleLoadManager::PatchABPaths() {
    return S().hasPatchPaths ? &S().PatchABPaths : nullptr;
}
bool BundleLoadManager::IsBundleInitOk() { return S().IsBundleInitOk; }
int32_t BundleLoadManager::PatchCount() { return S().PatchCount; }
int32_t BundleLoadManager::FinishedPatchCount() { return S().FinishedPatchCount; }
const std::vector<PatchDownloadRecord>& BundleLoadManager::DownloadingList() { return S().DownloadingList; }

// Works from file counts, where UpdateDownloadProgress works from bytes: 3 of 4 files give 0.75.
// With no patch files the result is -1, and a negative value also holds back the timed panel
// refresh there.
void BundleLoadManager::UpdateLoadedProcess() {
    S().LoadedProcess = S().PatchCount >= 1 ? static_cast<float>(S().FinishedPatchCount) / S().PatchCount : -1.0f;
}

// Asks the update module for its current difference list rather than the copy in PatchABPaths, so
// the answer does not depend on PreparePatchList having run. False without an update module.
bool BundleLoadManager::CheckIsDownloadPatchABFile(const std::string& name) {
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    if (!update) return false;
    auto list = update->PatchABFileDiffList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Clears one patch's totals, in the component and in the slot together, so that the two cannot
// disagree. DownloadTimes and IsDownloading are left as they are.
void BundleLoadManager::ResetDownload() {
    m_DisplayedBytes = 0;
    SampleProgressBytes = 0;
    LastSampleTime = 0;
    FinishedBytes = 0;
    SampleFinishedBytes = 0;
    S().PatchCount = 0;
    S().FinishedPatchCount = 0;
    S().LoadedProcess = 0;
    PartialBytes.clear();
    S().DownloadingList.clear();
    S().PatchFinished.clear();
    S().PatchABPaths.clear();
    S().hasPatchPaths = false;
}

void BundleLoadManager::SetPanelText(int id) {
    if (IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst()) {
        update->SetUIText(ResourcesLinks::GetText(id), "", "");
    }
}

void BundleLoadManager::ABLoadMgrInit(std::function<void()> done) {
    engine::Task task = StartUp(std::move(done));
    StartCoroutine(std::move(task));
}

// The raw update pointer is held across every wait, so the module has to outlive this task. Each
// early co_return skips done and leaves IsBundleInitOk unset.
engine::Task BundleLoadManager::StartUp(std::function<void()> done) {
    preloadOK = false;
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    const bool mini = update ? update->IsMiniClient() : false;
    const int versionType = update ? static_cast<int>(update->ClientVersionType()) : 0;
    const bool iosSP = update ? update->IsIOSSPMode() : false;
    engine::Debug::Log("[BundLoad]Initialize IsMiniClient:" + std::string(mini ? "True" : "False") +
                       ",ClientVersionType:" + std::to_string(versionType) +
                       ",IsIOSSPMode:" + std::string(iosSP ? "True" : "False"));
    std::string source = update ? update->Url() : engine::Application::streamingAssetsPath() + "/";
    AssetBundleModule::SetSourceAssetBundleURL(source);
    // Decided once, so that the file list check, the patch and the version refresh at the end all
    // follow the same answer.
    const bool needUpdateCheck = update && !iosSP && update->NeedCheckUpdate();
    bool forcePatch = false;
    if (needUpdateCheck) {
        forcePatch = update->ClientVersionType() == ClientVersionNewType::ServerNew_SPath ||
                     update->ClientVersionType() == ClientVersionNewType::ServerNew_DPath || mini;
        // A list already on disk is enough unless a patch is forced; otherwise nothing goes on
        // until the downloaded list passes its MD5 check.
        if (forcePatch || !update->ExistsDPathFileList()) {
            update->TryDownloadFileTxt(true);
            engine::WaitUntil listOk([update] { return update->IsFileListMd5Ok(); });
            co_await listOk;
        }
    }
    AssetBundleModule::Initialize();
    engine::WaitUntil manifest([] {
        AssetBundleModule* bundles = AssetBundleModule::GetInst();
        return bundles && bundles->AssetBundleManifestObject() != nullptr;
    });
    // Everything below relies on the manifest: BundleLoadTask takes a bundle's dependencies from
    // it.
    co_await manifest;
    if (needUpdateCheck) {
        update->CheckLocalPathABFileList();
        co_await engine::EndOfFrame{};
        // A forced patch takes this branch even when no file needs updating. PatchCount may then
        // be 0, and the completion wait below ends at once because 0 < 0 is false.
        if (forcePatch || !update->NeedUpdateABFileList().empty()) {
            update->ChangeUIState(UIResUpdateStateEnum::ResUpdating);
            update->CheckPatchABFileDiff();
            engine::WaitUntil confirmed([update] { return update->IsContinueDownloadABFile(); });
            co_await confirmed;
            engine::Task patch = DownloadPatchBundles();
            co_await patch;
            // DownloadPatchBundles returns once the last transfer has been started, not finished.
            // The counts tested here advance in LateUpdate, which stands still during a reset, so
            // the reset has to be tested first.
            engine::WaitUntil complete([this, update] {
                if (update->IsResetting()) {
                    SetPanelText(104);
                    return true;
                }
                if (S().FinishedPatchCount < S().PatchCount) return false;
                update->ChangeUIState(UIResUpdateStateEnum::LoadResource);
                SetPanelText(205);
                return true;
            });
            co_await complete;
            if (update->IsResetting()) co_return;
            // Runs only after every patch file has been counted as finished, so the list handed
            // over does not name bundles that are still on their way.
            update->SetPatchFileListToDPath();
            update->SetIsMiniClient(false);
        } else {
            update->ChangeUIState(UIResUpdateStateEnum::LoadResource);
            SetPanelText(205);
            update->SetPatchFileListToDPath();
            update->SetIsMiniClient(false);
        }
        // A commit that could not be made waits for the retry box: the staged names are not
        // in the cache yet.
        if (update->IsPatchCommitPending()) {
            engine::WaitUntil committed([update] { return !update->IsPatchCommitPending() || update->IsResetting(); });
            co_await committed;
            if (update->IsResetting()) co_return;
        }
        // A commit that failed with no way to ask for a retry ends the start-up as a reset
        // does: no preloads, no ready report.
        if (update->IsPatchCommitFailed()) {
            engine::Debug::LogError("[BundleLoad]the start-up ends: the patch could not be committed");
            co_return;
        }
    }
    // The patch is over: its counts and list are dropped, and PatchABPaths() gives null again
    // while the resident bundles load.
    ResetDownload();
    preloadOK = false;
    std::function<void()> preloaded = [this] { preloadOK = true; };
    // Preloading runs as a coroutine of its own and reports through preloadOK. The flag is cleared
    // before the start, so a callback that comes at once is not lost.
    engine::Task preload = AssetBundleModule::GetInst()->PreloadOnStart(preloaded);
    StartCoroutine(std::move(preload));
    engine::WaitUntil ready([this] { return preloadOK; });
    co_await ready;
    // The callback runs before IsBundleInitOk is set, so code called from it must not wait for
    // that flag.
    if (done) done();
    if (needUpdateCheck) {
        update->RefreshDPathManifestFileAndClientJson();
        if (auto version = update->LoadVersionFileFromCacheJsonFile()) Client::SetClientVersion(*version);
    }
    S().IsBundleInitOk = true;
    engine::Debug::Log("[BundleLoad]Initialize finish.");
    CacheStream::Clear();
}

// Adds to PatchCount without clearing it, hence the ResetDownload before it. The names must be
// distinct: a repeated one would count twice in PatchCount but could finish only once, and StartUp
// would keep waiting.
void BundleLoadManager::PreparePatchList() {
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    if (!update) return;
    S().PatchABPaths = update->PatchABFileDiffList();
    S().hasPatchPaths = true;
    for (const auto& name : S().PatchABPaths) {
        S().PatchFinished[name] = false;
        ++S().PatchCount;
    }
}

engine::Task BundleLoadManager::DownloadPatchBundles() {
    ResetDownload();
    PreparePatchList();
    if (!S().hasPatchPaths) co_return;
    for (size_t i = 0; i < S().PatchABPaths.size(); ++i) {
        std::string name = S().PatchABPaths[i];
        if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->DownLoadAssetBundle(name, nullptr);
        // The record is what UpdateDownloadProgress polls; without it the bundle's arrival would
        // never be counted.
        S().DownloadingList.push_back({name, false, engine::Time::realtimeSinceStartup()});
        // The limit counts transfers: a finished one whose file is still checked and flushed on
        // a worker gives its place to the next, so the disk's pace does not hold the network's
        // (within m_MaxPendingNum files waiting for it).
        auto room = [this] {
            return static_cast<int32_t>(AssetBundleModule::TransferringCount()) < m_MaxDownloadNum &&
                   static_cast<int32_t>(S().DownloadingList.size()) < m_MaxPendingNum;
        };
        // The bundle has been requested by now, so this waits for room for the next one. With a
        // limit of 10 and 10 transfers running, the loop goes on when the count falls to 9.
        if (!room()) {
            engine::WaitUntil free(room);
            co_await free;
        }
        // A reset during the wait may have emptied PatchABPaths, so both signs of it are checked
        // before the loop reads the list again.
        IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
        if ((update && update->IsResetting()) || !S().hasPatchPaths) co_return;
    }
}

// Returns true once per bundle, on the call that first sees it in the module's download list; that
// call also counts it. Later calls return false, as do empty names and, with an error logged,
// names outside the patch list.
bool BundleLoadManager::CheckNeedDownLoadPatchAB(const std::string& name) {
    if (name.empty()) return false;
    auto it = S().PatchFinished.find(name);
    if (it == S().PatchFinished.end()) {
        engine::Debug::LogError("CheckNeedDownLoadPatchAB Error: " + name + " is not exist!");
        return false;
    }
    if (!it->second && AssetBundleModule::IsInDownLoadList(name)) {
        it->second = true;
        ++S().FinishedPatchCount;
        return true;
    }
    return false;
}

void BundleLoadManager::LateUpdate() { UpdateDownloadProgress(); }

// The limits are strict: 1024 still reads "1024 B/s", while 1536 reads "1.50 K/s".
std::string BundleLoadManager::SpeedText(float speed) {
    if (speed > 1048576) return Format("%.2f M/s", speed / 1048576.0);
    if (speed > 1024) return Format("%.2f K/s", speed / 1024.0);
    return Format("%.0f B/s", speed);
}

// Both numbers are in units of 1048576 bytes: 1572864 of 10485760 reads "1.50M/10.00M".
std::string BundleLoadManager::ProgressText(int64_t shown, int64_t total) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2fM/%.2fM", shown / 1048576.0, total / 1048576.0);
    return buf;
}

// Every frame collects arrivals and byte differences, but the panel is redrawn about once a
// second. Returning early during a reset keeps arrivals from being counted against a patch that is
// being abandoned.
void BundleLoadManager::UpdateDownloadProgress() {
    IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
    if (update && update->IsResetting()) return;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - LastSampleTime;
    bool sampleDue = false;
    if (elapsed > 1.0f) {
        sampleDue = true;
        LastSampleTime = now;
    }
    int64_t runningBytes = 0;
    auto& list = S().DownloadingList;
    if (!list.empty()) {
        IsDownloading = true;
        static const std::map<std::string, int64_t> none;
        const std::map<std::string, int64_t>& sizes = update ? update->ABNameAndFileSizeList() : none;
        // The index moves on only when the entry stays, since erasing one shifts the next into its
        // place.
        for (size_t i = 0; i < list.size();) {
            // Read in place: the entry is erased only after its last use below.
            const std::string& name = list[i].ABName;
            auto sizeIt = sizes.find(name);
            int64_t size = sizeIt == sizes.end() ? 0 : sizeIt->second;
            if (CheckNeedDownLoadPatchAB(name)) {
                if (update) update->AddToFileTxtVerify(name);
                FinishedBytes += size;
                // A bundle with a partial entry has already fed SampleProgressBytes. One that
                // arrived before any partial reading adds its whole size to the speed sample,
                // provided a download time was recorded for it.
                if (PartialBytes.erase(name) == 0 && DownloadTimes.count(name)) SampleFinishedBytes += size;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            float p = AssetBundleModule::GetDownLoadFileInfo(name);
            auto bytes = static_cast<int64_t>(static_cast<double>(p) * static_cast<double>(size));
            auto partial = PartialBytes.try_emplace(name, 0).first;
            // Only the change since the last frame is added: at 0.25 of 4000000 bytes, with 600000
            // seen before, the sample grows by 400000. A fraction that falls back makes the change
            // negative.
            SampleProgressBytes += bytes - partial->second;
            partial->second = bytes;
            runningBytes += bytes;
            ++i;
        }
    }
    // Between samples the sums are kept for the next redraw. A negative sum, from progress that
    // fell back, forces a redraw at once and is then set to zero.
    if (!((sampleDue && IsDownloading && S().LoadedProcess >= 0) || SampleProgressBytes < 0)) return;
    if (SampleProgressBytes < 0) SampleProgressBytes = 0;
    // 3000000 bytes in 1.5 seconds give 2000000 bytes per second, shown as "1.91 M/s".
    const float speed = elapsed > 0 ? static_cast<float>(SampleProgressBytes + SampleFinishedBytes) / elapsed : 0.0f;
    const int64_t total = update ? update->NeedDownLoadAllSize() : 0;
    const int64_t current = FinishedBytes + runningBytes;
    // The shown amount never falls and never passes the total, even when a transfer falls back or
    // the sizes add up to more.
    if (current > m_DisplayedBytes && current <= total) m_DisplayedBytes = current;
    S().LoadedProcess =
        total > 0 ? static_cast<float>(static_cast<double>(m_DisplayedBytes) / static_cast<double>(total)) : 0.0f;
    if (update)
        update->SetUIText(Replace0(ResourcesLinks::GetText(202), ProgressText(m_DisplayedBytes, total)),
                          SpeedText(speed), "");
    // With IsDownloading off, timed redraws stop until a frame finds a record in the list again.
    if (list.empty() || S().LoadedProcess >= 1) {
        IsDownloading = false;
        SetPanelText(205);
    }
    SampleFinishedBytes = 0;
    SampleProgressBytes = 0;
}

// Drops the folders and every occurrence of the extension, not just a final one. Eight characters
// go from where ExtName begins, so the number has to change together with that extension.
std::string BundleLoadManager::FullABNameToShortABName(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (auto at = name.find(AssetBundleModule::ExtName); at != std::string::npos;
         at = name.find(AssetBundleModule::ExtName)) {
        name.erase(at, 8);
    }
    return name;
}

// Cuts at the last dot only: "ui/hero.v2.png" gives "hero.v2".
std::string BundleLoadManager::FullAssetNameToShortAssetName(const std::string& path) {
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

engine::GameObject* BundleLoadManager::InstantiateObject(const std::shared_ptr<engine::Template>& prefab,
                                                         const std::string& name, engine::Transform* parent) {
    if (!prefab) return nullptr;
    engine::GameObject* object = prefab->Instantiate(parent);
    if (!object) return nullptr;
    object->SetName(name);
    // Set after parenting, so the object sits exactly on its parent whatever transform the prefab
    // had. The quaternion takes w first, which makes this no rotation.
    object->transform()->SetLocalScale(glm::vec3(1));
    object->transform()->SetLocalPosition(glm::vec3(0));
    object->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    return object;
}

}  // namespace qv
