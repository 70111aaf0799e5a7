// The local file server as the engine's web request sees it: plain files, every fault kind,
// limited and prefix faults, hit counts and the request log, the .json substitution and paths
// that try to leave the served folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/launch/FileServerFixture.h"

namespace qvtest {
namespace {

using engine::WebRequestResult;
using qvserver::FileFault;

// The body is 36 bytes long, and the Content-Length checks below spell that number out, so a
// change of length has to be made there too. No byte occurs twice, which makes a shifted, cut or
// reordered body fail the comparison.
const std::string kBody = "0123456789abcdefghijklmnopqrstuvwxyz";

// Gives the tests one known file, dir/file.bin, on top of the server and folders of the base
// fixture.
class FileServerFaultTest : public FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        WriteFile("dir/file.bin", kBody);
    }
    // Builds the string from the byte range, so a zero byte in an answer would not cut the
    // comparison short.
    std::string Body(const engine::WebRequest& r) { return std::string(r.data().begin(), r.data().end()); }
};

// Runs one request per fault kind and compares the outcome with a table, so a new kind needs just
// a row. Faults are keyed by the path with a leading slash, while Fetch takes it without one.
TEST_F(FileServerFaultTest, EachFaultAsTheClientSeesIt) {
    struct Case {
        const char* name;
        // Empty for the row that runs without a fault.
        std::optional<FileFault> fault;
        WebRequestResult result;
        // The two reset rows expect 200 here: the status arrived before the connection broke, so
        // the code alone does not tell a whole answer from a cut one.
        long code;
        std::string body;  // for Success
    };
    std::string corrupted = kBody;
    // The expected damage is one byte in the middle with the length unchanged: 36 / 2 = 18 is 'i'
    // (0x69), and 0x69 ^ 0x5A = 0x33, which is '3'.
    corrupted[kBody.size() / 2] ^= 0x5A;
    FileFault dripNoLength = FileFault::Dripping(7, 2);
    dripNoLength.noLength = true;
    const Case cases[] = {
        {"plain", std::nullopt, WebRequestResult::Success, 200, kBody},
        {"404", FileFault::WithStatus(404), WebRequestResult::ProtocolError, 404, ""},
        {"500", FileFault::WithStatus(500), WebRequestResult::ProtocolError, 500, ""},
        {"reset", FileFault::ResetAfter(10), WebRequestResult::ConnectionError, 200, ""},
        {"reset before the body", FileFault::ResetAfter(0), WebRequestResult::ConnectionError, 200, ""},
        {"corrupt", FileFault::Corrupted(), WebRequestResult::Success, 200, corrupted},
        {"truncate", FileFault::TruncatedTo(5), WebRequestResult::Success, 200, kBody.substr(0, 5)},
        {"override", FileFault::Overridden("other"), WebRequestResult::Success, 200, "other"},
        {"drip", FileFault::Dripping(5, 2), WebRequestResult::Success, 200, kBody},
        {"drip without length", dripNoLength, WebRequestResult::Success, 200, kBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault set without a count stays in force, so each row first drops the one before it.
        server->ClearFaults();
        if (c.fault) server->SetFault("/dir/file.bin", *c.fault);
        auto r = Fetch("dir/file.bin");
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
        // A failed request may hold part of a body or an error text, so the body is compared on
        // success only.
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(Body(*r), c.body);
        }
        const std::string name = c.name;
        if (name == "reset") {
            // An upper bound, not an equality: a reset can discard bytes that were sent but not
            // yet read by the client.
            EXPECT_LE(r->downloadedBytes(), 10u);
        } else if (name == "drip without length") {
            // A header that is absent reads as an empty string.
            EXPECT_EQ(r->GetResponseHeader("Content-Length"), "");
        } else if (name == "plain") {
            EXPECT_EQ(r->GetResponseHeader("Content-Length"), "36");
        }
    }
}

TEST_F(FileServerFaultTest, LimitedAndPrefixFaults) {
    // The count of 2 is used up by the first two requests, so the third gets the file again.
    server->SetFault("/dir/file.bin", FileFault::WithStatus(500), 2);
    EXPECT_EQ(Fetch("dir/file.bin")->responseCode(), 500);
    EXPECT_EQ(Fetch("dir/file.bin")->responseCode(), 500);
    EXPECT_EQ(Fetch("dir/file.bin")->responseCode(), 200);

    WriteFile("dir/other.bin", "x");
    // Here -1 sets no count and true makes the path a prefix, which covers both files of the
    // folder.
    server->SetFault("/dir/", FileFault::WithStatus(404), -1, true);
    server->SetFault("/dir/other.bin", FileFault::Overridden("exact wins"));
    EXPECT_EQ(Fetch("dir/file.bin")->responseCode(), 404);
    EXPECT_EQ(Body(*Fetch("dir/other.bin")), "exact wins");
    // Cleared by the same key it was set with. The counted fault on file.bin is already spent, so
    // nothing is left to stop the file.
    server->ClearFault("/dir/");
    EXPECT_EQ(Fetch("dir/file.bin")->responseCode(), 200);
}

TEST_F(FileServerFaultTest, StallHoldsTheBodyUntilReleased) {
    server->SetFault("/dir/file.bin", FileFault::Stalled());
    auto r = engine::WebRequest::Get(Url("dir/file.bin"));
    r->SendWebRequest();
    // Without this wait the checks below could pass merely because the request had not reached the
    // server yet.
    ASSERT_TRUE(WaitUntil([&] { return server->Hits("/dir/file.bin") == 1; }));
    TickFrames(20, 0);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->downloadedBytes(), 0u);
    server->ReleaseStalls();
    ASSERT_TRUE(WaitUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), WebRequestResult::Success);
    EXPECT_EQ(Body(*r), kBody);
}

TEST_F(FileServerFaultTest, GateLetsThroughWhatTheTestReleases) {
    server->SetFault("/dir/file.bin", FileFault::Gated());
    auto r = engine::WebRequest::Get(Url("dir/file.bin"));
    r->SendWebRequest();
    // There is no wait for the hit, so this release may come before the request does; the gate has
    // to keep the 3 bytes for it.
    server->ReleaseGate("/dir/file.bin", 3);
    ASSERT_TRUE(WaitUntil([&] { return r->downloadedBytes() == 3; }));
    EXPECT_FALSE(r->isDone());
    // The other 33 of the 36 bytes complete the body.
    server->ReleaseGate("/dir/file.bin", kBody.size() - 3);
    ASSERT_TRUE(WaitUntil([&] { return r->isDone(); }));
    EXPECT_EQ(Body(*r), kBody);
}

TEST_F(FileServerFaultTest, StopEndsStalledAnswers) {
    server->SetFault("/dir/file.bin", FileFault::Stalled());
    auto r = engine::WebRequest::Get(Url("dir/file.bin"));
    r->SendWebRequest();
    // The answer must be stalled before Stop is called; a connection refused by a stopped server
    // would give the same ConnectionError and prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return server->Hits("/dir/file.bin") == 1; }));
    server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
}

TEST_F(FileServerFaultTest, CountsHitsAndLogsQueries) {
    Fetch("dir/file.bin?v=123");
    Fetch("dir/file.bin", true);
    Fetch("missing.txt");
    // Hits are kept per path without the query and can be narrowed by method, so the GET with
    // v=123 counts here and the HEAD does not.
    EXPECT_EQ(server->Hits("/dir/file.bin", "GET"), 1);
    EXPECT_EQ(server->Hits("/dir/file.bin", "HEAD"), 1);
    EXPECT_EQ(server->Hits("/missing.txt"), 1);
    // This local copy hides the fixture's own message log of the same name.
    auto log = server->RequestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/dir/file.bin");
    EXPECT_EQ(log[0].query, "v=123");
    EXPECT_EQ(log[1].method, "HEAD");
    EXPECT_EQ(log[2].path, "/missing.txt");
}

TEST_F(FileServerFaultTest, HeadAnswersTheLengthWithoutBody) {
    auto r = Fetch("dir/file.bin", true);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->GetResponseHeader("Content-Length"), "36");
    EXPECT_TRUE(r->data().empty());
    EXPECT_EQ(Fetch("nothing", true)->responseCode(), 404);
}

TEST_F(FileServerFaultTest, SubstitutesTextInJsonFilesOnly) {
    WriteFile("g/server_list.json", R"({"urls_login":["LOGIN_ADDR"]})");
    WriteFile("g/plain.txt", "LOGIN_ADDR");
    // Registered after both files were written, so the replacement has to happen when the server
    // answers.
    server->AddJsonSubstitution("LOGIN_ADDR", "127.0.0.1:4567");
    EXPECT_EQ(Body(*Fetch("g/server_list.json")), R"({"urls_login":["127.0.0.1:4567"]})");
    EXPECT_EQ(Body(*Fetch("g/plain.txt")), "LOGIN_ADDR");
}

TEST_F(FileServerFaultTest, PathsOutsideTheFolderAreNotFound) {
    // The file really exists outside the served folder, so a 404 cannot come from its absence.
    std::ofstream(tempDir + "/secret.txt") << "secret";
    std::filesystem::create_symlink(tempDir + "/secret.txt", filesDir + "/link.txt");
    // %2e stands for a dot and %5c for a backslash, so the steps upwards reach the server in
    // encoded form. The list also has a link that leads outside and a plain folder name.
    for (const char* path :
         {"%2e%2e/secret.txt", "dir/%2e%2e/%2e%2e/secret.txt", "link.txt", "dir", "..%5csecret.txt"}) {
        SCOPED_TRACE(path);
        auto r = Fetch(path);
        EXPECT_EQ(r->responseCode(), 404);
        // The 404 text must not repeat the requested path either, since "secret" is part of most
        // of these names.
        EXPECT_EQ(r->text().find("secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace qvtest
