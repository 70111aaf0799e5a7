// The update module's sort of the server's bundles into package, cache and download, and the
// download size check with the update notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "frame/AppConst.h"
#include "launch/LaunchManager.h"
#include "launch/MD5Job.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/AssetBundleModule.h"
#include "resources/ResourcesLinks.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::ClientVersionNewType;
using qv::ResourceUpdateModule;

std::string Md5(const std::string& seed) { return qv::MD5Job::Md5Sum(seed); }

class BundleSortTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        auto& links = qv::ResourcesLinks::Get();
        links.getText = [](int id) { return "text " + std::to_string(id); };
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [] {};
        links.languageVariant = [this] { return variant; };
        module = engine::GameObject::Create("Sort")->AddComponent<ResourceUpdateModule>();
        cacheFolder = module->DPath_Url_WithPlatformNameWithBackSlant();
    }
    void TearDown() override {
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        qv::LaunchManager::Instance().links = {};
        ResourceUpdateModule::SetIOSSPMode(false);
        qv::ResourceUpdateModuleLink::Set(nullptr);
        EngineTest::TearDown();
    }
    static bool Has(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    // A cached server list whose digest file matches, checked and loaded as a fetch leaves it.
    void UseServerList(const std::map<std::string, int64_t>& sizes) {
        std::string text = "{";
        for (const auto& [name, size] : sizes) {
            if (text.size() > 1) text += ",";
            text += "\"" + name + R"(": {"name": "n", "size": )" + std::to_string(size) + R"(, "MD5": ")" + Md5(name) +
                    "\"}";
        }
        text += "}";
        engine::Files::CreateDirectories(cacheFolder);
        ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesSizeName, text));
        ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesMD5Name, Md5(text)));
        module->TryCheckFileTxt(false);
        ASSERT_TRUE(module->IsFileListMd5Ok());
        module->LoadFileListJson();
    }
    // Boxes 111 put up; the bundle module's own download boxes are not counted.
    int Asked() const { return static_cast<int>(std::count(boxes.begin(), boxes.end(), "text 111")); }
    void WithManifest() {
        qv::AssetBundleModule::Initialize();
        qv::AssetBundleModule::GetInst()->SetAssetBundleManifestObject(std::make_shared<engine::AssetBundleManifest>());
    }

    ResourceUpdateModule* module = nullptr;
    std::string cacheFolder, variant;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
};

enum class Record { None, Same, Diff };
enum class Where { Package, Cache, Update, Addition, Unsorted };

TEST_F(BundleSortTest, EveryServerBundleGoesToOneList) {
    struct Case {
        const char* what;
        ClientVersionNewType type;
        bool review;
        Record package, verify;
        std::string name;
        Where where;
    } cases[] = {
        {"package copy in force whatever its digest", ClientVersionNewType::SPathNew, false, Record::Diff, Record::Same,
         "a.vanta3d", Where::Package},
        {"verified copy", ClientVersionNewType::SPathNew, false, Record::None, Record::Same, "a.vanta3d", Where::Cache},
        {"language bundle the package lacks", ClientVersionNewType::SPathNew, false, Record::None, Record::None,
         "a.vanta3d.en", Where::Addition},
        {"other bundle the package lacks", ClientVersionNewType::SPathNew, false, Record::None, Record::None,
         "a.vanta3d", Where::Unsorted},
        {"package copy equal to the server's", ClientVersionNewType::DPathNew, false, Record::Same, Record::Same,
         "a.vanta3d", Where::Package},
        {"verified copy beside an old package one", ClientVersionNewType::DPathNew, false, Record::Diff, Record::Same,
         "a.vanta3d", Where::Cache},
        {"old verified copy", ClientVersionNewType::DPathNew, false, Record::Diff, Record::Diff, "a.vanta3d",
         Where::Update},
        {"new bundle", ClientVersionNewType::DPathNew, false, Record::None, Record::None, "a.vanta3d", Where::Addition},
        {"review mode: new bundle", ClientVersionNewType::DPathNew, true, Record::None, Record::None, "a.vanta3d",
         Where::Unsorted},
        {"review mode: old verified copy", ClientVersionNewType::DPathNew, true, Record::None, Record::Diff,
         "a.vanta3d", Where::Update},
        {"server type: old package copy", ClientVersionNewType::ServerNew_SPath, false, Record::Diff, Record::None,
         "a.vanta3d", Where::Addition},
    };
    variant = "en";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceUpdateModule::ServerFileListMD5() = {{c.name, Md5(c.name)}};
        ResourceUpdateModule::PackageFileList().clear();
        ResourceUpdateModule::VerifyFileList().clear();
        auto record = [&](Record r) { return qv::AssetBundleMD5{c.name, 1, r == Record::Same ? Md5(c.name) : Md5("old")}; };
        if (c.package != Record::None) ResourceUpdateModule::PackageFileList()[c.name] = record(c.package);
        if (c.verify != Record::None) ResourceUpdateModule::VerifyFileList()[c.name] = record(c.verify);
        ResourceUpdateModule::SetIOSSPMode(c.review);
        module->SetClientVersionType(c.type);
        log.Clear();
        module->CheckLocalPathABFileList();
        EXPECT_EQ(Has(module->LoadFromSPathABFileList(), c.name), c.where == Where::Package);
        EXPECT_EQ(Has(module->LoadFromDPathABFileList(), c.name), c.where == Where::Cache);
        const bool download = c.where == Where::Update || c.where == Where::Addition;
        EXPECT_EQ(Has(module->NeedUpdateABFileList(), c.name), download);
        EXPECT_TRUE(log.Contains(std::string("addNum:") + (c.where == Where::Addition ? "1" : "0") +
                                 ",updateNum:" + (c.where == Where::Update ? "1" : "0")));
        EXPECT_EQ(log.Contains("can't find in SPath."), c.where == Where::Unsorted && !c.review);
    }
}

TEST_F(BundleSortTest, ManifestAndVariantsOfTheSort) {
    ResourceUpdateModule::ServerFileListMD5() = {
        {"a.vanta3d", Md5("a")}, {"b.vanta3d.en", Md5("b")}, {"c.vanta3d.fr", Md5("c")}, {"d.txt", Md5("d")}};
    variant = "en";
    WithManifest();
    qv::AssetBundleModule::GetInst()->SetConfigVariantName("hd");
    module->SetClientVersionType(ClientVersionNewType::SPathNew);
    module->CheckLocalPathABFileList();
    EXPECT_EQ(module->ServerABNames(), (std::vector<std::string>{"a.vanta3d", "b.vanta3d.en"}))
        << "other languages and other extensions drop out";
    EXPECT_EQ(module->LoadFromSPathABFileList().front(), qv::Utility::GetPlatformName());
    module->SetIsMiniClient(true);
    module->CheckLocalPathABFileList();
    EXPECT_EQ(module->LoadFromDPathABFileList().front(), qv::Utility::GetPlatformName()) << "a mini client";
    module->SetIsMiniClient(false);
}

TEST_F(BundleSortTest, VerifiedBundleIsJudgedWithoutReadingItsFile) {
    ResourceUpdateModule::ServerFileListMD5() = {{"a.vanta3d", Md5("a")}};
    ResourceUpdateModule::VerifyFileList()["a.vanta3d"] = {"a.vanta3d", 1, Md5("a")};
    EXPECT_EQ(module->CheckABFileMD5State("a.vanta3d", true), qv::ABFileMD5State::ExistAndMD5Same) << "no file at all";
    ResourceUpdateModule::VerifyFileList().clear();
    EXPECT_EQ(module->CheckABFileMD5State("a.vanta3d", true), qv::ABFileMD5State::FileNotExist);
    engine::Files::CreateDirectories(cacheFolder);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + "a.vanta3d", std::string_view("a")));
    EXPECT_EQ(module->CheckABFileMD5State("a.vanta3d", true), qv::ABFileMD5State::ExistAndMD5Same) << "hashed";
    ResourceUpdateModule::ServerFileListMD5().clear();
    EXPECT_EQ(module->CheckABFileMD5State("a.vanta3d", true), qv::ABFileMD5State::MD5NotExit);
    EXPECT_EQ(module->CheckABFileMD5State("a.vanta3d", false), qv::ABFileMD5State::FileNotExist);
}

TEST_F(BundleSortTest, LargeDownloadsAskThroughTheUpdateNotice) {
    enum class Notice { None, Shown, HeldBack };
    struct Case {
        std::map<std::string, int64_t> sizes;
        Notice notice;
        bool continuesAtOnce;
        bool asked;
        int64_t total;
    } cases[] = {
        {{{"a.vanta3d", 1048575}}, Notice::Shown, true, false, 1048575},
        {{{"a.vanta3d", 1048576}}, Notice::Shown, false, true, 1048576},
        {{{"a.vanta3d", 1048576}}, Notice::None, true, false, 1048576},
        {{{"a.vanta3d", 1048576}}, Notice::HeldBack, true, true, 1048576},
        {{{"a.vanta3d", 3000000000}, {"b.vanta3d", 5000000000}}, Notice::Shown, false, true, 8000000000},
    };
    WithManifest();
    qv::ResourcesLinks::Get().getText = [](int id) {
        return id == 202 ? std::string("Updating configuration file ({0})") : "text " + std::to_string(id);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        UseServerList(c.sizes);
        int asked = 0;
        std::string sizeText, buttonText;
        std::function<void()> confirm;
        auto& links = qv::LaunchManager::Instance().links;
        links.noticeExists = [&](int kind) { return c.notice != Notice::None && kind == 2; };
        links.showUpdateNotice = [&](std::function<void()> onButton, const std::string& button,
                                     const std::string& url) {
            ++asked;
            sizeText = url;
            buttonText = button;
            confirm = std::move(onButton);
            return c.notice == Notice::Shown;
        };
        module->SetClientVersionType(ClientVersionNewType::DPathNew);
        module->CheckLocalPathABFileList();
        module->lastUIText.clear();
        module->CheckPatchABFileDiff();
        EXPECT_EQ(module->NeedDownLoadAllSize(), c.total);
        EXPECT_EQ(module->PatchABFileDiffList().size(), c.sizes.size());
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(module->IsContinueDownloadABFile(), c.continuesAtOnce);
        if (!c.continuesAtOnce) {
            ASSERT_TRUE(confirm);
            confirm();
            EXPECT_TRUE(module->IsContinueDownloadABFile());
        }
        // Below 1 MiB the screen is not touched; above it the update text is shown.
        EXPECT_EQ(module->lastUIText, c.total < 1048576 ? "" : "text 201");
        if (c.total == 8000000000) {
            EXPECT_EQ(sizeText, "7629.3945");
            EXPECT_EQ(buttonText, "Updating configuration file (7629.3945)");
        }
        if (c.total == 1048576 && c.notice != Notice::None) {
            EXPECT_EQ(buttonText, "Updating configuration file (1)");
        }
    }
}

TEST_F(BundleSortTest, SizeListedUnderTheQuotedNameCounts) {
    WithManifest();
    UseServerList({{"\\\"q.vanta3d\\\"", 7}, {"r.vanta3d", 5}});
    module->SetClientVersionType(ClientVersionNewType::ServerNew_DPath);
    ResourceUpdateModule::ServerFileListMD5() = {{"q.vanta3d", Md5("q")}};
    module->CheckLocalPathABFileList();
    ASSERT_TRUE(Has(module->NeedUpdateABFileList(), "q.vanta3d"));
    module->CheckPatchABFileDiff();
    EXPECT_EQ(module->NeedDownLoadAllSize(), 7);
    EXPECT_FALSE(log.Contains("can't find")) << "the quoted entry gave the size";
}

TEST_F(BundleSortTest, SizeCheckThatCannotRunAsksAndChecksAgain) {
    module->CheckPatchABFileDiff();  // no manifest yet
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 111");
    EXPECT_TRUE(log.Contains("AssetBundles.AssetBundleManager.AssetBundleManifestObject == null"));
    EXPECT_FALSE(module->IsContinueDownloadABFile());

    // The manifest has come meanwhile; the OK fetches the list (the package's, without a patch
    // server) and the check runs again.
    WithManifest();
    module->SetClientVersionType(ClientVersionNewType::ServerNew_SPath);
    boxOk();
    for (int i = 0; i < 10 && !module->IsContinueDownloadABFile(); ++i) {
        // The bundle module's own start-up would look for the manifest elsewhere.
        qv::AssetBundleModule::GetInst()->SetAssetBundleManifestObject(std::make_shared<engine::AssetBundleManifest>());
        Tick();
    }
    EXPECT_TRUE(module->IsFileListMd5Ok());
    EXPECT_TRUE(module->IsContinueDownloadABFile());
    EXPECT_EQ(Asked(), 1) << "the check ran once more and passed";

    // A list that is not verified asks the same way.
    auto* other = engine::GameObject::Create("Other")->AddComponent<ResourceUpdateModule>();
    other->CheckPatchABFileDiff();
    EXPECT_EQ(Asked(), 2);
    EXPECT_TRUE(log.Contains("CheckFileTxtMD5Ok == false, Error!"));
}

TEST_F(BundleSortTest, LoadFolderOfEachBundle) {
    const std::string spath = qv::ResourceUpdateModuleLink::SPath_Url();
    const std::string dpath = qv::ResourceUpdateModuleLink::DPath_Url();
    const std::string platform = qv::Utility::GetPlatformName();
    module->SetClientVersionType(ClientVersionNewType::SPathNew);
    EXPECT_EQ(module->GetDataReadPath(platform), spath);
    EXPECT_EQ(module->GetDataReadPath(platform + "New"), spath);
    EXPECT_EQ(module->GetDataReadPath("a.vanta3d"), "") << "no manifest yet";
    module->SetClientVersionType(ClientVersionNewType::ServerNew_SPath);
    EXPECT_EQ(module->GetDataReadPath(platform + "New"), dpath);

    WithManifest();
    UseServerList({{"p.vanta3d", 1}, {"c.vanta3d", 1}, {"n.vanta3d", 1}});
    ResourceUpdateModule::PackageFileList()["p.vanta3d"] = {"p.vanta3d", 1, Md5("p.vanta3d")};
    ResourceUpdateModule::VerifyFileList()["c.vanta3d"] = {"c.vanta3d", 1, Md5("c.vanta3d")};
    module->SetClientVersionType(ClientVersionNewType::DPathNew);
    module->CheckLocalPathABFileList();
    EXPECT_EQ(module->GetDataReadPath("p.vanta3d"), spath);
    EXPECT_EQ(module->GetDataReadPath("c.vanta3d"), dpath);
    EXPECT_EQ(module->GetDataReadPath("n.vanta3d"), spath) << "not downloaded yet";
    EXPECT_EQ(module->GetDataReadPath("unknown.vanta3d"), spath);
    module->CheckPatchABFileDiff();
    module->SetPatchFileListToDPath();
    EXPECT_EQ(module->GetDataReadPath("n.vanta3d"), dpath) << "downloaded bundles are read from the cache";
    EXPECT_TRUE(module->PatchABFileDiffList().empty());
}

}  // namespace
