// The update module's fetch of the patch server's file lists over a local file server: the
// digest decides whether the list is fetched, a new list is staged beside the one in force,
// bad digests and bad lists are fetched again five times and then asked about with box 111.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "frame/AppConst.h"
#include "launch/HttpDownloader.h"
#include "launch/MD5Job.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/ResourcesLinks.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/SamplePackage.h"

namespace {

const std::string kListPath = "/g/assets/Linux/FileList.json";
const std::string kDigestPath = "/g/assets/Linux/FileList.json.md5";

std::string ListOf(const std::string& name, int64_t size) {
    return R"({")" + name + R"(": {"name": ")" + name + R"(", "size": )" + std::to_string(size) + R"(, "MD5": ")" +
           qv::MD5Job::Md5Sum(name) + R"("}})";
}

class FileListFetchTest : public qvtest::FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        qv::HttpDownloaderLink::SetFactory([](std::vector<std::string> urls, uint64_t limit) {
            return std::make_shared<qv::HttpDownloader>(std::move(urls), limit);
        });
        auto& links = qv::ResourcesLinks::Get();
        links.getText = [](int id) { return "text " + std::to_string(id); };
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [] {};
        module = qv::ResourceUpdateModule::Create();
        Tick();  // the module's start
        module->SetUrl(server->BaseUrl() + "g/assets");
        cacheFolder = module->DPath_Url_WithPlatformNameWithBackSlant();
    }
    void TearDown() override {
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        qv::ResourceUpdateModuleLink::Set(nullptr);
        FileServerTest::TearDown();
    }

    void Serve(const std::string& list, const std::string& digestFile) {
        WriteFile(kListPath.substr(1), list);
        WriteFile(kDigestPath.substr(1), digestFile);
    }
    size_t Requests(const std::string& path) const {
        const auto log = server->RequestLog();
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.path == path; }));
    }
    // Runs a fetch until the list passes or box 111 is up.
    void Fetch() {
        module->TryDownloadFileTxt(true);
        ASSERT_TRUE(Drive([&] { return module->IsFileListMd5Ok() || !boxes.empty(); }));
    }
    std::string Staged(const std::string& name) const {
        return engine::Files::ReadAllText(module->StagingFolder() + name).value_or("<missing>");
    }

    qv::ResourceUpdateModule* module = nullptr;
    std::string cacheFolder;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
};

TEST_F(FileListFetchTest, NewListIsStagedWhenItsDigestLineMatches) {
    const std::string list = ListOf("a.vanta3d", 4294967306);
    const std::string md5 = qv::MD5Job::Md5Sum(list);
    for (const std::string& digestFile : {md5, md5 + "\r\n", md5 + " \t\nsomething else\n"}) {
        SCOPED_TRACE(digestFile);
        std::filesystem::remove_all(module->StagingFolder());
        server->ClearLog();
        Serve(list, digestFile);
        Fetch();
        ASSERT_TRUE(boxes.empty());
        EXPECT_TRUE(module->IsFileListMd5Ok());
        EXPECT_EQ(Requests(kDigestPath), 1u);
        EXPECT_EQ(Requests(kListPath), 1u);
        EXPECT_EQ(module->FileListFolder(), module->StagingFolder());
        EXPECT_EQ(Staged(qv::AppConst::FilesSizeName), list);
        EXPECT_FALSE(engine::Files::Exists(cacheFolder + qv::AppConst::FilesSizeName)) << "the list in force stays";
        EXPECT_EQ(module->ABNameAndFileSizeList().at("a.vanta3d"), 4294967306);
        auto entry = module->GetVerifiedFileListEntry("a.vanta3d");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->size, 4294967306);
    }
}

TEST_F(FileListFetchTest, ListInForceOrAStagedOneIsNotFetchedAgain) {
    const std::string inForce = ListOf("a.vanta3d", 1);
    engine::Files::CreateDirectories(cacheFolder);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesSizeName, inForce));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesMD5Name, qv::MD5Job::Md5Sum(inForce)));
    Serve(inForce, qv::MD5Job::Md5Sum(inForce));
    Fetch();
    EXPECT_TRUE(module->IsFileListMd5Ok());
    EXPECT_EQ(Requests(kListPath), 0u);
    EXPECT_EQ(module->FileListFolder(), cacheFolder);
    EXPECT_FALSE(engine::Files::Exists(module->StagingFolder() + qv::AppConst::FilesSizeName)) << "nothing staged";

    const std::string patched = ListOf("b.vanta3d", 2);
    Serve(patched, qv::MD5Job::Md5Sum(patched));
    Fetch();
    EXPECT_EQ(Requests(kListPath), 1u);
    EXPECT_EQ(Staged(qv::AppConst::FilesSizeName), patched);
    // A later fetch (the next start) takes the staged list as it is.
    Fetch();
    EXPECT_TRUE(module->IsFileListMd5Ok());
    EXPECT_EQ(Requests(kListPath), 1u);
    EXPECT_EQ(Requests(kDigestPath), 3u);
    EXPECT_EQ(module->ABNameAndFileSizeList().count("b.vanta3d"), 1u);
    EXPECT_EQ(*engine::Files::ReadAllText(cacheFolder + qv::AppConst::FilesSizeName), inForce);
}

TEST_F(FileListFetchTest, DigestInCapitalsIsFetchedFiveTimesMoreThenAskedAbout) {
    const std::string list = ListOf("a.vanta3d", 1);
    std::string upper = qv::MD5Job::Md5Sum(list);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Serve(list, upper);
    Fetch();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 111");
    EXPECT_FALSE(module->IsFileListMd5Ok());
    EXPECT_EQ(Requests(kDigestPath), 6u) << "the first fetch and five automatic ones";
    EXPECT_EQ(Requests(kListPath), 6u);

    // The OK starts a fresh series; with the digest mended the staged list is taken.
    Serve(list, qv::MD5Job::Md5Sum(list));
    boxOk();
    ASSERT_TRUE(Drive([&] { return module->IsFileListMd5Ok(); }));
    EXPECT_EQ(module->FileListRetryCount(), 0);
    EXPECT_EQ(Requests(kDigestPath), 7u);
    EXPECT_EQ(Requests(kListPath), 6u);
}

TEST_F(FileListFetchTest, MalformedListsEndInTheBoxNeverInAWait) {
    const std::string md5 = qv::MD5Job::Md5Sum("x");
    for (const std::string& list : {std::string("[1, 2]"), std::string("not json"),
                                    R"({"../up.vanta3d": {"name": "u", "size": 1, "MD5": ")" + md5 + R"("}})",
                                    R"({"a.vanta3d": {"name": "a", "size": -4, "MD5": ")" + md5 + R"("}})",
                                    std::string(R"({"a.vanta3d": {"name": "a", "size": 1, "MD5": "x"}})")}) {
        SCOPED_TRACE(list);
        boxes.clear();
        server->ClearLog();
        Serve(list, qv::MD5Job::Md5Sum(list));
        Fetch();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(module->IsFileListMd5Ok());
        EXPECT_EQ(Requests(kListPath), 6u) << "a staged bad list is never reused";
        EXPECT_TRUE(module->ABNameAndFileSizeList().empty());
    }
    // Empty lists are valid: nothing to fetch.
    for (const std::string& list : {std::string("{}"), std::string()}) {
        SCOPED_TRACE(list);
        boxes.clear();
        Serve(list, qv::MD5Job::Md5Sum(list));
        Fetch();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(module->IsFileListMd5Ok());
        EXPECT_TRUE(module->DownloadFileTxtOk());
        EXPECT_TRUE(module->ABNameAndFileSizeList().empty());
    }
}

TEST_F(FileListFetchTest, FileThatDoesNotComeIsAskedAboutAndFetchedOnOk) {
    Fetch();  // nothing served: the downloader's own attempts run out
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 111");
    EXPECT_TRUE(log.Contains("[DownloadAndWriteToFile]" + kDigestPath.substr(9)));
    EXPECT_EQ(Requests(kListPath), 0u);
    const std::string list = ListOf("a.vanta3d", 1);
    Serve(list, qv::MD5Job::Md5Sum(list));
    boxOk();
    ASSERT_TRUE(Drive([&] { return module->IsFileListMd5Ok(); }));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Staged(qv::AppConst::FilesSizeName), list);
}

TEST_F(FileListFetchTest, WithoutAPatchUrlTheRefetchEndsLogged) {
    module->SetUrl("");
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesSizeName, std::string_view("{}")));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(cacheFolder + qv::AppConst::FilesMD5Name, std::string_view("0")));
    module->TryCheckFileTxt(true);
    Tick();
    EXPECT_TRUE(log.Contains("DoDownloadFileTxt Error: url is null"));
    EXPECT_FALSE(module->IsFileListMd5Ok());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(server->RequestLog().empty());
}

}  // namespace
