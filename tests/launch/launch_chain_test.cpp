// The launch chain against a local file server: the order of the launch files, the group it
// chooses, the review switch, and what the player is asked when a file does not come or does
// not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/ProductConfig.h"
#include "foundation/Util.h"
#include "foundation/ZipHelper.h"
#include "launch/HttpDownloader.h"
#include "launch/LaunchManager.h"
#include "resources/ResourcesLinks.h"
#include "tests/foundation/test_files.h"
#include "tests/launch/FileServerFixture.h"

namespace {

using namespace std::chrono_literals;
using qv::Client;
using qv::LaunchManager;

// Has no behaviour of its own; it is the component on which the chain's coroutine runs.
class ChainHost : public engine::Component {
public:
    std::string TypeName() const override { return "ChainHost"; }
};

// Serves a complete set of launch files, records the message boxes instead of showing them, and
// steps the LaunchManager singleton frame by frame. A test overwrites single files or links before
// it calls Run, and then reads the group, the boxes and the server's request log.
class LaunchChainTest : public qvtest::FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        // The package id has to match the entries in package.json and package_config.json below,
        // which lead to the channel and to the product file.
        engine::Application::identifier = "com.test.pkg";
        // The chain gets its downloader through this link, so the tests run the real one, with the
        // size limit passed through.
        qv::HttpDownloaderLink::SetFactory(
            [](std::vector<std::string> urls, uint64_t limit) {
                return std::make_shared<qv::HttpDownloader>(std::move(urls), limit);
            });
        // The chain learns the server's address from this file, so it has to be in place before a
        // run starts.
        ASSERT_TRUE(qvtest::WriteText(Client::ConfigResourcePath(), R"({"FileServerUrl":")" + server->BaseUrl() + R"("})"));
        Client::SetClientVersion("1.2.0.5");
        // The package entry with id 7 puts the channel at 50000 + 7 + 1000.
        WriteFile("package.json", R"([{"id": 3, "packages": ["com.other"]}, {"id": 7, "packages": ["com.test.pkg"]}])");
        WriteFile("package_config.json", R"([{"surl": "products/p1.json", "ids": ["com.test.pkg"]}])");
        WriteFile("products/p1.json", R"({"gem_60": "com.test.gem60"})");
        WriteFile("group.json", R"([
            {"id": 1, "name": "old", "version": "1.1", "group": "g_old", "channels": [{"id": 51007, "urls": []}]},
            {"id": 2, "name": "new", "version": "1.3", "group": "g_new", "channels": [{"id": 51007, "urls": []}]},
            {"id": 3, "name": "mid", "version": "1.2", "group": "g_mid", "channels": [{"id": 51007, "urls": []}]}])");
        WriteFile("global_config.json",
                   R"({"sdksetreview": [{"channel_type": 0, "channels": [53001], "switch_name": "g_review"}]})");
        // g_old gets no folder, so a chain that wrongly chose it would find none of its files.
        for (const char* folder : {"g_new", "g_mid", "g_review"}) {
            WriteFile(std::string(folder) + "/server_list.json", R"({"servers": []})");
            WriteFile(std::string(folder) + "/notice.json", "[]");
            WriteFile(std::string(folder) + "/debug.json", R"({"config_type": "x"})");
        }
        auto& links = qv::ResourcesLinks::Get();
        // Nothing is pressed automatically: the callback is kept and the test calls boxOk when the
        // player is to answer. A later box replaces the callback of the one before.
        links.showOkBox = [this](const std::string& text, std::function<void()> ok) {
            boxes.push_back(text);
            boxOk = std::move(ok);
        };
        links.closeMessageBox = [] {};
        // The {0} stays visible in boxes whose text gets no argument, such as "text 103 {0}", and
        // shows the inserted value in the others, such as "text 105 group.json".
        links.getText = [](int id) { return "text " + std::to_string(id) + " {0}"; };
        // Counts each call, even one whose bytes do not parse, and accepts only a JSON object.
        launch().links.loadServerList = [this](std::span<const uint8_t> b) {
            ++serverListsLoaded;
            auto json = engine::JsonReader::Parse(b);
            return json && json->is_object();
        };
        // Looks at the first byte only; an empty file is refused before that byte is read.
        launch().links.loadNotices = [](std::span<const uint8_t> b) { return !b.empty() && b[0] == '['; };
        host = engine::GameObject::Create("Host")->AddComponent<ChainHost>();
    }
    // Transfers are dropped first, then the box links, whose callbacks point into this fixture,
    // and only then does the base tear down.
    void TearDown() override {
        engine::WebRequest::AbortAll();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks{};
        FileServerTest::TearDown();
    }
    static LaunchManager& launch() { return LaunchManager::Instance(); }

    // Runs the chain until it ends or `stop` holds (real time bounded).
    void Run(const std::function<bool()>& stop = {}) {
        // A test may run the chain several times; a flag left from the run before would make Until
        // return at once.
        ended = false;
        host->StartCoroutine(RunToEnd());
        // When stop holds first, the coroutine stays suspended where it is and a later Until
        // carries on with it.
        Until(stop);
    }
    // Steps the running chain on.
    void Until(const std::function<bool()>& stop = {}) {
        // Running out of the 20 seconds is no failure in itself, so callers assert ended or the
        // state they waited for.
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            // Tested before the tick, so a condition that already holds costs no further frame.
            if (ended || (stop && stop())) return;
            Tick();
            // The server and the transfers work in real time; the pause lets them get on between
            // frames.
            std::this_thread::sleep_for(1ms);
        }
    }
    // Wraps the chain so that its completion can be seen from outside: ended turns true only after
    // Connect has finished.
    engine::Task RunToEnd() {
        engine::Task chain = launch().Connect();
        co_await chain;
        ended = true;
    }
    // The paths asked for, without the leading "/" and the query.
    std::vector<std::string> Asked() const {
        std::vector<std::string> out;
        // Relies on each logged path having its leading slash, because substr(1) throws on an
        // empty string.
        for (const auto& r : server->RequestLog()) out.push_back(r.path.substr(1));
        return out;
    }

    ChainHost* host = nullptr;
    bool ended = false;
    std::vector<std::string> boxes;
    std::function<void()> boxOk;
    int serverListsLoaded = 0;
};

TEST_F(LaunchChainTest, ReadsTheFilesInOrderAndChoosesTheFirstFittingGroup) {
    Run();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsGetGroupOk);
    ASSERT_TRUE(launch().currentGroup);
    // Both 1.3 and 1.2 fit, and the earlier entry wins although 1.2 is closer to the client's
    // version.
    EXPECT_EQ(launch().currentGroup->group, "g_new") << "1.2.0.5 against 1.1, 1.3, 1.2";
    EXPECT_EQ(Client::ChannelToLocateGroup, 51007);
    // The order follows the data: package.json gives the channel, package_config.json names the
    // product file, group.json gives the folder, and the last three files come from that folder.
    EXPECT_EQ(Asked(), (std::vector<std::string>{"package.json", "package_config.json", "products/p1.json", "group.json",
                                                 "g_new/server_list.json", "g_new/notice.json", "g_new/debug.json"}));
    // Only the length of the query is fixed; its content is not checked.
    for (const auto& request : server->RequestLog()) EXPECT_EQ(request.query.size(), 16u) << request.query;
    EXPECT_EQ(serverListsLoaded, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(qv::ProductConfig::hasSeverConfig());
}

TEST_F(LaunchChainTest, WithoutProductEntryOrChannelItGoesOnToTheNextFittingGroup) {
    // No entry names this package, so there is no product file to fetch and group.json moves from
    // the fourth request to the third.
    WriteFile("package_config.json", R"([{"surl": "products/p1.json", "ids": ["com.someone.else"]}])");
    // g_new fits by version but lists only 50001, so the chain has to pass it over for g_mid,
    // which lists 51007.
    WriteFile("group.json", R"([
        {"id": 2, "name": "new", "version": "1.3", "group": "g_new", "channels": [{"id": 50001, "urls": []}]},
        {"id": 3, "name": "mid", "version": "1.2", "group": "g_mid", "channels": [{"id": 51007, "urls": []}]}])");
    Run();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(qv::ProductConfig::hasSeverConfig());
    EXPECT_EQ(Asked()[2], "group.json") << "no product file is fetched";
    EXPECT_EQ(launch().currentGroup->group, "g_mid");
}

TEST_F(LaunchChainTest, ReviewAnswerDecidesOnTheGlobalConfig) {
    // Not in review: global_config.json is never asked for.
    launch().links.reviewAnswer = [] { return std::optional<bool>(false); };
    Run();
    ASSERT_TRUE(ended);
    // The request log grows over all three runs of this test, so this check has to come before the
    // next run asks for the file.
    for (const auto& path : Asked()) EXPECT_NE(path, "global_config.json");

    // In review with a type-0 rule listing 53001: the channel 51207 matches (5 after division).
    WriteFile("package.json", R"([{"id": 207, "packages": ["com.test.pkg"]}])");
    // Id 207 gives 50000 + 207 + 1000 = 51207. The group has to list that channel too, or the
    // chain would stop at the group choice and not get to the review rule.
    WriteFile("group.json", R"([{"id": 1, "name": "new", "version": "1.3", "group": "g_new",
                                  "channels": [{"id": 51207, "urls": []}]}])");
    launch().links.reviewAnswer = [] { return std::optional<bool>(true); };
    Run();
    ASSERT_TRUE(ended);
    EXPECT_EQ(Client::ChannelToLocateGroup, 51207);
    // g_review is not in group.json; the name comes from the rule's switch_name and takes the
    // place of the chosen group's folder.
    EXPECT_EQ(launch().currentGroup->group, "g_review");
    EXPECT_EQ(Asked().back(), "g_review/debug.json");

    // A type-1 rule wants the exact channel.
    WriteFile("global_config.json",
               R"({"sdksetreview": [{"channel_type": 1, "channels": [53001], "switch_name": "g_review"}]})");
    // The SDK still answers true here. 51207 is not 53001, so the rule does not apply and the
    // folder stays the one from group.json.
    Run();
    ASSERT_TRUE(ended);
    EXPECT_EQ(launch().currentGroup->group, "g_new");
}

TEST_F(LaunchChainTest, SilentSdkHoldsTheChainOnlyUpToTheLimit) {
    // An empty optional means that the SDK has not answered yet, which is different from an answer
    // of false.
    launch().links.reviewAnswer = [] { return std::optional<bool>(); };
    // Stops as soon as the group is known, because the chain waits for the review answer after
    // that point.
    Run([] { return launch().currentGroup.has_value(); });
    ASSERT_TRUE(launch().currentGroup);
    TickFrames(30);
    EXPECT_FALSE(ended) << "waiting for the answer";
    // Whole-second frames take the clock past the limit without waiting in real time; the loop
    // leaves early if the chain ends.
    for (int i = 0; i < 11 && !ended; ++i) Tick(1.0);
    // The files that follow the wait are real transfers, so the chain still needs frames with real
    // time between them.
    Until();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsGetGroupOk);
    EXPECT_TRUE(log.Contains("no review answer from the channel SDK"));
}

// A server list that does not load is not fatal: it is logged, no box comes up, and the notice and
// debug files are still fetched. A broken group.json stops the chain instead.
TEST_F(LaunchChainTest, BrokenServerListIsLoggedAndTheChainGoesOn) {
    WriteFile("g_new/server_list.json", "{broken");
    Run();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(log.Contains("Failed to load serverlist config!"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(launch().IsGetGroupOk);
    const auto asked = Asked();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2], "g_new/notice.json");
    EXPECT_EQ(asked.back(), "g_new/debug.json");
}

TEST_F(LaunchChainTest, AFileThatDoesNotLoadAsksAndRunsTheChainAgain) {
    // Set by hand so the check below can tell that a new run clears it and does not merely leave
    // it false.
    launch().IsGetGroupOk = true;  // from an earlier run
    // Valid JSON of the wrong shape: it downloads without error and fails only when it is loaded.
    WriteFile("group.json", R"({"not": "a list"})");
    Run([this] { return !boxes.empty(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 103 {0}");
    EXPECT_FALSE(launch().IsGetGroupOk) << "a run that stopped is no complete run";
    EXPECT_TRUE(log.Contains("Failed to load group config!"));
    // The good file has to be in place before boxOk, which starts the chain over.
    WriteFile("group.json", R"([{"id": 2, "name": "new", "version": "1.3", "group": "g_new",
                                  "channels": [{"id": 51007, "urls": []}]}])");
    boxOk();
    // Until and not Run: the first coroutine is still waiting on the box, and Run would start a
    // second chain beside it.
    Until();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsGetGroupOk);
    const auto asked = Asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "package.json"), 2) << "the whole chain ran again";
}

TEST_F(LaunchChainTest, NoGroupShowsBox101AndEnds) {
    // Higher than the versions of all three groups, so none of them fits.
    Client::SetClientVersion("2.0.0.0");
    Run();
    ASSERT_TRUE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    // Compares only the beginning: the {0} of text 101 is filled with the server's address, and
    // what follows is left open.
    EXPECT_EQ(boxes[0].rfind("text 101 " + server->BaseUrl(), 0), 0u) << boxes[0];
    EXPECT_FALSE(launch().IsGetGroupOk);
    EXPECT_TRUE(log.Contains("Failed to location group!"));
}

TEST_F(LaunchChainTest, NoNetworkAsksUntilThereIsOne) {
    bool online = false;
    // Reads the variable at each call, so setting online to true brings the network back in the
    // middle of the chain.
    qv::Util::SetReachabilitySource(
        [&online] { return online ? qv::NetworkReachability::ViaLocalAreaNetwork : qv::NetworkReachability::NotReachable; });
    Run([this] { return !boxes.empty(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 102 {0}");
    // The network is checked before the first download, so the server has seen nothing.
    EXPECT_TRUE(server->RequestLog().empty());
    boxOk();
    // With the network still off, OK leads to a new box and not to a request, so the chain can go
    // round here as often as needed.
    Until([this] { return boxes.size() > 1; });
    EXPECT_EQ(boxes.size(), 2u) << "still no network: asked again";
    online = true;
    boxOk();
    Until();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsGetGroupOk);
    qv::Util::SetReachabilitySource(nullptr);
}

}  // namespace

namespace {

// The launch files from the package's "serverjson.zip": no request at all; a missing entry
// cannot come back, so its box quits.
class PackageZipChainTest : public LaunchChainTest {
protected:
    // Packs the named files, as they stand in the served folder at this moment, into the package's
    // zip, so changes to them have to be written before the call. The copies go through a folder
    // of their own to keep other served files out of the zip.
    void UseZipOf(const std::vector<std::string>& files) {
        const std::string folder = tempDir + "/zipped";
        for (const std::string& file : files) {
            std::string text = *engine::Files::ReadAllText(filesDir + "/" + file);
            ASSERT_TRUE(qvtest::WriteText(folder + "/" + file, text));
        }
        ASSERT_TRUE(qv::ZipHelper::ZipFileDirectory(folder, engine::Application::streamingAssetsPath() +
                                                                "/serverjson.zip", 6));
        // Switches the chain over to the zip; the date lies far ahead so that the limit has not
        // passed when the test runs.
        ASSERT_TRUE(qvtest::WriteText(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json",
                                      R"({"isReadLocalServerJson": 1, "ReadLocalServerJsonLimitTime": "2999-01-01"})"));
    }
};

TEST_F(PackageZipChainTest, ReadsEveryLaunchFileFromThePackage) {
    UseZipOf({"package.json", "package_config.json", "products/p1.json", "group.json", "g_new/server_list.json",
              "g_new/notice.json", "g_new/debug.json"});
    Run();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(launch().IsGetGroupOk);
    EXPECT_EQ(launch().currentGroup->group, "g_new");
    // The server is up and holds the same files, so only an empty request log shows that they came
    // from the zip.
    EXPECT_TRUE(server->RequestLog().empty());
    EXPECT_TRUE(log.Contains("isReadLocalSJson :True"));
}

TEST_F(PackageZipChainTest, AMissingEntryShowsBox105AndQuits) {
    // group.json is left out of the zip but is still on the server, so a fall back to the network
    // would show in the request log.
    UseZipOf({"package.json", "package_config.json", "products/p1.json"});
    Run();
    ASSERT_TRUE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "text 105 group.json");
    EXPECT_TRUE(log.Contains("UnZipToBufferFromStreamingAssets Error:group.json"));
    EXPECT_TRUE(log.Contains("Failed to load group config!"));
    // The chain has already ended here, yet the quit is asked for only once the player confirms
    // the box.
    EXPECT_FALSE(engine::Application::quitRequested());
    boxOk();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_TRUE(server->RequestLog().empty());
}

}  // namespace
