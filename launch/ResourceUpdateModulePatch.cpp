// The update module's side of a patch: the sort of every server bundle into package, cache or
// download, the download size check with the update notice, and the load folder of each bundle.
#include <algorithm>
#include <charconv>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "foundation/LanguageMgr.h"
#include "foundation/StringFormat.h"
#include "foundation/Util.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundlePath.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {
// Exact match by a linear scan. GetDataReadPath goes through it up to twice for a bundle, so its
// cost grows with the length of the load lists.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
// Keeps needUpdate_ free of duplicates: CheckLocalABFileDiff adds a size for each entry, and a
// name held twice would count twice in needSize_ and be queued twice.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (!Contains(list, name)) list.push_back(name);
}
// The length test has to come first: the sizes are unsigned, and the subtraction would wrap around
// for a text shorter than the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
// The shortest text that reads back as the same single-precision number ("7629.3945").
std::string FloatText(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to the
    // returned end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

// The dot belongs to the result: "main.vanta3d" gives ".vanta3d", which is why the sort compares
// with a leading dot.
std::string ResourceUpdateModule::GetFileExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Compares one local digest with the server's. The package answers from its own list; the cache
// answers from the verify record or, without one, from the file itself. A local miss is reported
// as FileNotExist before the server's list is looked at.
ABFileMD5State ResourceUpdateModule::CheckABFileMD5State(const std::string& bundleName, bool fromCache) const {
    std::string md5;
    if (!fromCache) {
        auto record = PackageFileList().find(bundleName);
        if (record == PackageFileList().end()) return ABFileMD5State::FileNotExist;
        md5 = record->second.MD5;
    } else if (auto record = VerifyFileList().find(bundleName); record != VerifyFileList().end()) {
        // A verified bundle is judged by its record: the sort reads no cached file.
        md5 = record->second.MD5;
    } else {
        // The slow way: the whole file is read and hashed. A name that does not resolve to a path
        // counts as a missing file.
        auto path = BundlePath::Resolve(DPath_Url_WithPlatformName(), bundleName, "[CheckABFileMD5State]");
        if (!path || !engine::Files::FileExists(*path)) return ABFileMD5State::FileNotExist;
        int64_t size = 0;
        md5 = Util::md5file(*path, size);
    }
    // A bundle that exists here but is not named by the server gets its own result, so a caller
    // can tell it from an outdated one.
    auto server = ServerFileListMD5().find(bundleName);
    if (server == ServerFileListMD5().end()) return ABFileMD5State::MD5NotExit;
    return server->second == md5 ? ABFileMD5State::ExistAndMD5Same : ABFileMD5State::ExistAndMD5Diff;
}

bool ResourceUpdateModule::CheckCanLoadFromSPath(const std::string& bundleName) const {
    return Contains(loadFromSPath_, bundleName);
}
bool ResourceUpdateModule::CheckCanLoadFromDPath(const std::string& bundleName) const {
    return Contains(loadFromDPath_, bundleName);
}

// Rebuilds the load lists and needUpdate_ from nothing, so it can run again. The first source that
// fits wins: package, then staged or verified cache, then download. For example, with server
// digest "b", a package copy "a" and a verify record "b", the bundle is loaded from the cache.
void ResourceUpdateModule::CheckLocalPathABFileList() {
    loadFromSPath_.clear();
    loadFromDPath_.clear();
    needUpdate_.clear();
    // The manifest bundle bears the platform's name and is listed by hand; it comes from the
    // package only for a full client whose newest content is SPathNew.
    const bool spath = clientVersionType_ == ClientVersionNewType::SPathNew;
    (!IsMiniClient() && spath ? loadFromSPath_ : loadFromDPath_).push_back(platformName_);

    // Only bundles and the variants of the player's language and configuration count.
    std::string languageVariant, configVariant;
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) {
        bundles->GetLanguageGameSetting();
        languageVariant = bundles->LanguageVariantName();
        configVariant = bundles->ConfigVariantName();
    }
    serverABNames_.clear();
    for (const auto& [name, md5] : ServerFileListMD5()) {
        const std::string extension = GetFileExtension(name);
        if (extension == ".vanta3d" || extension.find(languageVariant) != std::string::npos ||
            extension.find(configVariant) != std::string::npos)
            serverABNames_.push_back(name);
    }

    // The language manager's variant, through the link the bundle system asks it with.
    const auto& languageLink = ResourcesLinks::Get().languageVariant;
    // Needed only for SPathNew: there a bundle with this ending may be absent from the package and
    // is downloaded, while another absent one is logged.
    const std::string variantEnd = "." + (languageLink ? languageLink() : LanguageMgr::Instance().Variant());
    // Files staged by an earlier, unfinished run of this patch are kept when they are what the
    // server's list names now; any other staged file is dropped and fetched again.
    std::map<std::string, AssetBundleMD5> staged;
    if (patchFetched_) {
        // This has to be a copy: DropStagedFile erases from the very map that StagedVerifyFileList
        // returns, which would invalidate the loop's iterator.
        const auto records = StagedVerifyFileList();
        for (const auto& [name, record] : records) {
            auto server = ServerFileListMD5().find(name);
            const std::string path = StagingFolder() + name;
            // The record's digest is compared with the server's and the file's length with the
            // record; the body is not hashed again.
            if (server != ServerFileListMD5().end() && server->second == record.MD5 &&
                engine::Files::FileSize(path) == record.size)
                staged[name] = record;
            else
                DropStagedFile(name);
        }
        // The dropped records leave the disk before any new body can take their names: a list
        // naming a record's digest again must not find another body under it.
        FlushStagedVerifyList();
    }
    int added = 0, updated = 0;
    for (const std::string& name : serverABNames_) {
        const bool inPackage = PackageFileList().count(name) > 0;
        const bool verified = VerifyFileList().count(name) > 0;
        // With SPathNew the name in the package list is enough and no digest is compared.
        if (inPackage && (spath || CheckABFileExistAndMD5(name, false))) {
            loadFromSPath_.push_back(name);
        } else if (staged.count(name) || (verified && CheckABFileExistAndMD5(name, true))) {
            // A staged bundle is listed for the cache although its file gets there only with the
            // commit. It never enters patchList_, so this is where it joins the list.
            loadFromDPath_.push_back(name);
        } else if (verified) {
            // A verify record exists but its content is not the server's: the download replaces
            // it.
            AddOnce(needUpdate_, name);
            ++updated;
        } else if (IsIOSSPMode()) {
            // In this mode a bundle found nowhere is passed over, with neither a download nor a
            // log line.
            continue;
        } else if (spath && !EndsWith(name, variantEnd)) {
            // The name enters no list, so GetDataReadPath later falls back to the package folder
            // for it.
            engine::Debug::LogError("SPathNew : CheckLocalPathABFileList==>[" + name + "] can't find in SPath.");
        } else {
            AddOnce(needUpdate_, name);
            ++added;
        }
    }
    engine::Debug::Log("=================CheckLocalPathABFileList OK: Count[SPath:" +
                       std::to_string(loadFromSPath_.size()) + ",DPath:" + std::to_string(loadFromDPath_.size()) +
                       ",addNum:" + std::to_string(added) + ",updateNum:" + std::to_string(updated) +
                       ",all:" + std::to_string(serverABNames_.size()) + "]=================");
}

// Ends in one of three ways: a new check after the player's answer, a download that starts at
// once, or a notice whose confirmation starts it. continueDownload_ tells which: it stays false
// while the notice is open.
void ResourceUpdateModule::CheckPatchABFileDiff() {
    isResetting_ = false;
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles || !bundles->AssetBundleManifestObject()) {
        engine::Debug::LogError("AssetBundles.AssetBundleManager.AssetBundleManifestObject == null");
        AskToCheckPatchAgain();
        return;
    }
    if (!IsFileListMd5Ok()) {
        engine::Debug::LogError("CheckFileTxtMD5Ok == false, Error!");
        AskToCheckPatchAgain();
        return;
    }
    // CheckPatchAgainRoutine can bring control here again; without the reset the old names and
    // bytes would be added to the new ones.
    patchList_.clear();
    continueDownload_ = false;
    needSize_ = 0;
    CheckLocalABFileDiff();
    // Bytes to mebibytes: 1572864 bytes give 1.5 and the notice shows "1.5". Below 1, as with
    // 1048575 bytes or an empty patch, the player is not asked.
    const float mib = static_cast<float>(static_cast<double>(needSize_) / 1048576.0);
    if (mib < 1.0f) {
        continueDownload_ = true;
        return;
    }
    const LaunchManager::Links& links = LaunchManager::Instance().links;
    if (links.noticeExists && links.noticeExists(LaunchManager::UpdateNotice) && links.showUpdateNotice) {
        PausePlayLoadingImage();
        // The callback may run long after this method has returned, so it asks the reference for
        // the module at the press and does nothing if it is gone.
        engine::Ref<ResourceUpdateModule> self(this);
        const std::string size = FloatText(mib);
        const bool shown = links.showUpdateNotice(
            [self] {
                if (ResourceUpdateModule* module = self.get()) module->OnUpdateNoticeConfirmed();
            },
            StringFormat::FormatArgs(ResourcesLinks::GetText(202), size), size);
        if (shown) return;
        // A notice that is not put up would leave the loader waiting with nothing on screen.
        engine::Debug::LogWarning("[CheckPatchABFileDiff]the update notice was not shown; the download goes on");
    }
    OnUpdateNoticeConfirmed();
}

// Turns needUpdate_ into patchList_ and needSize_. The sort must have run before, as nothing is
// compared with the server here.
void ResourceUpdateModule::CheckLocalABFileDiff() {
    const ClientVersionNewType type = clientVersionType_;
    const bool serverNew =
        type == ClientVersionNewType::ServerNew_SPath || type == ClientVersionNewType::ServerNew_DPath;
    // An empty needUpdate_ is accepted for the two ServerNew types; for another type it is logged,
    // and the caller goes on with a size of 0.
    if (!serverNew && needUpdate_.empty()) {
        engine::Debug::LogError(std::string("CheckLocalABFileDiff Error: ClientVersionType=[") + VersionTypeName(type) +
                                "]");
        return;
    }
    // Decides only whether the log counts a bundle as added or updated; the download does not
    // depend on it.
    const auto& compared = type == ClientVersionNewType::ServerNew_SPath ? PackageFileList() : VerifyFileList();
    int added = 0, updated = 0;
    for (const std::string& name : needUpdate_) {
        patchList_.push_back(name);
        // The size list may hold a name with quotation marks as part of its key, so both spellings
        // are tried. A bundle without a size stays in patchList_ and is missing only from the
        // total.
        if (auto size = abNameAndFileSize_.find(name); size != abNameAndFileSize_.end())
            needSize_ += size->second;
        else if (auto quoted = abNameAndFileSize_.find("\"" + name + "\""); quoted != abNameAndFileSize_.end())
            needSize_ += quoted->second;
        else
            engine::Debug::LogError("m_ABFileList_Server Dic Error:[" + name + "] can't find");
        (compared.count(name) ? updated : added) += 1;
    }
    engine::Debug::Log("----------------------CheckPatchABFileDiff List:addNum[" + std::to_string(added) +
                       "],updateNum[" + std::to_string(updated) + "]----------------------");
}

// Reached by the player's press or directly when no notice can be shown. The state changes before
// the text is set, because the update panel picks its text fields by its current state.
void ResourceUpdateModule::OnUpdateNoticeConfirmed() {
    StartPlayLoadingImage(false);
    continueDownload_ = true;
    ChangeUIState(UIResUpdateStateEnum::ResUpdating);
    SetUIText(ResourcesLinks::GetText(201), "", "");
    if (UI_ResUpdate_Panel_Update* screen = updatePanel_.get()) screen->SetProcessBarShow(true, true);
}

void ResourceUpdateModule::AskToCheckPatchAgain() {
    if (!ResourcesLinks::Get().showOkBox) {
        engine::Debug::LogError("[CheckPatchABFileDiff]no message box to ask for a new check");
        return;
    }
    StartCoroutine(CheckPatchAgainRoutine());
}

// Asks the player, fetches the lists again and repeats the whole check once they are complete. A
// check that fails again comes back here, so the player can retry without limit.
engine::Task ResourceUpdateModule::CheckPatchAgainRoutine() {
    engine::Task asked = AskToRetryDownload();
    co_await asked;
    TryDownloadFileTxt(true);
    engine::WaitUntil listed([this] { return IsFileListMd5Ok(); });
    co_await listed;
    co_await engine::NextFrame{};
    CheckPatchABFileDiff();
}

// Picks the folder a bundle is read from. The manifest names are answered first, since the
// manifest must be found before the test below can require it to be loaded.
std::string ResourceUpdateModule::GetDataReadPath(const std::string& bundleName) {
    const ClientVersionNewType type = ClientVersionType();
    if (bundleName == StagedManifestName()) return ResourceUpdateModuleLink::DPath_Url();
    if (bundleName == platformName_ || bundleName == platformName_ + ResourceUpdateModuleLink::TheNewString) {
        return type == ClientVersionNewType::None || type == ClientVersionNewType::SPathNew
                   ? ResourceUpdateModuleLink::SPath_Url()
                   : ResourceUpdateModuleLink::DPath_Url();
    }
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles || !bundles->AssetBundleManifestObject()) {
        engine::Debug::LogError("[AssetBundleLoad]not load manifest:" + bundleName);
        return {};
    }
    // The package wins when both lists hold the name, and also when neither does; the cache is
    // used only for a name that it alone holds.
    return !CheckCanLoadFromSPath(bundleName) && CheckCanLoadFromDPath(bundleName)
               ? ResourceUpdateModuleLink::DPath_Url()
               : ResourceUpdateModuleLink::SPath_Url();
}

}  // namespace qv
