// The download step after the launch chain: the version decision against the server list's
// range, the forced update with its notice or the built-in one, the patch check (patch folder,
// close-server notice and its marker file, the bundle check) and the recheck before a login.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "foundation/Client.h"
#include "launch/HttpDownloader.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/ResourcesLinks.h"
#include "tests/foundation/test_files.h"
#include "tests/launch/FileServerFixture.h"
#include "tests/launch/SamplePackage.h"

namespace {

using qv::LaunchManager;
using Outcome = LaunchManager::VersionOutcome;
using Range = std::optional<std::pair<std::string, std::string>>;

TEST(VersionDecisionTest, FirstRowThatAppliesDecides) {
    struct Case {
        const char* name;
        bool review, mini;
        const char* client;
        Range range;
        Outcome outcome;
    };
    const Range range{{"1.0.0", "1.0.5"}};
    const Case cases[] = {
        {"at the maximum", false, false, "1.0.5.0", range, Outcome::PatchCheck},
        {"mini client at the maximum", false, true, "1.0.5.0", range, Outcome::PatchCheckWithClientFile},
        {"fourth part ignored", false, false, "1.0.5.9", Range{{"1.0.0", "1.0.5.0"}}, Outcome::PatchCheck},
        {"above the range", false, false, "1.0.6.0", range, Outcome::ForceUpdate},
        {"below the range", false, false, "0.9.9.9", range, Outcome::ForceUpdate},
        {"within the range", false, false, "1.0.3.0", range, Outcome::PatchCheckWithClientFile},
        {"two parts count below three", false, false, "1.0", range, Outcome::ForceUpdate},
        {"review skips the comparison", true, false, "0.1.0.0", range, Outcome::PatchCheck},
        {"no server list", false, false, "1.0.3.0", std::nullopt, Outcome::ForceUpdate},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchManager::DecideVersion(c.review, c.mini, c.client, c.range), c.outcome) << c.name;
}

// Starts where the launch chain ends: the group, the channel and the links that the chain would
// have filled are set by hand, so Download can be run directly. The link stubs record what would
// have been shown, and Run drives a task frame by frame until it ends or its frames are used up.
class DownloadStepTest : public qvtest::FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        // The patch folder serves the package's own lists: the bundle check finds nothing to fetch.
        std::filesystem::create_directories(filesDir + "/g_main/assets/Linux");
        for (const char* name : {"FileList.json", "FileList.json.md5"})
            std::filesystem::copy_file(tempDir + "/package/Linux/" + name, filesDir + "/g_main/assets/Linux/" + name);
        engine::Application::identifier = "com.test.pkg";
        // The downloaders that the tests create through HttpDownloaderLink come from this factory,
        // so they make real transfers from the local server.
        qv::HttpDownloaderLink::SetFactory([](std::vector<std::string> urls, uint64_t limit) {
            return std::make_shared<qv::HttpDownloader>(std::move(urls), limit);
        });
        auto& texts = qv::ResourcesLinks::Get();
        // The open placeholders show whether a text was formatted: one that got its arguments has
        // lost {0} {1} {2}, the others keep them.
        texts.getText = [](int id) { return "text " + std::to_string(id) + " {0} {1} {2}"; };
        texts.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        texts.closeMessageBox = [] {};

        auto& l = launch().links;
        // The stubs read the fixture's fields at the moment of the call, so a test may change
        // range, patchUrl or listedNotice after SetUp.
        l.serverVersionRange = [this] { return range; };
        l.patchServerUrl = [this] { return patchUrl; };
        l.noticeExists = [this](int kind) { return kind == listedNotice; };
        l.showNotice = [this](int kind, std::function<void()> onButton, const std::string& url) {
            shown.push_back(kind);
            noticeUrl = url;
            button = std::move(onButton);
            return true;
        };
        l.closeNotice = [this] { ++noticesClosed; };
        l.showCustomNotice = [this](const std::string& title, const std::string& text, const std::string& label,
                                    const std::string& url, std::function<void()> onButton) {
            custom = title + "|" + text + "|" + label;
            noticeUrl = url;
            button = std::move(onButton);
        };
        qv::GroupConfig::Group group;
        group.group = "g_main";
        group.name = "main";
        // This is the store link that the forced update hands to its notice.
        group.channels[51007].urls = {"https://store.example.com/qv"};
        launch().currentGroup = group;
        module = qv::ResourceUpdateModule::Create();
        Tick();  // the module's start sets the channel from the SDK; the chain's is taken here
        qv::Client::ChannelToLocateGroup = 51007;
        host = engine::GameObject::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override {
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        // The module made for this test is taken out of the link, so the next test does not start
        // with it.
        qv::ResourceUpdateModuleLink::Set(nullptr);
        FileServerTest::TearDown();
    }
    static LaunchManager& launch() { return LaunchManager::Instance(); }

    // Gives the test's coroutines a component to run on.
    class Host : public engine::Component {
    public:
        std::string TypeName() const override { return "Host"; }
    };
    // ended becomes true only when the inner task has really finished, so a task that waits for
    // ever leaves it false. The task is taken by value and thus lives as long as this coroutine.
    engine::Task RunToEnd(engine::Task task) {
        co_await task;
        ended = true;
    }
    // Returning does not mean that the task is done: after the last frame it stays on host and
    // goes on with later ticks. Tests check ended, or use this to answer a box and then tick
    // further.
    void Run(engine::Task task, int frames = 600, double dt = 1.0 / 60.0) {
        ended = false;
        host->StartCoroutine(RunToEnd(std::move(task)));
        for (int i = 0; i < frames && !ended; ++i) {
            // The clock stands still while a transfer is running, so the real time a transfer
            // takes does not use up the waits measured in frame time. The one-millisecond sleep
            // gives the transfer time to get on.
            Tick(engine::WebRequest::InFlightCount() > 0 ? 0.0 : dt);
            if (engine::WebRequest::InFlightCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Range range{{"1.0.0", "1.0.5"}};
    std::string patchUrl;
    // With 0 no forced-update notice is found, which is what leads to the built-in one.
    int listedNotice = 0;
    std::vector<int> shown;
    std::string noticeUrl, custom;
    std::function<void()> button;
    int noticesClosed = 0;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
    qv::ResourceUpdateModule* module = nullptr;
    Host* host = nullptr;
    bool ended = false;
};

TEST_F(DownloadStepTest, ForcedUpdateWithTheNoticeOpensOnlyAWebStoreLink) {
    qv::Client::SetClientVersion("1.0.6.0");
    listedNotice = LaunchManager::ForceUpdateNotice;
    Run(launch().Download(), 30);
    EXPECT_FALSE(ended) << "a forced update never lets the launch go on";
    ASSERT_EQ(shown, (std::vector<int>{LaunchManager::ForceUpdateNotice}));
    EXPECT_EQ(noticeUrl, "https://store.example.com/qv");
    EXPECT_FALSE(launch().IsShowCloseServerNotice);
    button();
    EXPECT_EQ(engine::Application::openedURLs(), (std::vector<std::string>{"https://store.example.com/qv"}));

    // A store link that is no web address, and an empty one, open nothing.
    for (const char* url : {"market://details?id=qv", ""}) {
        launch().currentGroup->channels[51007].urls = {url};
        // Cleared so that the size check below proves that the notice came up again for this link;
        // the button alone must then do nothing.
        shown.clear();
        Run(launch().Download(), 5);
        ASSERT_EQ(shown.size(), 1u) << url;
        button();
    }
    EXPECT_EQ(engine::Application::openedURLs().size(), 1u);
}

TEST_F(DownloadStepTest, ForcedUpdateWithoutANoticeShowsTheBuiltInOne) {
    qv::Client::SetClientVersion("0.9.9.9");
    Run(launch().Download(), 30);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(shown.empty());
    // Only text 303 is formatted, with the client's version, the minimum and the maximum in that
    // order; 302 and 304 keep their placeholders.
    EXPECT_EQ(custom, "text 302 {0} {1} {2}|text 303 0.9.9.9 1.0.0 1.0.5|text 304 {0} {1} {2}");
    EXPECT_EQ(noticeUrl, "https://store.example.com/qv");
}

TEST_F(DownloadStepTest, PatchFolderFromTheServerListOrTheMirrorThatAnswered) {
    // An address from the server list is taken as it is, without the group's folder being added.
    patchUrl = "http://patch.example/qv/";
    launch().SetPatchUrl("g_main");
    EXPECT_EQ(module->Url(), "http://patch.example/qv/");

    // The first mirror is down: the chain's downloader moves it behind the one that answered.
    patchUrl.clear();
    // The first address is meant to refuse the connection, so the probe download has to fall back
    // to the second. The many frames in the Run below leave room for the failed attempts.
    launch().downloader = qv::HttpDownloaderLink::Create({"http://127.0.0.1:1/", server->BaseUrl()});
    WriteFile("probe.json", "{}");
    Run(launch().downloader->Download("probe.json"), 4000);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(launch().downloader->error.empty());
    launch().SetPatchUrl("g_main");
    EXPECT_EQ(module->Url(), server->BaseUrl() + "g_main/assets");
}

TEST_F(DownloadStepTest, CloseServerNoticeStopsTheCheckUnlessTheMarkerFileExists) {
    qv::Client::SetClientVersion("1.0.5.0");
    listedNotice = LaunchManager::CloseServerNotice;
    Run(launch().Download(), 60);
    // Unlike the forced update, this notice lets the step end; the flag checked next tells that it
    // ended at the notice.
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsShowCloseServerNotice);
    EXPECT_EQ(shown, (std::vector<int>{LaunchManager::CloseServerNotice}));
    EXPECT_FALSE(module->isDown()) << "no bundle check behind the notice";
    button();
    EXPECT_EQ(noticesClosed, 1);

    // With the marker file the notice is skipped and the bundle check runs to its end.
    ASSERT_TRUE(
        engine::Files::WriteFileAtomic(engine::Application::persistentDataPath() + "/qv.tmp", std::string_view("")));
    // The marker is an empty file, so its presence is enough. The notice from the first run is
    // cleared so that an empty list afterwards means that none was shown this time.
    shown.clear();
    launch().downloader = qv::HttpDownloaderLink::Create({server->BaseUrl()});  // the chain's mirror
    module->ReadFileListJsonVerify();  // as the update screen does before its download step
    Run(launch().Download(), 600);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(launch().IsShowCloseServerNotice);
    EXPECT_TRUE(module->isDown());
    EXPECT_TRUE(log.Contains("DownloadPatchFiles Continue"));
    EXPECT_FALSE(log.Contains("TryDownloadClientVersionFile")) << "at the maximum no version file is fetched";
}

TEST_F(DownloadStepTest, ClientVersionFileThatDoesNotComeAsksAndFetchesAgain) {
    qv::Client::SetClientVersion("1.0.3.0");
    // Past the downloader's five attempts with their waits.
    Run(launch().Download(), 400, 0.25);
    EXPECT_FALSE(ended) << "the check waits for the version record";
    ASSERT_FALSE(boxes.empty());
    // "text 111" has eight characters; the cut leaves the rest of the box's text out of the
    // comparison.
    EXPECT_EQ(boxes.front().substr(0, 8), "text 111");
    EXPECT_EQ(module->ClientVersionType(), qv::ClientVersionNewType::ServerNew_SPath);
    EXPECT_FALSE(module->isClientFileDown());
    EXPECT_FALSE(module->isDown());
}

TEST_F(DownloadStepTest, ClientVersionFileThatDoesNotOpenAsksThenTheGoodOneIsStaged) {
    qv::Client::SetClientVersion("1.0.3.0");
    const std::string served = "g_main/assets/Linux/lua_config_client.vanta3d";
    // The file arrives but is no bundle, so here the failure comes from opening it and not from
    // the transfer. The player gets the same box 111.
    WriteFile(served, "not a bundle");
    launch().downloader = qv::HttpDownloaderLink::Create({server->BaseUrl()});  // the chain's mirror
    Run(launch().Download(), 100);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 8), "text 111");
    EXPECT_FALSE(module->isClientFileDown());

    std::filesystem::copy_file(tempDir + "/package/Linux/lua_config_client.vanta3d", filesDir + "/" + served,
                               std::filesystem::copy_options::overwrite_existing);
    // OK resumes the task that is still on host from the Run above, so the loop only ticks and
    // starts nothing new.
    boxOk();
    for (int i = 0; i < 300 && !module->isClientFileDown(); ++i) {
        Tick(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(module->isClientFileDown());
    Tick(0);
    auto staged = engine::Files::ReadAllText(module->StagingFolder() + "client.json");
    ASSERT_TRUE(staged);
    // The version is read from the staged client.json, which came out of the package's good
    // bundle.
    EXPECT_EQ(qv::ResourceUpdateModule::ParseClientJsonVersion(*staged), "1.0.0.1");
    EXPECT_FALSE(engine::Files::Exists(module->DPath_Url_WithPlatformNameWithBackSlant() + "client.json"))
        << "the record in force stays until a commit";
    EXPECT_TRUE(log.Contains("[ResUpdate] DownloadClientVersionFile OK"));
}

TEST_F(DownloadStepTest, RecheckAtTheMaximumFetchesOnlyTheServerList) {
    WriteFile("g_main/server_list.json", R"({"servers": []})");
    launch().downloader = qv::HttpDownloaderLink::Create({server->BaseUrl()});
    launch().links.loadServerList = [](std::span<const uint8_t>) { return true; };
    qv::Client::SetClientVersion("1.0.5.0");
    // Set to false beforehand, so that a true afterwards can only come from the recheck.
    launch().IsRecheckOk = false;
    Run(launch().ReCheckResUpdate(), 600);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsRecheckOk);
    const auto requests = server->RequestLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/g_main/server_list.json");
    EXPECT_EQ(module->ClientVersionType(), qv::ClientVersionNewType::SPathNew) << "nothing moved to the server";
}

}  // namespace
