/*
 * Brings the client from launch to a known content version and opens the update screen. Awake
 * publishes the module to the bundle system; Start wipes or repairs the cache, picks the version
 * type from the package's and the cache's records, then loads the login scene and tells the
 * panel's controller to connect. The version type and the file-list check later decide which
 * manifest is handed out. Flags that must survive the module sit in a session-wide slot, and the
 * screen is reached through a reference that may be empty, in which case it is simply left alone.
 */
#include "launch/ResourceUpdateModule.h"

#include <algorithm>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Files.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/prefs/KeyStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "foundation/Client.h"
#include "foundation/DebugLog.h"
#include "foundation/FileLogDebug.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/BundleLoadTask.h"
#include "resources/BundlePath.h"
#include "resources/HttpDownloaderLink.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {
// State of the runtime session rather than of one module. A module that is destroyed and created
// again finds the review mode, the first-show flag and the sweep flag as they were; reset() puts
// them back to their starting values.
struct Holder {
    engine::Ref<ResourceUpdateModule> module;
    bool iossp = false;
    bool firstShow = true;
    bool temporariesSwept = false;
    void reset() {
        module.Reset();
        iossp = false;
        firstShow = true;
        temporariesSwept = false;
    }
};
Holder& H() { return engine::SessionSlot<Holder>(); }

}  // namespace

// The switch has no default, so a compiler that checks enum switches can report an enumerator
// added later; a value outside the enum reaches the last return.
const char* ResourceUpdateModule::VersionTypeName(ClientVersionNewType type) {
    switch (type) {
        case ClientVersionNewType::None:
            return "None";
        case ClientVersionNewType::SPathNew:
            return "SPathNew";
        case ClientVersionNewType::DPathNew:
            return "DPathNew";
        case ClientVersionNewType::ServerNew_SPath:
            return "ServerNew_SPath";
        case ClientVersionNewType::ServerNew_DPath:
            return "ServerNew_DPath";
    }
    return "None";
}
ResourceUpdateModule* ResourceUpdateModule::GetInst() { return H().module.get(); }
bool ResourceUpdateModule::GetIOSSPMode() { return H().iossp; }
void ResourceUpdateModule::SetIOSSPMode(bool value) { H().iossp = value; }
bool ResourceUpdateModule::IsFirstShow() { return H().firstShow; }

// Reuses what exists in three steps: the module already published, then the host object by name,
// then a module component on that host. A new component is added only when all of these come up
// empty, so repeated calls do not stack modules on one object.
ResourceUpdateModule* ResourceUpdateModule::Create() {
    if (auto* existing = GetInst()) return existing;
    engine::GameObject* host = engine::GameObject::Find(HostName);
    if (!host) host = engine::GameObject::Create(HostName);
    engine::Object::DontDestroyOnLoad(host);
    auto* module = host->GetComponent<ResourceUpdateModule>();
    return module ? module : host->AddComponent<ResourceUpdateModule>();
}

void ResourceUpdateModule::Awake() {
    H().module = this;
    // Manifest names and download paths are built from this name, so it must be set before any of
    // them is used.
    platformName_ = Utility::GetPlatformName();
    DebugLog::SetEnableState(true, false);
    FileLogDebug::SetIsEditorState(false, true);
    // Published before the crash service and the SDK start, so code they run can already find the
    // module through the link.
    ResourceUpdateModuleLink::Set(this);
    InitCrashReport();
    if (auto& sdkInit = FrameLinks::Get().sdkInit) sdkInit();
}

// Each missing piece (application id, service class, its static object) ends the method with a
// warning; the launch goes on without crash reports.
void ResourceUpdateModule::InitCrashReport() {
    // The service's application id is a build setting; it is handed over, never logged.
    const std::string appId = Client::Settings().CrashReportAppId;
    if (appId.empty()) {
        engine::Debug::LogWarning("[ResourceUpdateModule]no crash-report application id; the service stays off");
        return;
    }
    namespace android = engine::android;
    android::Handle cls = android::Bridge::FindClass(CrashReportClass);
    // A class that is not found gives an empty handle here, so the single test below covers both a
    // missing class and a missing instance.
    android::Handle service = cls ? android::Bridge::GetStaticObject(cls, "instance") : android::Handle();
    if (!service) {
        engine::Debug::LogWarning("[ResourceUpdateModule]no crash-report service on this device");
        return;
    }
    // The channel is the one known at this moment; the start sets the launch channel afterwards.
    const std::string channel = "chan-" + std::to_string(Client::ChannelToLocateGroup);
    android::Bridge::Call(service, "Init",
                          {false, channel, engine::Application::version, std::string("unknown"), 0, appId, true});
}

std::vector<engine::Files::TemporarySweep> ResourceUpdateModule::TemporarySweeps() const {
    const std::string data = engine::Application::persistentDataPath();
    // The folders the client's own atomic writes go to: the stored settings (and their damaged
    // copy) at the top of the data folder, the key store, the cache with its staging folder
    // (wholly the client's, so the form earlier versions wrote is swept there too), the chat
    // cache with its list files and the scripts' configuration files, and the file logs.
    return {{data, false, false},
            {data + "/" + engine::KeyStore::kFolder, false, false},
            {CacheFolder(), true, true},
            {data + "/chatcache", true, false},
            {data + "/gm/Config", true, false},
            {data + "/log", false, false}};
}

// The order of the steps matters: leftovers are swept, an earlier installation's cache is wiped, a
// recorded commit is finished, and only then is the version detected. Detection run earlier could
// pick a version from files that the wipe or the commit is about to change.
void ResourceUpdateModule::Start() {
    // Temporaries of atomic writes that never got their rename belong to a process that died:
    // nothing of this one writes there yet, and no other client does while this one holds the
    // data folder (the sweep checks the lock and leaves young files alone).
    if (!H().temporariesSwept) {
        // Set before the lock is checked, so the sweep is tried once a session even when the data
        // folder turns out not to be held.
        H().temporariesSwept = true;
        if (engine::DataFolderLock::Covers(engine::Application::persistentDataPath()))
            engine::Files::RemoveStaleTemporaries(TemporarySweeps());
        else
            engine::Debug::Log(
                "[ResourceUpdateModule]the data folder is not held by this client: its temporaries "
                "are not swept");
    }
    // The check also stores the new digest text, so it is asked once per start: with a non-empty
    // digest, a second call would already answer false.
    if (CheckIsNewSetup()) {
        DeleteLocalCache();
        // Stored at once: a client stopped before its next save would take the cache it fills
        // meanwhile for another installation's and wipe it at its next start.
        engine::PlayerPrefs::Save();
    }
    // A patch that was being committed when the client stopped is carried to its end before
    // anything reads the cache. One that cannot be (tried twice) leaves a half-moved cache
    // nothing can sort out: only a clean cache is sure, as for an unreadable record.
    if (!CompletePendingCommit() && !CompletePendingCommit()) {
        engine::Debug::LogError("[PatchStaging]the recorded commit cannot be finished; the cache is wiped");
        DeleteLocalCache();
    }
    DetectClientVersionType();
    // Channel 7 with group suffix 2 gives 207. A channel below 100 keeps the two parts apart.
    Client::ChannelToLocateGroup = Client::Channel() + Client::groupSuffix * 100;
    // Only a full package whose own content is in force needs its manifest here. A mini client is
    // left out, and with the cache in force the cache's manifest counts instead.
    if (!IsMiniClient() && clientVersionType_ == ClientVersionNewType::SPathNew) {
        LoadSPathABManifestFile();
        // Not forced, so a verify list already in the cache is kept; the second argument makes the
        // package the source.
        CopyFilsTextToFilesTextVerity(false, true);
    }
    // The module outlives the scene load it starts, alone: the launcher object it may sit under
    // stays with its scene. Before the routine starts, since a later show loads the login scene
    // at once.
    if (transform()->parent()) transform()->SetParent(nullptr);
    engine::Object::DontDestroyOnLoad(gameObject());
    // A panel that is already held is kept; the routine would load the login scene again and ask
    // for another one.
    if (!updatePanel_) StartCoroutine(ShowUpdateRoutine());
}

engine::Task ResourceUpdateModule::ShowUpdateRoutine() {
    auto& createPanel = FrameLinks::Get().createPanel;
    if (!createPanel) {
        engine::Debug::LogError("[ResourceUpdateModule]no panel factory; the update screen stays closed");
        co_return;
    }
    if (H().firstShow) {
        // Cleared before the wait below, so a show requested while the scene is still loading no
        // longer counts as the first.
        H().firstShow = false;
        auto load = engine::SceneManager::LoadSceneAsync(LoginSceneName);
        // A null load operation counts as finished; otherwise the routine would wait forever and
        // the panel would never be requested.
        engine::WaitUntil loaded([load] { return !load || load->isDone(); });
        co_await loaded;
    } else {
        engine::SceneManager::LoadScene(LoginSceneName);
    }
    // The panel arrives through a callback, by which time the module may be gone. The callback
    // therefore holds a Ref and tests it instead of capturing the bare pointer.
    engine::Ref<ResourceUpdateModule> self(this);
    createPanel(
        UI_ResUpdate_Panel_Update::PanelPath,
        [self](engine::GameObject* panel) {
            ResourceUpdateModule* module = self.get();
            if (!module || !panel) return;
            module->updatePanel_ = panel->GetComponent<UI_ResUpdate_Panel_Update>();
            // A panel without the expected component leaves the reference empty, and no connection
            // is started.
            if (UI_ResUpdate_Panel_Update* screen = module->updatePanel_.get()) screen->StartConnectServer();
        },
        true);
    co_await engine::NextFrame{};
}

// Hands the start-up to the resource manager and reports its end through isDown_. The flag says
// that the start-up is over, not that it succeeded.
void ResourceUpdateModule::StartCheckABFile() {
    ResourceManager* resources = ResourceManager::GetInst();
    if (!resources) {
        engine::Debug::LogError("[ResourceUpdateModule]no resource manager for the bundle check");
        // Set on this failure too, so code waiting for the end of the check is not held up.
        isDown_ = true;
        return;
    }
    engine::Ref<ResourceUpdateModule> self(this);
    resources->LoadResource([self] {
        if (ResourceUpdateModule* module = self.get()) module->isDown_ = true;
    });
}

void ResourceUpdateModule::TryDownloadClientVersionFile() {
    // The type changes before the transfer starts, so it already names the server as the source
    // while the file is on its way, and it is not put back when the fetch fails.
    ChangeClientVersion2ServerNew();
    StartCoroutine(DownloadClientVersionFile());
}

// One pass of the loop fetches the bundle into memory, opens it, checks its record and stages it.
// The routine ends when a record is staged, when no downloader can be made, or when there is no
// box to ask the player with; in the last two cases isClientFileDown_ is not set.
engine::Task ResourceUpdateModule::DownloadClientVersionFile() {
    // With the platform name "Android" this is "/Android/lua_config_client.vanta3d", taken
    // relative to the base URL.
    const std::string file = "/" + platformName_ + "/" + ClientVersionABName;
    for (;;) {
        // Built anew in each pass, so a retry starts without the last error or bytes and picks up
        // a base URL that changed meanwhile.
        std::shared_ptr<IHttpDownloader> downloader = HttpDownloaderLink::Create({Url()}, MaxVersionBundleBytes);
        if (!downloader) {
            engine::Debug::LogError("[TryDownloadClientVersionFile]no downloader");
            co_return;
        }
        engine::Task fetch = downloader->Download(file);
        co_await fetch;
        std::optional<std::string> record;
        if (!downloader->error.empty()) {
            engine::Debug::LogError("[TryDownloadClientVersionFile]" + file + "," + downloader->error);
        } else if (auto bundle = engine::AssetBundle::LoadFromMemory(std::move(downloader->bytes))) {
            auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(ClientJsonAssetName));
            bundle->Unload(true);
            // The parsed version serves only as a test here. The whole text of the record is kept,
            // since that is what gets staged.
            if (text && ParseClientJsonVersion(text->text())) record = text->text();
            if (!record) engine::Debug::LogError("[TryDownloadClientVersionFile]no readable version record in " + file);
        } else {
            engine::Debug::LogError("[TryDownloadClientVersionFile]" + file + " does not open as a bundle");
        }
        if (record) {
            engine::Files::CreateDirectories(StagingFolder());
            // The record goes to the staging folder, so the version record in the cache stays as
            // it is for now. The flag below is set only after the write succeeded.
            if (engine::Files::WriteFileAtomic(StagingFolder() + ClientJsonName, *record)) {
                isClientFileDown_ = true;
                co_return;
            }
            engine::Debug::LogError("[TryDownloadClientVersionFile]cannot stage " + StagingFolder() + ClientJsonName);
        }
        // The player decides when to try again; a fault that stays must not spin.
        if (!ResourcesLinks::Get().showOkBox) co_return;
        // Suspends the routine until the player answers; the loop then repeats the whole fetch,
        // whichever step had failed.
        engine::Task asked = AskToRetryDownload();
        co_await asked;
    }
}

void ResourceUpdateModule::ReleaseModule() {
    // The screen is closed first, while the module still holds its reference; destroying the
    // object ends the module as well.
    CloseUpdateUI();
    engine::Object::Destroy(gameObject());
}

void ResourceUpdateModule::OnDestroy() {
    // Cleared only while the link still points to this module. A newer module may have registered
    // itself already, and its entry must stay.
    if (ResourceUpdateModuleLink::GetInst() == this) ResourceUpdateModuleLink::Set(nullptr);
    // The module's object may be another one (a test's); the launcher's goes with the module.
    if (engine::GameObject* host = engine::GameObject::Find(HostName); host && host != gameObject())
        engine::Object::Destroy(host);
}

// Ends with "/", as CacheFolder() does, so file names are appended directly.
// DPath_Url_WithPlatformName() has no closing slash and is meant for whole-folder operations.
std::string ResourceUpdateModule::PackageFolder() const {
    return ResourceUpdateModuleLink::SPath_Url() + Utility::GetPlatformName() + "/";
}
std::string ResourceUpdateModule::CacheFolder() const { return DPath_Url_WithPlatformNameWithBackSlant(); }
std::string ResourceUpdateModule::DPath_Url_WithPlatformName() const {
    return ResourceUpdateModuleLink::DPath_Url() + Utility::GetPlatformName();
}

std::string ResourceUpdateModule::Url() const {
    if (!url_.empty()) return url_;
    std::string server = Client::FileServerBaseUrl();
    return server.empty() ? ResourceUpdateModuleLink::SPath_Url() : server;
}

void ResourceUpdateModule::SetClientVersionType(ClientVersionNewType type) {
    clientVersionType_ = type;
    engine::Debug::Log(std::string("ClientVersionType ==> ") + VersionTypeName(type));
}

// Calling it again changes nothing: the two server types match neither branch, and neither does
// None.
void ResourceUpdateModule::ChangeClientVersion2ServerNew() {
    if (clientVersionType_ == ClientVersionNewType::SPathNew)
        SetClientVersionType(ClientVersionNewType::ServerNew_SPath);
    else if (clientVersionType_ == ClientVersionNewType::DPathNew)
        SetClientVersionType(ClientVersionNewType::ServerNew_DPath);
}

// Compares the package's digest text with the stored one. If both are the same non-empty text, the
// installation is known and the answer is false. An empty stored text never matches, so a package
// whose digest cannot be read counts as a new installation at every start.
bool ResourceUpdateModule::CheckIsNewSetup() {
    const std::string saved = engine::PlayerPrefs::GetString(NewSetupCheckStringKey, "");
    const bool enciphered = Client::CheckFileIsEncryptor();
    std::string path = PackageFolder() + AppConst::FilesMD5Name;
    if (enciphered) {
        path = PackageFolder() + Client::GetEncryptorFileListMD5Name();
        engine::Debug::Log("加密的FileList.json.md5文件路径:" + path);
    }
    std::string raw;
    // A file that is missing, unreadable or larger than 64 KiB (65536 bytes) leaves raw empty and
    // is then treated like an empty digest.
    if (auto text = engine::Files::ReadAllText(path); text && text->size() <= MaxVersionRecordBytes) raw = *text;
    engine::Debug::Log("[CheckIsNewSetup] CheckNewSetupCheckStringKeyStr:" + raw +
                       ",SavedNewSetupCheckStringKeyStr:" + saved);
    std::string current = raw;
    // The comparison uses the deciphered text, which is also what gets stored. A text that cannot
    // be deciphered becomes empty rather than being compared in its enciphered form.
    if (enciphered && !raw.empty()) {
        auto plain = Client::DecryptorByString(raw);
        if (!plain) engine::Debug::LogError("[CheckIsNewSetup]cannot decipher " + path);
        current = plain.value_or("");
    }
    if (!saved.empty() && saved == current) return false;
    // Start saves the settings only after the wipe, so a client stopped in between finds the old
    // text at its next start and wipes again.
    engine::PlayerPrefs::SetString(NewSetupCheckStringKey, current);
    isNewSetup_ = true;
    return true;
}

// Chooses the content in force. A cache record "1.2.3" with a valid file list gives DPathNew; with
// a list that fails its check it gives ServerNew_DPath, and the client version is 1.2.3 either
// way. Without a cache record, a package record "1.2.0" gives SPathNew and version 1.2.0. The
// package record is required in all cases, even when the cache would win.
void ResourceUpdateModule::DetectClientVersionType() {
    engine::Files::CreateDirectories(DPath_Url_WithPlatformName());
    std::optional<std::string> packageVersion = LoadVersionFileFromABFile(true);
    if (!packageVersion) {
        const std::string text = "<color=red>SPath lua_config_client.vanta3d can't find</color>";
        ResourcesLinks& links = ResourcesLinks::Get();
        if (links.showOkBox)
            links.showOkBox(text, [] {
                if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
            });
        else
            engine::Debug::LogError("[ResourceUpdateModule]" + text);
        // Leaves the type as it was; on a fresh module that is None, so Start then skips the
        // package manifest and the seeding of the verify list.
        return;
    }
    std::optional<std::string> cacheVersion = LoadVersionFileFromCacheJsonFile();
    if (cacheVersion) {
        // The outcome is not returned: it is read back through IsFileListMd5Ok(), so the check has
        // to run before the branch below.
        TryCheckFileTxt(true);
        if (IsFileListMd5Ok()) {
            LoadFileListJson();
            SetClientVersionType(ClientVersionNewType::DPathNew);
        } else {
            engine::Debug::LogError("m_CheckFileTxtMD5Ok == false");
            SetClientVersionType(ClientVersionNewType::ServerNew_DPath);
        }
        Client::SetClientVersion(*cacheVersion);
        // A cache with a readable version record ends the mini state, even when its file list
        // failed the check.
        SetIsMiniClient(false);
    } else {
        TryCheckFileTxt(false);
        if (IsFileListMd5Ok()) LoadFileListJson();
        // With no cache record the build setting decides: a package made without asset bundles is
        // a mini client.
        SetIsMiniClient(!Client::Settings().IncludeAssetBundle);
        engine::Debug::LogWarning(std::string("IsMiniClient = ") + (IsMiniClient() ? "True" : "False"));
    }
    // The cache branch has already set a type, so this covers a start without a cache record,
    // where the package's version applies.
    if (clientVersionType_ == ClientVersionNewType::None) {
        SetClientVersionType(ClientVersionNewType::SPathNew);
        Client::SetClientVersion(*packageVersion);
    }
}

void ResourceUpdateModule::DeleteLocalCache() {
    const std::string folder = DPath_Url_WithPlatformName();
    engine::Debug::LogWarning("DeleteLocalCache:" + folder);
    // Everything goes, sub-folders too: a bundle left behind would be trusted by a later sort.
    if (!engine::Files::DeleteDirectory(folder))
        engine::Debug::LogError("[DeleteLocalCache]cannot remove all of " + folder);
    // The empty folder is created again at once, so later writes find it. This and the removal of
    // the keys happen even when the delete failed in part.
    engine::Files::CreateDirectories(folder);
    engine::PlayerPrefs::DeleteKey(NoticePrefsKey);
    engine::PlayerPrefs::DeleteKey(AppConst::VersionCodeOrBuildNumber);
    // Without this key IsMiniClient() answers false until DetectClientVersionType() decides again.
    engine::PlayerPrefs::DeleteKey(AppConst::IsMiniClient);
    engine::PlayerPrefs::DeleteKey(AppConst::DecryptKey);
}

void ResourceUpdateModule::DeleteLocalCacheDialog(bool isLogin) {
    isShowDeleteLocalCacheDialog_ = true;
    // The pictures stay paused while the question is open; Cancel starts them again.
    PausePlayLoadingImage();
    FrameLinks& links = FrameLinks::Get();
    if (!links.showMessageBox) {
        engine::Debug::LogError("[ResourceUpdateModule]no message box for the clear-cache question");
        return;
    }
    MessageBoxRequest box;
    box.content = ResourcesLinks::GetText(110);
    box.showCancel = true;
    // The box may outlive the module (a return to the launcher brings a new one).
    engine::Ref<ResourceUpdateModule> self(this);
    box.onOk = [self, isLogin] {
        if (auto& close = FrameLinks::Get().closeMessageBox) close();
        // This table outlives the module, so it is emptied before the test for a live module.
        // Otherwise records of wiped files could remain.
        VerifyFileList().clear();
        ResourceUpdateModule* module = self.get();
        if (!module) return;
        if (isLogin) {
            // The wipe comes before the jump, so the update check that follows starts from an
            // empty cache.
            module->DeleteLocalCache();
            if (auto& jump = FrameLinks::Get().jumpToCheckUpdate) jump();
            engine::GC::Collect();
            return;
        }
        // Raised before anything is stopped; Reset() lowers it once the bundle system is back at
        // its start.
        module->isResetting_ = true;
        module->continueDownload_ = false;
        // Must come before Reset() is started below, or it would stop that routine as well.
        module->StopAllCoroutines();
        module->commitPending_ = false;  // its retry went with the routines, the staging with the cache
        module->commitFailed_ = false;
        if (auto& clearAll = FrameLinks::Get().clearMessageBoxes) clearAll();
        module->StartCoroutine(module->Reset());
        module->DeleteLocalCache();
        engine::GC::Collect();
    };
    box.onCancel = [self] {
        if (ResourceUpdateModule* module = self.get()) module->StartPlayLoadingImage(false);
        if (auto& close = FrameLinks::Get().closeMessageBox) close();
    };
    links.showMessageBox(std::move(box));
}

// Returns the bundle system to its start and connects again. A game manager, when there is one,
// carries out its own reset; otherwise the steps are done here, from the resource flags through
// downloads, bundles and the network to the resource manager itself.
engine::Task ResourceUpdateModule::Reset() {
    if (GameManager* game = LuaHelper::GetGameManager()) {
        engine::Task reset = game->Reset();
        co_await reset;
    } else {
        // Waits until no bundle is being loaded, so the reset does not take the bundle system away
        // from under a running load.
        engine::WaitWhile loading([] { return AssetBundleModule::IsLoadingAB(); });
        co_await loading;
        if (ResourceManager* resources = ResourceManager::GetInst()) {
            resources->SetResourceLoadOk(false);
            resources->SetResourceLoading(false);
        }
        BundleLoadManager::GetInst()->ResetDownload();
        if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->AssetBundleModuleReset();
        if (auto& closeNet = FrameLinks::Get().closeNet) closeNet();
        ResourceManager::Reset();
        SetUIText(ResourcesLinks::GetText(104), "", "");
    }
    // The bundle system is back at its start: the next launch may run its start-up again.
    isResetting_ = false;
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->StartConnectServer();
}

// Read from the stored settings on each call, so the answer carries over between starts; a missing
// key reads as 0.
bool ResourceUpdateModule::IsMiniClient() const { return engine::PlayerPrefs::GetInt(AppConst::IsMiniClient, 0) > 0; }

void ResourceUpdateModule::SetIsMiniClient(bool value) {
    // An unchanged value causes neither a write nor a log line. False is stored by deleting the
    // key, which reads the same as 0.
    if (value == IsMiniClient()) return;
    engine::Debug::Log(std::string("Set IsMiniClient -> ") + (value ? "True" : "False"));
    if (value)
        engine::PlayerPrefs::SetInt(AppConst::IsMiniClient, 1);
    else
        engine::PlayerPrefs::DeleteKey(AppConst::IsMiniClient);
}

std::shared_ptr<engine::AssetBundleManifest> ResourceUpdateModule::ReadLocalManifest(const std::string& folder,
                                                                                     const std::string& name) {
    auto bundle = BundleLoadTask::LoadAssetbundleSync(folder, name);
    // Not logged here; LoadSPathABManifestFile() and LoadDPathABManifestFile() report a null
    // result with their folder.
    if (!bundle) return nullptr;
    auto manifest = std::dynamic_pointer_cast<engine::AssetBundleManifest>(bundle->LoadAsset("AssetBundleManifest"));
    // The manifest object outlives its bundle; the name is free for a later load.
    bundle->Unload(false);
    if (!manifest) engine::Debug::LogError("Read local AssetBundleManifest Fail!," + folder);
    return manifest;
}

void ResourceUpdateModule::LoadSPathABManifestFile() {
    spathManifest_ = ReadLocalManifest(PackageFolder(), platformName_);
    if (!spathManifest_) engine::Debug::LogError("SPath LocalManifestFile[" + PackageFolder() + "] can't find:");
}

bool ResourceUpdateModule::LoadDPathABManifestFile() {
    dpathManifest_ = ReadLocalManifest(CacheFolder(), platformName_);
    if (!dpathManifest_)
        engine::Debug::LogError("DPath LocalManifestFile[" + CacheFolder() + platformName_ + "] can't find:");
    return dpathManifest_ != nullptr;
}

// Null has two meanings. For a full package or a cache in force it is an error and is logged; in
// the remaining cases it tells the caller to fetch the manifest from the server. The manifests of
// the first two cases are not loaded here, so their load method must have run before.
std::shared_ptr<engine::AssetBundleManifest> ResourceUpdateModule::GetMainBundleManifest() {
    // A mini client has no package bundles to rely on, so it goes on to the staged manifest or the
    // server even as SPathNew.
    if (clientVersionType_ == ClientVersionNewType::SPathNew && !IsMiniClient()) {
        if (!spathManifest_)
            engine::Debug::LogError("SPathNew Set AssetBundleManifestObject Error:SPathABManifest == null");
        return spathManifest_;
    }
    if (clientVersionType_ == ClientVersionNewType::DPathNew) {
        if (!dpathManifest_)
            engine::Debug::LogError("DPathNew Set AssetBundleManifestObject Error:DPathABManifest == null");
        return dpathManifest_;
    }
    // A manifest an unfinished run of this patch staged is taken when it is the one the server
    // lists; otherwise the bundle module fetches the manifest bundle from the patch server.
    if (patchFetched_ && fileListOk_) {
        auto server = ServerFileListMD5().find(platformName_);
        auto staged = StagedVerifyFileList().find(platformName_);
        // All of this must agree: the name is in both tables, the digests are equal and the file
        // on disk has the recorded size. A record of 4096 bytes with only 1024 on disk is refused,
        // which catches a cut-off file without hashing it again.
        if (server != ServerFileListMD5().end() && staged != StagedVerifyFileList().end() &&
            staged->second.MD5 == server->second &&
            engine::Files::FileSize(StagingFolder() + platformName_) == staged->second.size) {
            if (auto manifest = ReadLocalManifest(StagingFolder(), platformName_)) {
                engine::Debug::Log("[PatchStaging]the staged manifest is taken");
                manifestSaved_ = true;
                return manifest;
            }
        }
    }
    return nullptr;
}

bool ResourceUpdateModule::ExistsDPathFileList() {
    return engine::Files::FileExists(CacheFolder() + AppConst::FilesSizeName);
}

std::optional<AssetBundleMD5> ResourceUpdateModule::GetVerifiedFileListEntry(const std::string& bundleName) const {
    // While the list has not passed its check, even a name it contains gets no answer, so a caller
    // cannot rely on an unchecked size or digest.
    if (!fileListOk_) return std::nullopt;
    auto it = fileList_.find(bundleName);
    if (it == fileList_.end()) return std::nullopt;
    return it->second;
}

UI_ResUpdate_Panel_Update* ResourceUpdateModule::updatePanel() const { return updatePanel_.get(); }

void ResourceUpdateModule::ChangeUIState(UIResUpdateStateEnum state) {
    engine::Debug::Log("[ResourceUpdateModule]panel state " + std::to_string(static_cast<int>(state)));
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->ChangeState(state);
}

void ResourceUpdateModule::SetUIText(const std::string& first, const std::string& second, const std::string& third) {
    // Kept even when no screen is held. Empty parts add no extra space: "Load", "" and "50%" give
    // "Load 50%".
    lastUIText = first + (second.empty() ? "" : " " + second) + (third.empty() ? "" : " " + third);
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->SetText(first, second, third);
}

void ResourceUpdateModule::StartPlayLoadingImage(bool keepTimer) {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->StartPlayLoadingImage(keepTimer);
}

void ResourceUpdateModule::PausePlayLoadingImage() {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->PausePlayLoadingImage();
}

void ResourceUpdateModule::SetLoadingImageState(int jumpType, const std::string& url1, const std::string& url2,
                                                int seconds) {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get())
        screen->SetLoadingImageState(jumpType, url1, url2, seconds);
}

void ResourceUpdateModule::SetShowJumpButton(bool show) {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->SetShowJumpButton(show);
}

void ResourceUpdateModule::TryDownload() {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->StartReDownload();
}

// Differs from TryDownload() in clearing the resource manager's loaded and loading flags and
// stopping this module's routines first. The flags are cleared even without a screen.
void ResourceUpdateModule::ReDownload() {
    if (ResourceManager* resources = ResourceManager::GetInst()) {
        resources->SetResourceLoadOk(false);
        resources->SetResourceLoading(false);
    }
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) {
        // Done only when a screen can start the work again; without one the running routines are
        // left alone. Stopping them first keeps an old run from working alongside the new one.
        StopAllCoroutines();
        screen->StartReDownload();
    }
}

// Goes back further than ReDownload(): the screen begins again with the server connection, and the
// resource flags are not touched here.
void ResourceUpdateModule::ReConnectServerAndDownload() {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) {
        StopAllCoroutines();
        screen->StartConnectServer();
    }
}

void ResourceUpdateModule::CloseUpdateUI() {
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->CloseUI();
    // From here on the forwarding methods find no screen.
    updatePanel_.Reset();
}

}  // namespace qv
