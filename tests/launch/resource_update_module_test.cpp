// The update module on a copy of the sample package: where the content version comes from, the
// new-installation wipe, the main manifests per version type and the local file-list reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/io/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/Client.h"
#include "foundation/DESHelper.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "launch/MD5Job.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/ResourcesLinks.h"
#include "resources/UpdateModuleLink.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/EngineTest.h"

namespace {

// The MD5 of zero bytes. An empty file must hash to this, while a missing file gives an empty
// string, so the two cases stay apart.
constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// Runs on a temporary copy of the package, so a test may delete or overwrite package and cache
// files freely. The message box links are replaced by recorders, and the tests read what the
// module asked from boxes and boxesClosed.
class ResourceUpdateModuleTest : public qvtest::EngineTest {
protected:
    // The base setup runs first because the package copy goes into tempDir. Both folder strings
    // end in a slash, so tests append names directly and cut the last character where a folder
    // without the slash is expected.
    void SetUp() override {
        EngineTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        platform = qv::Utility::GetPlatformName();
        packageFolder = qv::ResourceUpdateModuleLink::SPath_Url() + platform + "/";
        cacheFolder = qv::ResourceUpdateModuleLink::DPath_Url() + platform + "/";
        auto& links = qv::ResourcesLinks::Get();
        // The OK callback is kept instead of run, so a test can look at the state while the box is
        // open and then answer it through boxOk.
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [this] { ++boxesClosed; };
    }
    // The two box links capture this fixture, so they are cleared before it is destroyed. The
    // module link is reset as well, so that no module of this test stays reachable through it.
    void TearDown() override {
        qv::ResourcesLinks::Get().showOkBox = nullptr;
        qv::ResourcesLinks::Get().closeMessageBox = nullptr;
        qv::ResourceUpdateModuleLink::Set(nullptr);
        EngineTest::TearDown();
    }

    // A module on a fresh object; its start (new-setup check, version type) runs on the next frame.
    qv::ResourceUpdateModule* NewModule() {
        auto* host = engine::GameObject::Create("ResourceUpdateModule");
        return host->AddComponent<qv::ResourceUpdateModule>();
    }
    // The name may hold folders: everything up to the last slash is created first, so
    // "sub/dir/old.vanta3d" makes sub/dir below the cache folder.
    void WriteCache(const std::string& name, const std::string& text) {
        const std::string path = cacheFolder + name;
        engine::Files::CreateDirectories(path.substr(0, path.rfind('/')));
        // A fatal assertion in a helper leaves just the helper. After a failed write the test is
        // marked as failed but its body goes on.
        ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + name, text));
    }
    // A cached file list and a digest file that matches it (or not).
    void WriteCachedList(bool matching) {
        // The entry describes the three bytes "abc": size 3 and their MD5. No such bundle is
        // written, since these tests check the list against its digest file and not the bundles it
        // names.
        const std::string list = R"({"a.vanta3d": {"name": "a.vanta3d", "size": 3, "MD5": "900150983cd24fb0d6963f7d28e17f72"}})";
        WriteCache(qv::AppConst::FilesSizeName, list);
        // The failing digest is 32 zeros, which is well formed but not the digest of this list, so
        // the comparison fails rather than the reading. The matching one ends in a newline, which
        // the check has to ignore.
        WriteCache(qv::AppConst::FilesMD5Name, matching ? qv::MD5Job::Md5Sum(list) + "\n" : std::string(32, '0'));
    }

    std::string platform, packageFolder, cacheFolder;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
    int boxesClosed = 0;
};

// ---- version type

enum class CacheRecord { Missing, Readable, Empty, NoRows, NotDotted };
// Passing and Failing differ in the digest file alone; the list is the same in both. DigestMissing
// leaves that list without a digest file.
enum class CacheList { None, Passing, Failing, DigestMissing };

// One row of the decision table. The fields up to includeAssetBundle set up files and config; type
// and the fields after it are what the module must report.
struct TypeCase {
    const char* name;
    bool packageRecord;
    CacheRecord cacheRecord;
    CacheList cacheList;
    bool includeAssetBundle;
    qv::ClientVersionNewType type;
    const char* version;  // Client.Version afterwards
    bool mini;
    bool tipsBox;
};

// Joins the package fixture with the row parameter, so each row gets its own package copy and its
// own empty record of boxes.
class VersionTypeTest : public ResourceUpdateModuleTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(VersionTypeTest, DecidesTypeVersionAndMiniFlag) {
    const TypeCase& c = GetParam();
    using T = qv::ClientVersionNewType;
    // Deleting the bundle that holds the package's version makes the package record unreadable.
    // This is the one row input that changes the package folder instead of the cache.
    if (!c.packageRecord) engine::Files::Delete(packageFolder + qv::ResourceUpdateModule::ClientVersionABName);
    switch (c.cacheRecord) {
        case CacheRecord::Missing:
            break;
        case CacheRecord::Readable:
            WriteCache("client.json", R"({"id": [1], "version": ["1.2.0.7"]})");
            break;
        case CacheRecord::Empty:
            // A file that exists but has no content. It has to end like a missing record, with the
            // package's version.
            WriteCache("client.json", "");
            break;
        case CacheRecord::NoRows:
            // Valid JSON with both columns but no row, so there is no version to take.
            WriteCache("client.json", R"({"id": [], "version": []})");
            break;
        case CacheRecord::NotDotted:
            WriteCache("client.json", R"({"id": [1], "version": ["1.2.x"]})");
            break;
    }
    if (c.cacheList == CacheList::Passing) WriteCachedList(true);
    if (c.cacheList == CacheList::Failing) WriteCachedList(false);
    if (c.cacheList == CacheList::DigestMissing) {
        // Writes list and digest first and then removes the digest, so the list itself is beyond
        // doubt and the absent file alone causes the result.
        WriteCachedList(true);
        engine::Files::Delete(cacheFolder + qv::AppConst::FilesMD5Name);
    }
    qv::Client::Client_Config()->IncludeAssetBundle = c.includeAssetBundle;
    engine::PlayerPrefs::SetInt(qv::AppConst::IsMiniClient, 1);  // a stale flag the decision must overwrite
    qv::Client::SetClientVersion("0.0.0.9");

    auto* module = NewModule();
    // Called directly, without a frame. The module's start would first run the new-setup check,
    // and with no digest text stored that would wipe the cache files this row has just written.
    module->DetectClientVersionType();

    EXPECT_EQ(module->ClientVersionType(), c.type);
    EXPECT_EQ(qv::Client::Version(), c.version);
    // Unreadable package record: the flag is left as it was (the stale 1).
    EXPECT_EQ(module->IsMiniClient(), c.mini);
    // Compares in both directions: a box must appear when the package record is unreadable, and a
    // row that expects none fails if one is shown.
    EXPECT_EQ(!boxes.empty(), c.tipsBox);
    if (c.tipsBox) {
        EXPECT_EQ(boxes[0], "<color=red>SPath lua_config_client.vanta3d can't find</color>");
    }
    // DPathNew means the cached list passed its check, and by then its entries must be in the size
    // table. The 3 is the size written by WriteCachedList.
    if (c.type == T::DPathNew) {
        EXPECT_EQ(module->ABNameAndFileSizeList().at("a.vanta3d"), 3);
    }
    // A wrong digest and an absent digest file end in the same type and must leave the same log
    // line.
    if (c.type == T::ServerNew_DPath) {
        EXPECT_TRUE(log.Contains("m_CheckFileTxtMD5Ok == false"));
    }
}

using T = qv::ClientVersionNewType;
INSTANTIATE_TEST_SUITE_P(
    Table, VersionTypeTest,
    ::testing::Values(
        TypeCase{"PackageUnreadable", false, CacheRecord::Readable, CacheList::Passing, true, T::None, "0.0.0.9", true,
                 true},
        TypeCase{"CacheWithPassingList", true, CacheRecord::Readable, CacheList::Passing, true, T::DPathNew, "1.2.0.7",
                 false, false},
        TypeCase{"CacheWithFailingList", true, CacheRecord::Readable, CacheList::Failing, true, T::ServerNew_DPath,
                 "1.2.0.7", false, false},
        TypeCase{"CacheWithoutDigestFile", true, CacheRecord::Readable, CacheList::DigestMissing, false,
                 T::ServerNew_DPath, "1.2.0.7", false, false},
        TypeCase{"NoCache", true, CacheRecord::Missing, CacheList::None, true, T::SPathNew, "1.0.0.1", false, false},
        TypeCase{"NoCacheNoBundles", true, CacheRecord::Missing, CacheList::None, false, T::SPathNew, "1.0.0.1", true,
                 false},
        TypeCase{"EmptyCacheRecord", true, CacheRecord::Empty, CacheList::Passing, true, T::SPathNew, "1.0.0.1", false,
                 false},
        TypeCase{"CacheRecordWithoutRows", true, CacheRecord::NoRows, CacheList::Passing, true, T::SPathNew,
                 "1.0.0.1", false, false},
        TypeCase{"CacheVersionNotDotted", true, CacheRecord::NotDotted, CacheList::Passing, false, T::SPathNew,
                 "1.0.0.1", true, false}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// The switch to a server type depends on the type already decided: None is left alone, SPathNew
// becomes ServerNew_SPath, and a second call changes nothing.
TEST_F(ResourceUpdateModuleTest, ServerNewFollowsTheLocalSource) {
    auto* module = NewModule();
    module->ChangeClientVersion2ServerNew();
    EXPECT_EQ(module->ClientVersionType(), T::None) << "an undecided type stays";
    module->DetectClientVersionType();
    // The package copy comes without a cached version record, so the package is the local source
    // here.
    ASSERT_EQ(module->ClientVersionType(), T::SPathNew);
    module->ChangeClientVersion2ServerNew();
    EXPECT_EQ(module->ClientVersionType(), T::ServerNew_SPath);
    module->ChangeClientVersion2ServerNew();
    EXPECT_EQ(module->ClientVersionType(), T::ServerNew_SPath);
    EXPECT_TRUE(log.Contains("ClientVersionType ==> ServerNew_SPath"));
}

// ---- new installation and the wipe

TEST_F(ResourceUpdateModuleTest, FirstStartWipesEverythingAndKeepsTheCheckText) {
    // If this record outlived the wipe, the type would come from the cache. SPathNew at the end
    // therefore proves that the wipe runs before the type is decided.
    WriteCache("client.json", R"({"id": [1], "version": ["1.2.0.7"]})");
    WriteCache("sub/dir/old.vanta3d", "old");
    WriteCache("staging/part.vanta3d", "half");
    // Every key gets a value first; otherwise the missing keys checked below would prove nothing.
    for (const char* key : {qv::ResourceUpdateModule::NoticePrefsKey, qv::AppConst::VersionCodeOrBuildNumber,
                            qv::AppConst::IsMiniClient, qv::AppConst::DecryptKey})
        engine::PlayerPrefs::SetString(key, "1");

    auto* module = NewModule();
    // The first frame runs the module's start, which does the new-setup check, the wipe and the
    // type decision in one go.
    Tick();

    // The text that identifies an installation is the content of the package's digest file. It is
    // stored as read, without trimming, because the comparison here is with the whole file.
    const std::string checkText = *engine::Files::ReadAllText(packageFolder + qv::AppConst::FilesMD5Name);
    EXPECT_TRUE(module->IsNewSetup());
    EXPECT_EQ(engine::PlayerPrefs::GetString(qv::ResourceUpdateModule::NewSetupCheckStringKey), checkText);
    EXPECT_FALSE(engine::Files::FileExists(cacheFolder + "client.json"));
    EXPECT_FALSE(engine::Files::Exists(cacheFolder + "sub"));
    EXPECT_FALSE(engine::Files::Exists(cacheFolder + "staging"));
    // IsMiniClient was set above but is left out of this check, because the type decision that
    // follows the wipe writes that flag again.
    for (const char* key : {qv::ResourceUpdateModule::NoticePrefsKey, qv::AppConst::VersionCodeOrBuildNumber,
                            qv::AppConst::DecryptKey})
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(module->ClientVersionType(), T::SPathNew) << "the cached record went with the wipe";
    // The wipe logs the folder without its trailing slash, so the last character is cut before
    // comparing.
    EXPECT_TRUE(log.Contains("DeleteLocalCache:" + cacheFolder.substr(0, cacheFolder.size() - 1)));
}

TEST_F(ResourceUpdateModuleTest, SamePackageKeepsTheCacheAChangedDigestTextWipesIt) {
    const std::string checkText = *engine::Files::ReadAllText(packageFolder + qv::AppConst::FilesMD5Name);
    // Storing the package's own digest text makes this look like a later start of the same
    // installation, so neither the direct check nor the one in the first frame may report a new
    // setup.
    engine::PlayerPrefs::SetString(qv::ResourceUpdateModule::NewSetupCheckStringKey, checkText);
    WriteCache("kept.vanta3d", "x");
    auto* module = NewModule();
    EXPECT_FALSE(module->CheckIsNewSetup());
    EXPECT_FALSE(module->IsNewSetup());
    Tick();
    EXPECT_TRUE(engine::Files::FileExists(cacheFolder + "kept.vanta3d"));

    // The check compares and stores in one call. After it reports a change, the key already holds
    // the current text, so a further call would no longer see a new setup; whoever needs the
    // answer later has to keep it.
    engine::PlayerPrefs::SetString(qv::ResourceUpdateModule::NewSetupCheckStringKey, "an older package's digest");
    EXPECT_TRUE(module->CheckIsNewSetup());
    EXPECT_EQ(engine::PlayerPrefs::GetString(qv::ResourceUpdateModule::NewSetupCheckStringKey), checkText);
}

TEST_F(ResourceUpdateModuleTest, EncipheredDigestIsDecipheredBeforeTheComparison) {
    auto config = qv::Client::Client_Config();
    ASSERT_TRUE(config);
    // With a key, an IV and a file name set in the config, the module reads the digest from that
    // enciphered file instead of the plain one. The name is arbitrary; it has to be the same in
    // the config and on disk.
    config->FileDESEncryptorKey = qv::DESHelper::GetEncryptorKey();
    config->FileDESEncryptorIV = qv::DESHelper::GetEncryptorIV();
    config->encryptFileListMD5Name = "q7Zm3.bin";
    const std::string plain = "0123456789abcdef0123456789abcdef";
    auto cipher = qv::DESHelper::Encryptor(plain, config->FileDESEncryptorKey, config->FileDESEncryptorIV);
    ASSERT_TRUE(cipher);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(packageFolder + "q7Zm3.bin", *cipher));
    // Stored before the package enciphered its lists: the ciphertext never equals it.
    engine::PlayerPrefs::SetString(qv::ResourceUpdateModule::NewSetupCheckStringKey, *cipher);

    auto* module = NewModule();
    EXPECT_TRUE(module->CheckIsNewSetup());
    // The plain text is stored, not the bytes of the file. If the ciphertext were stored, the next
    // check would compare it with deciphered text and report a new setup on each start.
    EXPECT_EQ(engine::PlayerPrefs::GetString(qv::ResourceUpdateModule::NewSetupCheckStringKey), plain);
    EXPECT_FALSE(module->CheckIsNewSetup()) << "the deciphered text is what is compared next time";
}

// ---- manifests

TEST_F(ResourceUpdateModuleTest, MainManifestPerVersionType) {
    {
        // The package's manifest is available after the start without an explicit load, in
        // contrast to the cache's manifest further down.
        auto* module = NewModule();
        Tick();
        ASSERT_EQ(module->ClientVersionType(), T::SPathNew);
        EXPECT_NE(module->GetMainBundleManifest(), nullptr);
        module->SetIsMiniClient(true);
        EXPECT_EQ(module->GetMainBundleManifest(), nullptr) << "a mini client fetches the manifest";
        module->SetIsMiniClient(false);
        // Once the type is ServerNew_SPath the local manifest no longer counts, although its file
        // is still in the package.
        module->ChangeClientVersion2ServerNew();
        EXPECT_EQ(module->GetMainBundleManifest(), nullptr);
        // Removes the first module before the cache is filled, so that the second one decides from
        // the new files with no state of the first.
        engine::Object::DestroyImmediate(module->gameObject());
    }
    // A cache with its own record, list and manifest.
    WriteCache("client.json", R"({"id": [1], "version": ["1.2.0.7"]})");
    WriteCachedList(true);
    // The manifest file bears the platform's name, so the package's copy serves as the cache's.
    // copy_file creates no folders and relies on the cache folder that the writes above have made.
    std::filesystem::copy_file(packageFolder + platform, cacheFolder + platform);
    auto* module = NewModule();
    // Decided directly again, since a frame would run the start and wipe the cache prepared above.
    module->DetectClientVersionType();
    ASSERT_EQ(module->ClientVersionType(), T::DPathNew);
    // Asking for the manifest does not load it. With DPathNew, LoadDPathABManifestFile has to
    // succeed first; until then the result is null and an error is logged.
    EXPECT_EQ(module->GetMainBundleManifest(), nullptr) << "not read yet";
    EXPECT_TRUE(log.Contains("DPathNew Set AssetBundleManifestObject Error:DPathABManifest == null"));
    ASSERT_TRUE(module->LoadDPathABManifestFile());
    auto manifest = module->GetMainBundleManifest();
    ASSERT_NE(manifest, nullptr);
    EXPECT_FALSE(manifest->GetAllAssetBundles().empty());

    // The load goes to the disk again on each call, so it fails once the file is gone, although a
    // manifest was read before.
    engine::Files::Delete(cacheFolder + platform);
    EXPECT_FALSE(module->LoadDPathABManifestFile());
    EXPECT_TRUE(log.Contains("DPath LocalManifestFile[" + cacheFolder + platform + "] can't find:"));
}

// ---- digests and file lists

TEST_F(ResourceUpdateModuleTest, Md5OfFilesAndTexts) {
    // Both file functions must agree with each other and with Md5Sum on the same content. The
    // cached variant may not answer differently for an empty or a missing file.
    WriteCache("empty", "");
    WriteCache("abc", "abc");
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5Cached(cacheFolder + "empty"), kEmptyMd5);
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5(cacheFolder + "empty"), kEmptyMd5);
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5Cached(cacheFolder + "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5(cacheFolder + "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(qv::MD5Job::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A missing file yields an empty string instead of an error or the digest of no bytes, so
    // callers can tell it from an empty file.
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5Cached(cacheFolder + "missing"), "");
    EXPECT_EQ(qv::MD5Job::GenerateFileMD5(cacheFolder + "missing"), "");
}

TEST_F(ResourceUpdateModuleTest, DigestFileFirstLineDecides) {
    const std::string list = R"({"a.vanta3d": {"name": "a.vanta3d", "size": 3, "MD5": "900150983cd24fb0d6963f7d28e17f72"}})";
    const std::string md5 = qv::MD5Job::Md5Sum(list);
    // The same digest in capitals. The cast to unsigned char is needed because toupper is
    // undefined for negative char values.
    std::string upper = md5;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        std::string digestFile;
        bool passes;
    } cases[] = {
        {md5, true},
        {md5 + "\r\n", true},
        {md5 + "  \nsomething else\n", true},
        {upper, false},
        {"", false},
        {"\n" + md5, false},
    };
    // The first line is compared with its trailing blanks and line ending removed; later lines are
    // ignored. The comparison is case sensitive. A digest on the second line does not count,
    // because the first line is then empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digestFile);
        WriteCache(qv::AppConst::FilesSizeName, list);
        WriteCache(qv::AppConst::FilesMD5Name, c.digestFile);
        auto* module = NewModule();
        module->TryCheckFileTxt(false);
        EXPECT_EQ(module->IsFileListMd5Ok(), c.passes);
        // Each case starts with a new module, so a passing result cannot carry over into the next
        // case.
        engine::Object::DestroyImmediate(module->gameObject());
    }
}

TEST_F(ResourceUpdateModuleTest, CachedListFillsTheTablesWithFullSizes) {
    // Thirty-two equal letters within a to f are well-formed lower-case digests, which is what the
    // list reader demands. No file has to match them in this test.
    const std::string aa(32, 'a'), bb(32, 'b');
    WriteCache(qv::AppConst::FilesSizeName,
               R"({"a.vanta3d": {"name": "a.vanta3d", "size": 4294967306, "MD5": ")" + aa + R"("},)" +
                   R"( "ui/b.vanta3d": {"name": "ui/b.vanta3d", "size": 3000000000, "MD5": ")" + bb + R"("}})");
    auto* module = NewModule();
    module->LoadFileListJson();
    EXPECT_TRUE(module->DownloadFileTxtOk());
    // Sizes need 64 bits. 3000000000 is above 2147483647, the largest signed 32-bit value, and
    // 4294967306 would shrink to 10 if cut to 32 bits.
    auto sizes = module->ABNameAndFileSizeList();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.at("a.vanta3d"), 4294967306) << "2^32+10 bytes never pass for a 10-byte body";
    EXPECT_EQ(sizes.at("ui/b.vanta3d"), 3000000000);
    // The key keeps its folder part. The digest table is read through the class, not through a
    // module, so it is shared between modules.
    EXPECT_EQ(qv::ResourceUpdateModule::ServerFileListMD5().at("ui/b.vanta3d"), bb);

    // An empty file counts as loaded and empties both tables. That differs from a malformed list,
    // which empties them too but does not count as loaded.
    WriteCache(qv::AppConst::FilesSizeName, "");
    module->LoadFileListJson();
    EXPECT_TRUE(module->DownloadFileTxtOk());
    EXPECT_TRUE(module->ABNameAndFileSizeList().empty());
    EXPECT_TRUE(qv::ResourceUpdateModule::ServerFileListMD5().empty());
}

// The server's list decides what is fetched and trusted: one bad entry refuses the whole list,
// and a refused list empties the tables and does not count as loaded.
TEST_F(ResourceUpdateModuleTest, MalformedCachedListIsRefusedWhole) {
    const std::string md5 = qv::MD5Job::Md5Sum("x");
    // A valid entry placed ahead of the bad one in most lists. The tables must still end up empty,
    // which shows that entries before the error are not kept.
    const std::string good = R"("g.vanta3d": {"name": "g", "size": 1, "MD5": ")" + md5 + R"("})";
    // The size is pasted in without quotes, so a case can pass a number, or a quoted "7" that
    // becomes a JSON string.
    auto entry = [&](const std::string& name, const std::string& size, const std::string& digest) {
        return "{" + good + R"(, ")" + name + R"(": {"name": "n", "size": )" + size + R"(, "MD5": ")" + digest +
               R"("}})";
    };
    std::string upper = md5;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The first two are not a JSON object at all. The others differ from a good entry in one
    // point: a path leaving the folder, an absolute path, a size that is text, negative or
    // fractional, and a digest in capitals, with 31 characters, or with a letter outside hex.
    const std::vector<std::string> lists = {
        "[1, 2]",
        "not json",
        entry("../evil.vanta3d", "1", md5),
        entry("/abs.vanta3d", "1", md5),
        entry("c.vanta3d", "\"7\"", md5),
        entry("c.vanta3d", "-1", md5),
        entry("c.vanta3d", "1.5", md5),
        entry("c.vanta3d", "1", upper),
        entry("c.vanta3d", "1", md5.substr(0, 31)),
        entry("c.vanta3d", "1", md5.substr(0, 31) + "g"),
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        auto* module = NewModule();
        // Loads a good list first, so the tables hold one entry. Without it, empty tables after
        // the refusal could simply mean that nothing was ever loaded.
        WriteCache(qv::AppConst::FilesSizeName, "{" + good + "}");
        module->LoadFileListJson();
        ASSERT_EQ(module->ABNameAndFileSizeList().size(), 1u);
        WriteCache(qv::AppConst::FilesSizeName, list);
        // The digest matches the bad list, so the failed check below must come from the content
        // and not from the comparison.
        WriteCache(qv::AppConst::FilesMD5Name, qv::MD5Job::Md5Sum(list));
        module->TryCheckFileTxt(false);
        EXPECT_FALSE(module->IsFileListMd5Ok()) << "a matching digest does not make a bad list good";
        module->LoadFileListJson();
        EXPECT_FALSE(module->DownloadFileTxtOk());
        EXPECT_TRUE(module->ABNameAndFileSizeList().empty());
        EXPECT_TRUE(qv::ResourceUpdateModule::ServerFileListMD5().empty());
        engine::Object::DestroyImmediate(module->gameObject());
    }
    // An empty object is a valid empty list.
    auto* module = NewModule();
    // The counterpart of the cases above: no entries at all, but a proper object, so with a
    // matching digest it passes.
    WriteCache(qv::AppConst::FilesSizeName, "{}");
    WriteCache(qv::AppConst::FilesMD5Name, qv::MD5Job::Md5Sum("{}"));
    module->TryCheckFileTxt(false);
    EXPECT_TRUE(module->IsFileListMd5Ok());
}

TEST_F(ResourceUpdateModuleTest, VerifyListSeedsFromThePackageAndDownloadsAreRecordedWhenStaged) {
    auto* module = NewModule();
    // There is no verify list in the cache yet, so this call copies the package's list there byte
    // for byte.
    module->CopyFilsTextToFilesTextVerity(false, true);
    const std::string verify = cacheFolder + qv::AppConst::FilesTextVerifyName;
    EXPECT_EQ(*engine::Files::ReadAllText(verify), *engine::Files::ReadAllText(packageFolder + "FileList.json"));
    // Replaces the copy with a different text, so a second copy of the package's list would be
    // noticed.
    WriteCache(qv::AppConst::FilesTextVerifyName, "{}");
    module->CopyFilsTextToFilesTextVerity(false, true);
    EXPECT_EQ(*engine::Files::ReadAllText(verify), "{}") << "an existing verify list stays without force";

    // Reads both lists into their tables. The package table is filled from the package, and the
    // verify table is empty because the cached file now holds just "{}".
    module->ReadFileListJsonVerify();
    EXPECT_FALSE(qv::ResourceUpdateModule::PackageFileList().empty());
    EXPECT_TRUE(qv::ResourceUpdateModule::VerifyFileList().empty());

    // A downloaded bundle's record is the verified list's entry its bytes were checked against;
    // it is staged with the file, and the cache's own verify list is not touched.
    module->TryDownloadFileTxt(true);  // without a patch server: the package's list
    // The saves below are checked against the verified list, so that list has to have passed
    // before a bundle can be accepted.
    ASSERT_TRUE(module->IsFileListMd5Ok());
    const std::string name = "se.vanta3d";
    const auto bytes = *engine::Files::ReadAllBytes(packageFolder + name);
    // One byte short: the name is listed but the length differs from the listed size, so the body
    // is refused.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(module->SaveBytesToFile(name, shorter)) << "a body of another size is not staged";
    // The bytes are a valid bundle, but the name has no entry in the verified list, so there is
    // nothing to check them against.
    EXPECT_FALSE(module->SaveBytesToFile("unlisted.vanta3d", bytes));
    ASSERT_TRUE(module->SaveBytesToFile(name, bytes));
    // Recording comes after saving, because the call looks for the file in the staging folder. For
    // a name that is not there it logs and adds no record.
    module->AddToFileTxtVerify(name);
    module->AddToFileTxtVerify("missing.vanta3d");
    EXPECT_TRUE(log.Contains("AddToFileTxtVerify check file can't  find " + module->StagingFolder() + "missing.vanta3d"));
    EXPECT_EQ(*engine::Files::ReadAllBytes(module->StagingFolder() + name), bytes);
    // A saved bundle stays in the staging folder; the cache itself does not get the file at this
    // point.
    EXPECT_FALSE(engine::Files::Exists(cacheFolder + name));
    EXPECT_FALSE(engine::Files::Exists(module->StagingFolder() + qv::AppConst::FilesTextVerifyName))
        << "written by the module once a frame, not at each bundle";
    // Writes the collected records at once instead of waiting for the module's next frame, which
    // never comes in this test.
    module->FlushStagedVerifyList();
    auto staged = nlohmann::json::parse(*engine::Files::ReadAllText(module->StagingFolder() +
                                                                    qv::AppConst::FilesTextVerifyName));
    // One record for two calls: the name without a staged file has left nothing behind.
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[name]["size"], static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(staged[name]["MD5"], qv::MD5Job::Md5Sum(std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(*engine::Files::ReadAllText(verify), "{}");
}

TEST_F(ResourceUpdateModuleTest, FailedCheckRetriesFiveTimesThenAsks) {
    // The digest never matches, so each check fails and takes the retry path.
    WriteCachedList(false);
    auto* module = NewModule();
    // Each failed check up to the limit starts another list download. With no patch server there
    // is no url, so each attempt shows up as one log line, five in all, and the user is not asked.
    for (int i = 0; i < qv::ResourceUpdateModule::MaxAutoFileListRetries; ++i) module->TryCheckFileTxt(true);
    EXPECT_EQ(log.Count("DoDownloadFileTxt Error: url is null"), 5u);
    EXPECT_TRUE(boxes.empty());
    module->TryCheckFileTxt(true);
    ASSERT_EQ(boxes.size(), 1u);
    // The failure that goes over the limit is counted as well: five automatic retries and this one
    // make 6.
    EXPECT_EQ(module->FileListRetryCount(), 6);
    boxOk();
    EXPECT_EQ(module->FileListRetryCount(), 0) << "OK starts a fresh series";
    // Five lines came from the automatic retries, and one more has been added by the time OK is
    // answered, so the new series begins with a download at once.
    EXPECT_EQ(log.Count("DoDownloadFileTxt Error: url is null"), 6u);
    EXPECT_EQ(boxesClosed, 1);
}

TEST_F(ResourceUpdateModuleTest, VersionRecordReads) {
    // The version is taken from the first row, so "9.9" in the second is ignored. Refused are a
    // version that is a number, a missing column, an empty part as in "1..2", and a part of ten
    // digits, even though 1234567890 would fit in a 32-bit int.
    struct Case {
        const char* text;
        std::optional<std::string> version;
    } cases[] = {
        {R"({"id": [1, 2], "version": ["1.3.0.2", "9.9"]})", "1.3.0.2"},
        {R"({"id": [1], "version": [5]})", std::nullopt},
        {R"({"id": [1], "other": ["1.0"]})", std::nullopt},
        {R"({"id": [1], "version": ["1..2"]})", std::nullopt},
        {R"({"id": [1], "version": ["1.2.3.1234567890"]})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qv::ResourceUpdateModule::ParseClientJsonVersion(c.text), c.version);
    }
    // The folder is passed without its slash, and the log line shows it in that form. A missing
    // bundle gives no value and an error line instead of an exception.
    EXPECT_EQ(qv::ResourceUpdateModule::ReadABFile(packageFolder.substr(0, packageFolder.size() - 1), "none.vanta3d"),
              std::nullopt);
    EXPECT_TRUE(log.Contains("ReadABFile  Error: [" + packageFolder.substr(0, packageFolder.size() - 1) + "]"));
    auto* module = NewModule();
    // The argument picks the source: true reads the version bundle of the package, false the one
    // in the cache.
    EXPECT_EQ(module->LoadVersionFileFromABFile(true), "1.0.0.1");
    EXPECT_EQ(module->LoadVersionFileFromABFile(false), std::nullopt) << "the cache has no version bundle";
}

}  // namespace

namespace {

// ---- clear-cache dialog

class ClearCacheDialogTest : public ResourceUpdateModuleTest {
protected:
    // Adds the links of the game frame to those of the base fixture. The counters are separate:
    // closed counts boxes closed through FrameLinks, boxesClosed those closed through
    // ResourcesLinks.
    void SetUp() override {
        ResourceUpdateModuleTest::SetUp();
        auto& links = qv::FrameLinks::Get();
        // Keeps the whole request, so a test can check its flags and then answer it by calling
        // onOk or onCancel itself.
        links.showMessageBox = [this](qv::MessageBoxRequest box) { questions.push_back(std::move(box)); };
        links.closeMessageBox = [this] { ++closed; };
        links.jumpToCheckUpdate = [this] { ++jumps; };
        links.clearMessageBoxes = [this] { ++cleared; };
        links.closeNet = [this] { ++netClosed; };
    }
    // Looks for the collection step in the recorded cleanup steps, to show that memory was
    // released along with the cache.
    bool Collected() const {
        const auto& steps = engine::MemoryCleanup::Steps();
        return std::find(steps.begin(), steps.end(), "GC.Collect") != steps.end();
    }

    std::vector<qv::MessageBoxRequest> questions;
    int closed = 0;
    int jumps = 0;
    int cleared = 0;
    int netClosed = 0;
};

TEST_F(ClearCacheDialogTest, OkFromTheUpdateScreenResetsAndWipes) {
    auto* module = NewModule();
    // The first start wipes the cache as a new installation. Running it before the files are
    // written makes sure that the dialog is what removes them later.
    Tick();
    WriteCache("sub/a.vanta3d", "a");
    // An entry in memory next to the folder on disk: the wipe has to clear both, or the table
    // would go on listing files that are gone.
    qv::ResourceUpdateModule::VerifyFileList()["a.vanta3d"] = {};
    module->DeleteLocalCacheDialog(false);
    ASSERT_EQ(questions.size(), 1u);
    // Refers into the vector, so it stays valid only while no further question is added.
    const qv::MessageBoxRequest& box = questions[0];
    EXPECT_TRUE(box.showCancel);
    EXPECT_TRUE(box.needUnique) << "a second request while one is queued is dropped by the box service";
    EXPECT_TRUE(box.stackCurrent);
    EXPECT_TRUE(box.title.empty());
    EXPECT_TRUE(module->IsShowDeleteLocalCacheDialog());

    box.onOk();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(jumps, 0);
    EXPECT_FALSE(engine::Files::Exists(cacheFolder + "sub"));
    EXPECT_TRUE(qv::ResourceUpdateModule::VerifyFileList().empty());
    EXPECT_FALSE(module->IsContinueDownloadABFile());
    // OK starts the reset but does not finish it. Files and queued boxes are gone at once, while
    // the bundle system is closed in the following frames.
    EXPECT_TRUE(module->IsResetting());
    EXPECT_EQ(cleared, 1) << "the queued boxes go";
    EXPECT_TRUE(Collected());
    // Without a game manager and with no bundle loading, the reset ends within a frame.
    TickFrames(2);
    EXPECT_EQ(module->lastUIText, qv::ResourcesLinks::GetText(104));
    EXPECT_EQ(netClosed, 1) << "the server link is closed with the bundle system";
    EXPECT_FALSE(module->IsResetting());
}

// Passing true is the way from the login panel. It wipes and collects in the same manner, but
// jumps back to the update check instead of resetting the bundle system, so the server link stays
// open.
TEST_F(ClearCacheDialogTest, OkFromTheLoginPanelWipesAndGoesBackToTheUpdateCheck) {
    auto* module = NewModule();
    // No frame has run, so the module's start has not wiped anything and the file is still there
    // when OK is pressed.
    WriteCache("a.vanta3d", "a");
    module->DeleteLocalCacheDialog(true);
    ASSERT_EQ(questions.size(), 1u);
    questions[0].onOk();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(netClosed, 0);
    EXPECT_TRUE(Collected());
    EXPECT_FALSE(engine::Files::Exists(cacheFolder + "a.vanta3d"));
    EXPECT_TRUE(module->lastUIText.empty()) << "no reset of the bundle system here";
}

TEST_F(ClearCacheDialogTest, CancelKeepsTheCache) {
    auto* module = NewModule();
    WriteCache("a.vanta3d", "a");
    module->DeleteLocalCacheDialog(false);
    ASSERT_EQ(questions.size(), 1u);
    // Cancel closes the box and does nothing else: no file is deleted and no reset begins.
    questions[0].onCancel();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(engine::Files::Exists(cacheFolder + "a.vanta3d"));
    EXPECT_FALSE(module->IsResetting());
}

}  // namespace
