// The update module's local reads: version records, file lists, the digest check of the cached
// list and the verify list. Every file read here is outside input: sizes are bounded, types are
// checked and list names must stay inside the cache.
#include <algorithm>
#include <cctype>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SessionSlot.h"
#include "engine/io/Files.h"
#include "foundation/Client.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/BundleLoadTask.h"
#include "resources/BundlePath.h"
#include "resources/HttpDownloaderLink.h"
#include "resources/ResourcesLinks.h"

namespace qv {
namespace {
// Three lists keyed by name, shared by the accessors below. AdoptFileList fills the server digests
// together with the module's own file list, while ReadFileListJsonVerify clears and refills the
// package and verify lists as a pair.
struct Tables {
    std::map<std::string, std::string> serverFileListMD5;
    std::map<std::string, AssetBundleMD5> packageFileList;
    std::map<std::string, AssetBundleMD5> verifyFileList;
    // Assigning a freshly built value empties every table at once, so a table added later is
    // covered without a change here.
    void reset() { *this = Tables{}; }
};
Tables& T() { return engine::SessionSlot<Tables>(); }

}  // namespace

// A missing file gives nullopt without a log entry, since callers treat absence as an ordinary
// case. A file of exactly limit bytes is still accepted. The size is looked up before the read, so
// an oversized file is refused without being loaded into memory.
std::optional<std::string> ResourceUpdateModule::ReadBounded(const std::string& path, size_t limit) {
    if (!engine::Files::FileExists(path)) return std::nullopt;
    if (engine::Files::FileSize(path) > static_cast<int64_t>(limit)) {
        engine::Debug::LogError("[ResourceUpdateModule]refused " + path + ": larger than " + std::to_string(limit) +
                                " bytes");
        return std::nullopt;
    }
    return engine::Files::ReadAllText(path);
}

namespace {
// Dot-separated decimal integers ("1.0.0.1"), each part short enough to compare as a number.
bool IsDottedVersion(std::string_view text) {
    if (text.empty()) return false;
    size_t partLength = 0;
    for (char c : text) {
        // A dot must close a part that has digits, which rejects ".1" and "1..2". The count then
        // restarts for the next part.
        if (c == '.') {
            if (partLength == 0) return false;
            // The unsigned char cast on the next line is required because isdigit is undefined for
            // negative char values. The limit lets at most nine digits through, so the largest
            // part, 999999999, still fits a 32-bit int; a tenth digit falls to the rejecting
            // branch.
            partLength = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) && partLength < 9) {
            ++partLength;
        } else {
            return false;
        }
    }
    // Zero here means the text ended on a dot, so "1.0." is refused although each character in it
    // was acceptable.
    return partLength > 0;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// 32 lowercase hexadecimal digits, the only form the client writes and compares.
bool IsLowerHexDigest(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

// strict decides what one bad entry costs. With strict set the whole list is dropped, so nothing
// acts on a partial server list; without it the entry is logged and skipped and the rest is kept.
// Text that is not a JSON object gives nullopt in both modes, while an object with no entries
// gives an empty list.
std::optional<std::map<std::string, AssetBundleMD5>> ResourceUpdateModule::ParseFileList(std::string_view text,
                                                                                         const std::string& source,
                                                                                         bool strict) {
    std::string error;
    auto json = engine::JsonReader::Parse(text, &error);
    if (!json || !json->is_object()) {
        engine::Debug::LogError("[ResourceUpdateModule]" + source + " is not a JSON object " + error);
        return std::nullopt;
    }
    std::map<std::string, AssetBundleMD5> list;
    for (const auto& [name, entry] : json->items()) {
        auto record = AssetBundleMD5::FromJson(entry);
        // The name is checked as well as the record because it is used as a path inside the cache:
        // it must be a safe relative path and must not collide with a reserved list name. A size
        // of zero is accepted, a negative one is not.
        if (record && BundlePath::IsSafeRelative(name) && !IsReservedListName(name) && record->size >= 0 &&
            IsLowerHexDigest(record->MD5)) {
            list[name] = *record;
            continue;
        }
        engine::Debug::LogError("[ResourceUpdateModule]refused the file list entry '" + name + "' of " + source);
        if (strict) return std::nullopt;
    }
    return list;
}

namespace {
// Without a newline, find yields npos and substr takes the whole text. With "abc\r\nrest" the cut
// leaves "abc\r" and the trim removes the carriage return, so digest files with either line ending
// compare equal.
std::string FirstLineTrimmed(std::string_view text) { return TrimEnd(std::string(text.substr(0, text.find('\n')))); }
}  // namespace

std::map<std::string, std::string>& ResourceUpdateModule::ServerFileListMD5() { return T().serverFileListMD5; }
std::map<std::string, AssetBundleMD5>& ResourceUpdateModule::PackageFileList() { return T().packageFileList; }
std::map<std::string, AssetBundleMD5>& ResourceUpdateModule::VerifyFileList() { return T().verifyFileList; }

// ---- version records

std::optional<std::string> ResourceUpdateModule::ParseClientJsonVersion(std::string_view text) {
    // The size is checked here too because text taken from a bundle does not pass through
    // ReadBounded.
    if (text.empty() || text.size() > MaxVersionRecordBytes) return std::nullopt;
    auto table = JsonManager::Parse2Table(text);
    if (!table || table->Count() < 1) return std::nullopt;
    // Only the first row is consulted; further rows in the record have no effect.
    ConfigRow* row = table->UseRowByIndex(0);
    std::optional<std::string> version = row ? row->Get<std::string>("version") : std::nullopt;
    // A version that is not dotted decimal integers would fail every later comparison.
    if (!version || !IsDottedVersion(*version)) {
        engine::Debug::LogError("[ResourceUpdateModule]the version record has no dotted decimal version");
        return std::nullopt;
    }
    return version;
}

// A bundle that cannot be loaded gives nullopt, whereas a bundle without the text asset gives an
// empty string. ParseClientJsonVersion refuses empty text, so LoadVersionFileFromABFile reports no
// version in both cases.
std::optional<std::string> ResourceUpdateModule::ReadABFile(const std::string& folder, const std::string& name) {
    auto bundle = BundleLoadTask::LoadAssetbundleSync(folder + "/", name);
    if (!bundle) {
        engine::Debug::LogError("ReadABFile  Error: [" + folder + "]");
        return std::nullopt;
    }
    std::string text;
    auto asset = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(ClientJsonAssetName, "TextAsset"));
    if (asset)
        text = asset->text();
    else
        engine::Debug::LogError("ReadClientJsonFromABFile_String Error");
    // The text has been copied into a local string by now, so the result does not depend on the
    // bundle staying loaded.
    bundle->Unload(false);
    return text;
}

std::optional<std::string> ResourceUpdateModule::LoadVersionFileFromABFile(bool fromPackage) {
    std::string folder =
        fromPackage ? ResourceUpdateModuleLink::SPath_Url() + platformName_ : DPath_Url_WithPlatformName();
    auto text = ReadABFile(folder, ClientVersionABName);
    if (!text) return std::nullopt;
    return ParseClientJsonVersion(*text);
}

std::optional<std::string> ResourceUpdateModule::LoadVersionFileFromCacheJsonFile() {
    const std::string folder = DPath_Url_WithPlatformName();
    if (!engine::Files::DirectoryExists(folder)) {
        // A missing folder means there is no cached record to read. It is created here and the
        // call ends with no version.
        engine::Files::CreateDirectories(folder);
        return std::nullopt;
    }
    auto text = ReadBounded(CacheFolder() + ClientJsonName, MaxVersionRecordBytes);
    if (!text) return std::nullopt;
    return ParseClientJsonVersion(*text);
}

// ---- file lists

std::string ResourceUpdateModule::ReadPackageText(const std::string& path, bool enciphered) const {
    // The limit applies to the file as stored, before any deciphering.
    auto text = ReadBounded(path, MaxFileListBytes);
    if (!text || text->empty()) return {};
    if (!enciphered) return *text;
    auto plain = Client::DecryptorByString(*text);
    if (!plain) {
        engine::Debug::LogError("[ResourceUpdateModule]cannot decipher " + path);
        return {};
    }
    return *plain;
}

// Replaces the module's file list and the two lookups derived from it, digest by name and size by
// name, so that the three stay in step. Passing an empty map clears them all, which callers do
// before loading so that a failure leaves no entries from an earlier list.
void ResourceUpdateModule::AdoptFileList(std::map<std::string, AssetBundleMD5> list) {
    T().serverFileListMD5.clear();
    abNameAndFileSize_.clear();
    for (const auto& [name, e] : list) {
        T().serverFileListMD5[name] = e.MD5;
        abNameAndFileSize_[name] = e.size;
    }
    // The move comes last because the loop above still reads from list.
    fileList_ = std::move(list);
}

// Starts a new round with all progress flags down. Pass true to restart the count of automatic
// retries as well; with false the count carries on from earlier rounds.
void ResourceUpdateModule::TryDownloadFileTxt(bool flag) {
    fileListOk_ = false;
    downloadFileTxtOk_ = false;
    isFileListMD5Down_ = false;
    if (flag) fileListRetryCount_ = 0;
    if (url_.empty()) {
        TakePackageFileList();
        return;
    }
    DoDownloadFileTxt();
}

void ResourceUpdateModule::TakePackageFileList() {
    engine::Debug::LogWarning("[ResourceUpdateModule]no patch URL: the package's file list is taken");
    // Clearing first means each early return below leaves empty lists and both flags down.
    AdoptFileList({});
    auto list = ReadBounded(PackageFolder() + AppConst::FilesSizeName, MaxFileListBytes);
    auto md5 = ReadBounded(PackageFolder() + AppConst::FilesMD5Name, MaxFileListBytes);
    if (!list || !md5) return;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(list->data()), list->size());
    // The digest covers the raw bytes of the list, so it is compared before parsing and any change
    // in whitespace counts as a mismatch.
    if (AssetBundleMD5::Md5Hex(bytes) != FirstLineTrimmed(*md5)) {
        engine::Debug::LogError("[ResourceUpdateModule]FileList.json does not match FileList.json.md5");
        return;
    }
    auto parsed = ParseFileList(*list, "FileList.json", true);
    if (!parsed) return;
    AdoptFileList(std::move(*parsed));
    // The flags are raised only after the list passed both the digest and the strict parse.
    downloadFileTxtOk_ = true;
    fileListOk_ = true;
}

// Each start takes a new generation number. If fetch 4 is suspended when fetch 5 starts, fetch 4
// finds 4 != 5 at its next check and ends without touching the newer fetch's state.
void ResourceUpdateModule::DoDownloadFileTxt() { StartCoroutine(DoDownloadFileTxtRoutine(++fileListFetch_)); }

// True when the list in folder has the given digest and also parses strictly. An empty digest
// matches nothing. The size filled in by md5file is not used; ReadBounded applies the size limit
// itself.
bool ResourceUpdateModule::ListMatches(const std::string& folder, const std::string& digest) const {
    int64_t size = 0;
    const std::string path = folder + AppConst::FilesSizeName;
    if (digest.empty() || Util::md5file(path, size) != digest) return false;
    auto text = ReadBounded(path, MaxFileListBytes);
    // An empty list (no text) is valid: nothing to fetch.
    return text && (text->empty() || ParseFileList(*text, path, true).has_value());
}

// Fetches the small digest file first and uses it to choose one of three courses: keep the cached
// list, reuse a staged one, or download the list into staging. Whichever folder is chosen is then
// loaded and checked again from disk. The generation must be compared after every suspension,
// because a newer fetch may have begun meanwhile.
engine::Task ResourceUpdateModule::DoDownloadFileTxtRoutine(int generation) {
    engine::Debug::Log("DoDownloadFileTxt>>>,url:" + url_);
    if (url_.empty()) {
        engine::Debug::LogError("DoDownloadFileTxt Error: url is null");
        co_return;
    }
    std::shared_ptr<IHttpDownloader> downloader = HttpDownloaderLink::Create({url_}, MaxFileListBytes);
    if (!downloader) {
        engine::Debug::LogError("[DoDownloadFileTxt]no downloader");
        co_return;
    }
    const std::string folder = "/" + platformName_ + "/";
    engine::Task digestFetch = DownloadAndWriteToFile(downloader, folder + AppConst::FilesMD5Name);
    co_await digestFetch;
    // An error still set here means the download was given up, as DownloadAndWriteToFile otherwise
    // repeats until it succeeds.
    if (generation != fileListFetch_ || !downloader->error.empty()) co_return;
    // The bytes are taken out now because the same downloader is used again for the list.
    const std::vector<uint8_t> digestBytes = std::move(downloader->bytes);
    isFileListMD5Down_ = true;
    patchFetched_ = true;
    const std::string digest =
        FirstLineTrimmed(std::string_view(reinterpret_cast<const char*>(digestBytes.data()), digestBytes.size()));
    const std::string staging = StagingFolder();
    if (ListMatches(CacheFolder(), digest)) {
        // The list in force is the server's: nothing is staged. Its digest file is brought in
        // line when it was lost, so that the check below passes.
        engine::Debug::Log("TryCheckFileTxt Ok ,need not download filelist");
        fileListFolder_ = CacheFolder();
        auto cached = ReadBounded(CacheFolder() + AppConst::FilesMD5Name, MaxFileListBytes);
        if (!cached || FirstLineTrimmed(*cached) != digest)
            engine::Files::WriteFileAtomic(CacheFolder() + AppConst::FilesMD5Name, digest);
    } else if (ListMatches(staging, digest)) {
        engine::Debug::Log("TryCheckFileTxt Ok ,the staged filelist is reused");
        fileListFolder_ = staging;
        // The staged digest file is rewritten even though the list is reused, as it may be absent
        // or differ from the digest just fetched.
        engine::Files::WriteFileAtomic(staging + AppConst::FilesMD5Name, digestBytes);
    } else {
        engine::Debug::Log("TryCheckFileTxt fail ,need download filelist");
        // The digest goes first: a fetch cut short leaves it beside a list it does not match,
        // so the next fetch takes the list again.
        engine::Files::CreateDirectories(staging);
        if (!engine::Files::WriteFileAtomic(staging + AppConst::FilesMD5Name, digestBytes))
            engine::Debug::LogError("[DoDownloadFileTxt]cannot stage " + staging + AppConst::FilesMD5Name);
        engine::Task listFetch = DownloadAndWriteToFile(downloader, folder + AppConst::FilesSizeName);
        co_await listFetch;
        // Leaving here keeps the new digest in staging without its list, which a later fetch
        // detects through ListMatches.
        if (generation != fileListFetch_ || !downloader->error.empty()) co_return;
        if (!engine::Files::WriteFileAtomic(staging + AppConst::FilesSizeName, downloader->bytes))
            engine::Debug::LogError("[DoDownloadFileTxt]cannot stage " + staging + AppConst::FilesSizeName);
        fileListFolder_ = staging;
    }
    LoadFileListJson();
    // A list that does not parse leaves DownloadFileTxtOk unset; the check then fails and
    // fetches again instead of waiting for it.
    co_await engine::NextFrame{};
    // The frame wait is another suspension, so a newer fetch may have started since the list was
    // loaded.
    if (generation != fileListFetch_) co_return;
    TryCheckFileTxt(true);
}

// Despite its name this writes no file: the result stays in downloader->bytes and the caller
// stores it. There is no limit on attempts, since each failure waits for the user's answer before
// the next one. It returns with downloader->error set only when no message box is available. Both
// parameters are held by value so that they outlive the suspensions.
engine::Task ResourceUpdateModule::DownloadAndWriteToFile(std::shared_ptr<IHttpDownloader> downloader,
                                                          std::string file) {
    for (;;) {
        engine::Task fetch = downloader->Download(file);
        co_await fetch;
        if (downloader->error.empty()) co_return;
        engine::Debug::LogWarning("[DownloadAndWriteToFile]" + file + "," + downloader->error);
        if (!ResourcesLinks::Get().showOkBox) {
            engine::Debug::LogError("[DownloadAndWriteToFile]no message box to ask for a retry of " + file);
            co_return;
        }
        engine::Task asked = AskToRetryDownload();
        co_await asked;
    }
}

// Shows the box and suspends until its button is pressed, with the loading image paused meanwhile.
engine::Task ResourceUpdateModule::AskToRetryDownload() {
    ResourcesLinks& links = ResourcesLinks::Get();
    if (!links.showOkBox) co_return;
    PausePlayLoadingImage();
    // The flag is shared with the callback rather than captured by reference, so a press remains
    // valid even if this coroutine's frame is already gone.
    auto pressed = std::make_shared<bool>(false);
    links.showOkBox(ResourcesLinks::GetText(111), [pressed] {
        *pressed = true;
        if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
    });
    engine::WaitUntil answered([pressed] { return *pressed; });
    co_await answered;
    StartPlayLoadingImage(false);
}

// Checks the list pair on disk and, when retry is set, decides what follows a failure. With retry
// false it only updates fileListOk_.
void ResourceUpdateModule::TryCheckFileTxt(bool retry) {
    const std::string folder = FileListFolder();
    if (engine::Files::FileExists(folder + AppConst::FilesSizeName) &&
        engine::Files::FileExists(folder + AppConst::FilesMD5Name))
        ReadAndCheckFileListMD5();
    if (fileListOk_ || !retry) return;
    // The old value is compared, so a limit of 3 would let counts 0, 1 and 2 fetch again and have
    // count 3 open the box.
    const int count = fileListRetryCount_++;
    if (count < MaxAutoFileListRetries) {
        // The flags must be lowered before the new fetch, because ReadAndCheckFileListMD5 raises
        // fileListOk_ but does not lower it.
        fileListOk_ = downloadFileTxtOk_ = isFileListMD5Down_ = false;
        DoDownloadFileTxt();
        return;
    }
    ShowFileListRetryBox();
}

// Unlike AskToRetryDownload this does not wait: it returns once the box is requested, and the
// fetch resumes from the callback.
void ResourceUpdateModule::ShowFileListRetryBox() {
    PausePlayLoadingImage();
    ResourcesLinks& links = ResourcesLinks::Get();
    const std::string text = ResourcesLinks::GetText(111);
    if (!links.showOkBox) {
        engine::Debug::LogError("[ResourceUpdateModule]no message box for: " + text);
        return;
    }
    // The box can outlive the module, so the callback holds a Ref and tests it before use. The box
    // is closed in either case.
    engine::Ref<ResourceUpdateModule> self(this);
    links.showOkBox(text, [self] {
        if (ResourceUpdateModule* module = self.get()) module->OnFileListRetryConfirmed();
        if (auto& close = ResourcesLinks::Get().closeMessageBox) close();
    });
}

// Zeroing the count gives the user a full new round of automatic retries before the box appears
// again.
void ResourceUpdateModule::OnFileListRetryConfirmed() {
    StartPlayLoadingImage(false);
    fileListOk_ = downloadFileTxtOk_ = isFileListMD5Down_ = false;
    fileListRetryCount_ = 0;
    DoDownloadFileTxt();
}

// Works from the files on disk rather than the bytes in memory, so a staged write that failed
// shows up as a mismatch. It only ever raises fileListOk_; an early return leaves the flag as it
// was.
void ResourceUpdateModule::ReadAndCheckFileListMD5() {
    const std::string folder = FileListFolder();
    auto digestFile = ReadBounded(folder + AppConst::FilesMD5Name, MaxFileListBytes);
    if (!digestFile || digestFile->empty()) return;
    const std::string line = FirstLineTrimmed(*digestFile);
    int64_t size = 0;
    const std::string digest = Util::md5file(folder + AppConst::FilesSizeName, size);
    engine::Debug::Log("ReadAndCheckFileListMD5:[" + line + "]----[" + digest + "]");
    // A matching list must also be well formed: it decides what is fetched and trusted.
    if (!digest.empty() && line == digest && ListMatches(folder, digest)) fileListOk_ = true;
}

void ResourceUpdateModule::LoadFileListJson() {
    const std::string path = FileListFolder() + AppConst::FilesSizeName;
    auto text = ReadBounded(path, MaxFileListBytes);
    // The old list goes before parsing, so a refused list leaves empty tables and the flag down
    // instead of stale entries.
    AdoptFileList({});
    downloadFileTxtOk_ = false;
    if (text && !text->empty()) {
        auto list = ParseFileList(*text, path, true);
        if (!list) return;
        AdoptFileList(std::move(*list));
    }
    downloadFileTxtOk_ = true;
}

// An enciphered package stores its list under another name, so both the path and the reading mode
// depend on the same check. Parsing is lenient here: one bad entry does not discard the others.
void ResourceUpdateModule::LoadSPathFileListJson() {
    const bool enciphered = Client::CheckFileIsEncryptor();
    std::string path = PackageFolder() + AppConst::FilesSizeName;
    if (enciphered) {
        path = PackageFolder() + Client::GetEncryptorFileListName();
        engine::Debug::Log("加密后FileList.json的文件路径:" + path);
    }
    const std::string text = ReadPackageText(path, enciphered);
    if (text.empty()) return;
    // The table is assigned only on success. On failure it keeps its contents, which is why
    // ReadFileListJsonVerify clears it beforehand.
    if (auto list = ParseFileList(text, path, false)) T().packageFileList = std::move(*list);
}

// Both tables are emptied first, so a missing or malformed file leaves its table empty and no
// entries from an earlier call survive.
void ResourceUpdateModule::ReadFileListJsonVerify() {
    T().verifyFileList.clear();
    T().packageFileList.clear();
    LoadSPathFileListJson();
    const std::string path = CacheFolder() + AppConst::FilesTextVerifyName;
    auto text = ReadBounded(path, MaxFileListBytes);
    if (!text || text->empty()) return;
    if (auto list = ParseFileList(*text, path, false)) T().verifyFileList = std::move(*list);
}

// Seeds the verify list from the package's or the cache's file list. Without force an existing
// verify list is kept, so the entries it already holds are not overwritten. The bytes are copied
// unparsed; ReadFileListJsonVerify checks the entries when it reads them.
void ResourceUpdateModule::CopyFilsTextToFilesTextVerity(bool force, bool fromPackage) {
    const std::string target = CacheFolder() + AppConst::FilesTextVerifyName;
    if (!force && engine::Files::FileExists(target)) return;
    // The plain name also when the package enciphers its lists: then nothing is seeded.
    const std::string source = (fromPackage ? PackageFolder() : CacheFolder()) + AppConst::FilesSizeName;
    auto bytes = engine::Files::ReadAllBytes(source);
    if (!bytes) return;
    engine::Files::CreateDirectories(DPath_Url_WithPlatformName());
    if (!engine::Files::WriteFileAtomic(target, *bytes))
        engine::Debug::LogError("[ResourceUpdateModule]cannot write " + target);
}

}  // namespace qv
