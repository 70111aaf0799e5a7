// Script downloads through the download manager against the local file server: ids, bodies,
// the waiting overlay, dropped callbacks, the failure box with its two answers, two failures
// with the same hint, and refused domains.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "foundation/LanguageService.h"
#include "frame/FrameLinks.h"
#include "launch/DownloadManager.h"
#include "tests/launch/FileServerFixture.h"

namespace qvtest {
namespace {

using qv::FrameLinks;
using qvserver::FileFault;

// Downloads run against a real local server, so the tests drive frames until a condition holds
// instead of expecting a result at once.
class ScriptDownloadTest : public FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        manager = engine::GameObject::Create("GameManager")->AddComponent<qv::DownloadManager>();
        FrameLinks& links = FrameLinks::Get();
        links.showWaiting = [this](int kind) { waiting.push_back(kind); };
        // Hides go into the same list as shows, turned into negative numbers so they cannot be
        // mixed up: kind 1 becomes -1 - 10 = -11.
        links.hideWaiting = [this](int kind) { waiting.push_back(-kind - 10); };
        links.showMessageBox = [this](qv::MessageBoxRequest box) { boxes.push_back(std::move(box)); };
        links.closeMessageBox = [this] { ++boxCloses; };
        WriteFile("t/one.txt", "first text");
        WriteFile("t/two.txt", "second text");
    }
    int Shown() const { return static_cast<int>(std::count(waiting.begin(), waiting.end(), 1)); }
    int Hidden() const { return static_cast<int>(std::count(waiting.begin(), waiting.end(), -11)); }
    // The callback holds a reference to the vector, which therefore has to outlive the download.
    qv::DownloadManager::CallBack Collect(std::vector<std::string>& into) {
        return [&into](std::string text) { into.push_back(std::move(text)); };
    }

    qv::DownloadManager* manager = nullptr;
    std::vector<int> waiting;  // NORMALWAITTING shows as 1, its hides as -11
    std::vector<qv::MessageBoxRequest> boxes;
    int boxCloses = 0;
};

TEST_F(ScriptDownloadTest, IdsCountUpAndBodiesArriveAsText) {
    std::vector<std::string> got;
    EXPECT_EQ(manager->HttpDownload(server->BaseUrl(), "t/one.txt", Collect(got), 7), 1);
    EXPECT_EQ(manager->HttpDownload(server->BaseUrl(), "t/two.txt", Collect(got), 7), 2);
    // A download without a callback still takes an id and still shows and hides the overlay.
    EXPECT_EQ(manager->HttpDownload(server->BaseUrl(), "t/one.txt", nullptr, 7), 3);
    EXPECT_EQ(Shown(), 3);
    ASSERT_TRUE(Drive([&] { return Hidden() == 3; }));
    // The downloads run side by side and may finish in either order, so the bodies are sorted
    // before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"first text", "second text"}));
    EXPECT_FALSE(manager->HasCallBack(1));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptDownloadTest, ClosedCallBackDropsTheBodyButEndsTheOverlay) {
    // The gate holds the answer back, so the callback can be closed while the request is under
    // way.
    server->SetFault("/t/one.txt", FileFault::Gated());
    std::vector<std::string> got;
    const int id = manager->HttpDownload(server->BaseUrl(), "t/one.txt", Collect(got), 7);
    // Waits until the server has the request; closing earlier would not test a download in flight.
    ASSERT_TRUE(WaitUntil([&] { return server->Hits("/t/one.txt") == 1; }));
    manager->CloseCallBack(id);
    server->ReleaseGate("/t/one.txt", 100);
    // The overlay must end even though nobody receives the body, or the screen would stay blocked.
    ASSERT_TRUE(Drive([&] { return Hidden() == 1; }));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Shown(), 1);
}

TEST_F(ScriptDownloadTest, FailureBoxCancelNeverCallsBack) {
    server->SetFault("/t/one.txt", FileFault::WithStatus(404));
    std::vector<std::string> got;
    const int id = manager->HttpDownload(server->BaseUrl(), "t/one.txt", Collect(got), 7);
    ASSERT_TRUE(Drive([&] { return !boxes.empty(); }));
    // The file is requested five times before the user is asked.
    EXPECT_EQ(server->Hits("/t/one.txt"), 5);
    EXPECT_TRUE(log.Contains("[DownloadManager]"));
    const qv::MessageBoxRequest& box = boxes[0];
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.content, qv::LanguageService::Instance().GetFromFile(qv::TextType::HINT, 7));
    EXPECT_TRUE(box.showCancel);
    EXPECT_TRUE(box.okIcon);
    EXPECT_TRUE(box.stackCurrent);
    // The overlay stays up while the question is open, because the download is not settled until
    // it is answered.
    EXPECT_EQ(Hidden(), 0);

    box.onCancel();
    EXPECT_EQ(boxCloses, 1);
    EXPECT_FALSE(manager->HasCallBack(id));
    TickFrames(3);
    EXPECT_EQ(Hidden(), 1);
    // The server would now deliver the file, so a retry that wrongly goes on would show up as a
    // body or a sixth hit. Closing the finished id again must do no harm.
    server->ClearFaults();
    manager->CloseCallBack(id);
    TickFrames(120, 0.25);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(server->Hits("/t/one.txt"), 5);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ScriptDownloadTest, FailureBoxOkRunsAWholeNewDownload) {
    // The fault lasts for five requests, exactly the automatic attempts. The new download started
    // by OK makes the sixth and gets the file.
    server->SetFault("/t/one.txt", FileFault::WithStatus(500), 5);
    std::vector<std::string> got;
    manager->HttpDownload(server->BaseUrl(), "t/one.txt", Collect(got), 7);
    ASSERT_TRUE(Drive([&] { return !boxes.empty(); }));
    boxes[0].onOk();
    EXPECT_EQ(boxCloses, 1);
    ASSERT_TRUE(Drive([&] { return Hidden() == 1; }));
    EXPECT_EQ(got, (std::vector<std::string>{"first text"}));
    EXPECT_EQ(server->Hits("/t/one.txt"), 6);
}

TEST_F(ScriptDownloadTest, TwoFailuresWithTheSameHintAreBothAnswered) {
    // The fault covers the whole /t/ folder, so both downloads fail.
    server->SetFault("/t/", FileFault::WithStatus(404), -1, true);
    manager->HttpDownload(server->BaseUrl(), "t/one.txt", nullptr, 9);
    manager->HttpDownload(server->BaseUrl(), "t/two.txt", nullptr, 9);
    ASSERT_TRUE(Drive([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[0].content, boxes[1].content);
    // Both boxes have the same text. If they were marked unique, the second could be dropped and
    // its download would never be answered, leaving its overlay up.
    EXPECT_FALSE(boxes[0].needUnique);
    EXPECT_FALSE(boxes[1].needUnique);
    boxes[0].onCancel();
    boxes[1].onCancel();
    TickFrames(2);
    EXPECT_EQ(Hidden(), 2);
}

TEST_F(ScriptDownloadTest, OnlyWebDomainsAreFetched) {
    std::vector<std::string> got;
    int expectedId = 0;
    // Refused are other schemes, an empty domain, a scheme without a host and a host without a
    // scheme.
    for (const std::string domain : {"ftp://127.0.0.1/", "file:///etc/", "", "http://", "127.0.0.1/"}) {
        SCOPED_TRACE(domain);
        // A refused download still uses up an id, so the ids run from 1 to 5, but no callback is
        // kept and no overlay appears.
        EXPECT_EQ(manager->HttpDownload(domain, "passwd", Collect(got), 7), ++expectedId);
        EXPECT_FALSE(manager->HasCallBack(expectedId));
    }
    TickFrames(10, 0.25);
    EXPECT_EQ(log.Count("[DownloadManager]refused a download from"), 5u);
    EXPECT_TRUE(waiting.empty());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
}

TEST_F(ScriptDownloadTest, WithoutMessageBoxServiceAFailureGivesUp) {
    // With nobody to ask, a failure ends as if cancelled: the overlay goes and the callback is
    // removed without being called.
    FrameLinks::Get().showMessageBox = nullptr;
    server->SetFault("/t/one.txt", FileFault::WithStatus(404));
    std::vector<std::string> got;
    const int id = manager->HttpDownload(server->BaseUrl(), "t/one.txt", Collect(got), 7);
    ASSERT_TRUE(Drive([&] { return Hidden() == 1; }));
    EXPECT_FALSE(manager->HasCallBack(id));
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace qvtest
