/*
 * Checks engine::WebRequest against an httplib server that runs on its own thread in the same
 * process, on a loopback port, plus file URLs and a second server with TLS. The fixture registers
 * the routes, starts the server, and ends each test by aborting requests, opening the gates and
 * joining the thread, in that order. Transfers advance when the test thread calls
 * WebRequest::PollAll, mostly through Run, Finish and PumpUntil, so results are read on that
 * thread without locks. Two gates let a test hold back a server answer and look at a transfer in a
 * known middle state.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using engine::WebRequest;
using engine::WebRequestAsyncOperation;
using engine::WebRequestResult;
using namespace std::chrono_literals;

// 1048576 bytes, so the half where the server pauses is at 524288. The /big handler and the
// progress test must both use these values for the exact half-way checks to hold.
constexpr std::size_t kBigSize = 1 << 20;
constexpr std::size_t kBigHalf = kBigSize / 2;

// Any byte can be computed from its index alone, so server and test need no shared buffer. The i /
// 1000 term shifts the pattern every 1000 bytes, which keeps it from simply repeating every 26:
// index 0 gives 'a', 1 gives 'h', and 1000 gives (7000 + 1) % 26 = 7, 'h' again.
char BigByte(std::size_t i) { return static_cast<char>('a' + (i * 7 + i / 1000) % 26); }

// A door the server's handlers wait at until the test opens it (or a cap passes, so a failed
// test never hangs the server).
class Gate {
public:
    // Opening is one-way: the flag stays set, so later calls of Wait return at once. Several
    // handlers may be waiting on one gate, hence notify_all.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers both spurious wake-ups and a gate opened before the wait began.
        // Whether the cap ran out is not reported: the handler simply goes on.
        cv_.wait_for(lock, 30s, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// A port on loopback where nothing listens: bound but never listening, so no other process
// can take it while the test runs.
class ClosedPort {
public:
    // The zeroed address leaves the port at 0, which makes the kernel choose a free one;
    // getsockname then reads back which one it was. Without a call to listen, a connection to that
    // port is refused.
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // An in-out argument: it must hold the buffer's size before getsockname is called.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // Closing frees the port for others, so the object has to outlive the requests that count on
    // being refused.
    ~ClosedPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class WebRequestTest : public qvtest::EngineTest {
protected:
    // 200000 bytes of a repeating pattern at `path` (more than one piece of a transfer); the bytes.
    static std::string WritePackageFile(const std::string& path) {
        // An ofstream does not create missing folders, and a failed open would go unnoticed here.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string content(200000, '\0');
        // The period 251 is prime and so never divides a power-of-two piece size; pieces that were
        // swapped or repeated would therefore change the content.
        for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before a request reads it.
        std::ofstream(path, std::ios::binary) << content;
        return content;
    }
    void SetUp() override {
        EngineTest::SetUp();
        // Routes are registered before the server thread starts, so the handler tables do not
        // change while requests are being served.
        AddRoutes();
        // One request per connection: an idle kept-alive connection would hold stop() for
        // the server's whole keep-alive time-out.
        server.set_keep_alive_max_count(1);
        port = qvtest::ServeOnLoopback(server, serverThread);
        ASSERT_GT(port, 0);
    }

    // The order matters. Requests are ended first, then the gates release handlers still blocked
    // in Wait; otherwise the join could last until the gate's 30 s cap. The thread may not be
    // joinable, since this also runs when SetUp stopped at its assertion.
    void TearDown() override {
        WebRequest::AbortAll();
        slowGate.Open();
        bigGate.Open();
        server.stop();
        if (serverThread.joinable()) serverThread.join();
        EngineTest::TearDown();
    }

    // Handlers that capture `this` use the gates from the server's threads. That holds because
    // TearDown stops the server and joins its thread before the fixture is destroyed.
    void AddRoutes() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello world", "text/plain");
        });
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            // These statuses carry no body by definition.
            if (res.status != 204 && res.status != 304) {
                res.set_content("status " + std::string(req.matches[1]), "text/plain");
            }
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/to-local-file",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // A request without X-Custom gets an empty body, which is how a test can tell that the
        // header was not sent.
        server.Get("/echo-header", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Custom"), "text/plain");
        });
        // Answers once slowGate opens, which the tests leave to TearDown; within a test a request
        // here ends by time-out or abort.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.Wait();
            res.set_content("late", "text/plain");
        });
        // Sends the first half, then waits until the test has looked at the progress.
        server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again and again with the offset reached so far and the
            // length still owed, until the whole size has been written.
            res.set_content_provider(
                kBigSize, "application/octet-stream", [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset >= kBigHalf) bigGate.Wait();
                    // A call in the first half is cut at the middle, so no piece crosses it. With
                    // 64 KiB pieces, the call at offset 458752 ends at 524288, and the next one
                    // starts there and waits at the gate.
                    size_t end = offset < kBigHalf ? std::min(offset + length, kBigHalf) : offset + length;
                    end = std::min(end, offset + 64 * 1024);
                    std::string chunk;
                    for (size_t i = offset; i < end; ++i) chunk.push_back(BigByte(i));
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // The same without a Content-Length.
        server.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            // The calls come at offsets 0, 1000 and 2000: the first sends 1000 bytes at once, the
            // second waits for the gate and sends 1000 more, and the third ends the body at 2000
            // bytes.
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset >= 1000) bigGate.Wait();
                if (offset >= 2000) {
                    sink.done();
                    return true;
                }
                std::string chunk(1000, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Echoes the form fields it received as [[name, value], ...] (sorted by name) and the
        // content type.
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // Starting from an explicit array makes a form without fields dump as [] and not null.
            // Each {name, value} becomes a two-element array, while the outer list below becomes
            // an object because its entries are pairs headed by a string.
            nlohmann::json fields = nlohmann::json::array();
            for (const auto& [name, value] : req.params) fields.push_back({name, value});
            nlohmann::json out = {{"fields", fields}, {"type", req.get_header_value("Content-Type")}};
            res.set_content(out.dump(), "application/json");
        });
        server.Post("/raw", [](const httplib::Request& req, httplib::Response& res) {
            // Joins type and body with "|", so one comparison checks both.
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Polls as the runtime would each frame until `done`, with a generous cap.
    static bool PumpUntil(const std::function<bool()>& done) {
        // The condition is tested before the clock and before the first poll, so one that already
        // holds returns true without polling. The steady clock keeps the cap independent of
        // changes to the system time.
        auto end = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            WebRequest::PollAll();
            // The pause leaves processor time to the server threads instead of spinning.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // A null operation counts as a failure, so callers need no check of their own.
    static bool Finish(const std::shared_ptr<WebRequestAsyncOperation>& op) {
        return op && PumpUntil([&] { return op->isDone(); });
    }
    // Sends and waits for the result.
    static std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> request) {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. After a
        // time-out the caller still gets the request and its own checks run on it. The by-value
        // shared_ptr keeps the request alive throughout the wait.
        auto op = request->SendWebRequest();
        EXPECT_TRUE(Finish(op)) << request->url();
        return request;
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    // Gates do not close again, but gtest builds a new fixture for each test, so each test starts
    // with both closed. bigGate serves /big as well as /chunked.
    Gate slowGate;
    Gate bigGate;
};

TEST_F(WebRequestTest, AnswersByStatus) {
    struct Case {
        std::string path;
        WebRequestResult result;
        long code;
        std::string body;
    };
    // An answer with an error status is a ProtocolError that keeps its code and body. The redirect
    // row expects the final answer alone: code 200 and the 11 bytes of /hello, with nothing
    // counted for the redirect itself.
    const Case cases[] = {
        {"/hello", WebRequestResult::Success, 200, "hello world"},
        {"/redirect", WebRequestResult::Success, 200, "hello world"},
        {"/status/204", WebRequestResult::Success, 204, ""},
        {"/status/404", WebRequestResult::ProtocolError, 404, "status 404"},
        {"/status/403", WebRequestResult::ProtocolError, 403, "status 403"},
        {"/status/500", WebRequestResult::ProtocolError, 500, "status 500"},
        {"/no-such-route", WebRequestResult::ProtocolError, 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Run(WebRequest::Get(Url(c.path)));
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), c.result) << engine::WebRequestResultName(r->result()) << " " << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->text(), c.body);
        EXPECT_EQ(r->downloadedBytes(), c.body.size());
        if (c.result == WebRequestResult::Success) {
            EXPECT_EQ(r->error(), "");
            EXPECT_EQ(r->downloadProgress(), 1.0f);
        } else {
            // The wording of the message is left open; it just has to contain the status number.
            EXPECT_NE(r->error().find(std::to_string(c.code)), std::string::npos) << r->error();
        }
    }
}

TEST_F(WebRequestTest, HeadersBothWays) {
    auto r = WebRequest::Get(Url("/echo-header"));
    r->SetRequestHeader("X-Custom", "value 123");
    EXPECT_EQ(r->GetRequestHeader("x-custom"), "value 123");
    Run(r);
    EXPECT_EQ(r->text(), "value 123");

    auto hello = Run(WebRequest::Get(Url("/hello")));
    EXPECT_EQ(hello->GetResponseHeader("X-Test"), "yes");
    EXPECT_EQ(hello->GetResponseHeader("x-test"), "yes");  // names compare without case
    EXPECT_EQ(hello->GetResponseHeader("Content-Length"), "11");
    EXPECT_EQ(hello->GetResponseHeader("Not-There"), "");
    EXPECT_EQ(hello->GetResponseHeaders().count("content-type"), 1u);
}

// /redirect sends Location and no X-Test, /hello the reverse, so the two checks show that the
// first answer's headers were dropped and not merged with the second's.
TEST_F(WebRequestTest, HeadersAfterRedirectAreTheFinalAnswers) {
    auto r = Run(WebRequest::Get(Url("/redirect")));
    EXPECT_EQ(r->GetResponseHeader("Location"), "");
    EXPECT_EQ(r->GetResponseHeader("X-Test"), "yes");
}

// A CR LF inside a value would end the header line and start another one. The refusal is logged by
// the setter, before anything is sent; the request still runs, and the empty echo shows that
// X-Custom was left out altogether.
TEST_F(WebRequestTest, HeaderWithLineBreakIsRefused) {
    auto r = WebRequest::Get(Url("/echo-header"));
    r->SetRequestHeader("X-Custom", "a\r\nX-Injected: 1");
    EXPECT_TRUE(log.Contains("[WebRequest]"));
    Run(r);
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestTest, CompletesOnlyInsidePollAll) {
    std::filesystem::create_directories(tempDir + "/local");
    std::ofstream(tempDir + "/local/a.txt") << "local";
    // The file URL is included because a local read could finish at once; it has to wait for
    // PollAll just like a network transfer.
    for (const std::string& url : {Url("/hello"), "file://" + tempDir + "/local/a.txt"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        int calls = 0;
        auto op = request->SendWebRequest();
        ASSERT_TRUE(op);
        EXPECT_EQ(op->webRequest, request);
        // Both the operation and the request must already report done when the callback runs, so a
        // callback can read the result straight away.
        op->AddCompleted([&](engine::AsyncOperation& done) {
            ++calls;
            EXPECT_TRUE(done.isDone());
            EXPECT_TRUE(request->isDone());
        });
        // No PollAll has run since the send, so these checks hold however fast the server answers.
        EXPECT_FALSE(op->isDone());
        EXPECT_FALSE(request->isDone());
        EXPECT_EQ(request->result(), WebRequestResult::InProgress);
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(Finish(op));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(request->result(), WebRequestResult::Success);
        // A further poll must not run the callback a second time.
        WebRequest::PollAll();
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

// The handler holds its answer, so the time-out has to end the request before the 30 s caps of
// Gate and PumpUntil do. The response code stays 0 because no status line ever arrived.
TEST_F(WebRequestTest, TimeOutIsAConnectionError) {
    auto request = WebRequest::Get(Url("/slow"));
    request->timeout = 1;
    Run(request);
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_NE(request->error(), "");
    EXPECT_TRUE(log.Contains("[WebRequest]"));
}

TEST_F(WebRequestTest, ProgressMovesBetweenPolls) {
    auto request = WebRequest::Get(Url("/big"));
    auto op = request->SendWebRequest();
    float lastProgress = 0;
    std::uint64_t lastBytes = 0;
    bool monotonic = true;
    // The server holds back the second half, so polling must stop at exactly half.
    ASSERT_TRUE(PumpUntil([&] {
        monotonic = monotonic && request->downloadProgress() >= lastProgress && request->downloadedBytes() >= lastBytes;
        lastProgress = request->downloadProgress();
        lastBytes = request->downloadedBytes();
        return request->downloadedBytes() >= kBigHalf;
    }));
    // Equality is possible because the server cannot pass the middle while the gate is closed:
    // 524288 of 1048576 bytes is a progress of exactly 0.5.
    EXPECT_EQ(request->downloadedBytes(), kBigHalf);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 0.5f);
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(op->isDone());

    bigGate.Open();
    ASSERT_TRUE(Finish(op));
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->downloadedBytes(), kBigSize);
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    ASSERT_EQ(request->data().size(), kBigSize);
    // Samples 256 positions instead of comparing a million bytes one by one. The odd stride, just
    // above 4096, lands on a different place in each 4 KiB block.
    for (std::size_t i = 0; i < kBigSize; i += 4099) ASSERT_EQ(static_cast<char>(request->data()[i]), BigByte(i)) << i;
}

// Without a Content-Length there is no total to divide by, so progress stays 0 while bytes are
// counted and jumps to 1 at the end. The closed gate holds the count at exactly 1000 for the first
// checks.
TEST_F(WebRequestTest, UnknownSizeCountsBytesWithZeroProgress) {
    auto request = WebRequest::Get(Url("/chunked"));
    auto op = request->SendWebRequest();
    ASSERT_TRUE(PumpUntil([&] { return request->downloadedBytes() >= 1000; }));
    EXPECT_EQ(request->downloadedBytes(), 1000u);
    EXPECT_EQ(request->downloadProgress(), 0.0f);
    EXPECT_EQ(op->progress(), 0.0f);
    bigGate.Open();
    ASSERT_TRUE(Finish(op));
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->text(), std::string(2000, 'c'));
    EXPECT_EQ(request->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, PostFormFieldsArrive) {
    // The values hold the characters with a meaning in form encoding (& = + % and the space),
    // multi-byte UTF-8 and an empty value; one name needs escaping too.
    const WebRequest::FormFields fields = {
        {"name", "Ana"}, {"spaces", "a b  c"}, {"symbols", "&=?+%#/"}, {"utf8", "\xC3\xB1\xE4\xB8\xAD\xF0\x9F\x8E\xAE"},
        {"empty", ""},   {"odd key&=", "v"},
    };
    auto request = WebRequest::Post(Url("/form"), fields);
    EXPECT_EQ(request->method(), "POST");
    EXPECT_EQ(request->uploadProgress(), 0.0f);
    Run(request);
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    // With exceptions turned off, invalid JSON yields a discarded value, so a wrong answer fails
    // the assertion below with the text shown.
    auto echo = nlohmann::json::parse(request->text(), nullptr, false);
    ASSERT_FALSE(echo.is_discarded()) << request->text();
    EXPECT_EQ(echo["type"], "application/x-www-form-urlencoded");
    std::vector<std::pair<std::string, std::string>> received;
    for (const auto& pair : echo["fields"]) received.emplace_back(pair[0], pair[1]);
    // The server returns the fields sorted by name, so both sides are sorted before comparing. The
    // order in which they were sent is therefore not checked.
    auto expected = fields;
    std::sort(expected.begin(), expected.end());
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, expected);
    EXPECT_EQ(request->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, PostRawBodyWithContentType) {
    const std::string body = R"({"user": "ana", "n": 1})";
    auto request = Run(WebRequest::Post(Url("/raw"), body, "application/json"));
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->text(), "application/json|" + body);
}

// The answer announces a Content-Length of 11 but carries no body. The request must finish without
// waiting for those bytes, and still keep the header.
TEST_F(WebRequestTest, HeadGetsHeadersWithoutBody) {
    auto request = Run(WebRequest::Head(Url("/hello")));
    EXPECT_EQ(request->method(), "HEAD");
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadedBytes(), 0u);
    EXPECT_TRUE(request->data().empty());
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), "11");
    EXPECT_EQ(request->GetResponseHeader("X-Test"), "yes");

    auto missing = Run(WebRequest::Head(Url("/status/404")));
    EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(missing->responseCode(), 404);
}

// Flushed or left for its owner to flush, a download takes its name whole or not at all.
TEST_F(WebRequestTest, DownloadToFile) {
    const std::string dir = tempDir + "/downloads";
    // Declared outside the loops so that the port stays taken through all the runs.
    ClosedPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/x";
    struct Case {
        std::string url;
        bool fileBefore;  // a previous version is already at the target
        WebRequestResult result;
    };
    const Case cases[] = {
        {Url("/hello"), false, WebRequestResult::Success},
        {Url("/hello"), true, WebRequestResult::Success},
        {Url("/status/404"), false, WebRequestResult::ProtocolError},
        {Url("/status/404"), true, WebRequestResult::ProtocolError},
        {refused, false, WebRequestResult::ConnectionError},
        {refused, true, WebRequestResult::ConnectionError},
    };
    // Two flush modes times six cases give twelve runs. The folder is deleted at the start of
    // each, so a file left by one run cannot satisfy the next.
    for (const bool flush : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.url << " before=" << c.fileBefore << " flush=" << flush);
            engine::Files::DeleteDirectory(dir);
            const std::string target = dir + "/nested/file.bin";
            if (c.fileBefore) {
                std::filesystem::create_directories(dir + "/nested");
                std::ofstream(target) << "previous";
            }
            auto request = WebRequest::Get(c.url);
            request->SetDownloadFile(target);
            request->flushDownloadFile = flush;
            Run(request);
            EXPECT_EQ(request->result(), c.result) << request->error();
            // The body goes to the file and never to memory, and an error answer's body is not
            // kept there either.
            EXPECT_TRUE(request->data().empty());
            if (c.result == WebRequestResult::Success) {
                EXPECT_EQ(engine::Files::ReadAllText(target), "hello world");
                EXPECT_EQ(request->downloadedBytes(), 11u);
            } else if (c.fileBefore) {
                // An old file must survive a failed download unchanged, so the target may be
                // replaced only once the transfer has succeeded.
                EXPECT_EQ(engine::Files::ReadAllText(target), "previous");
            } else {
                EXPECT_FALSE(engine::Files::Exists(target));
            }
            // Nothing but the target (or nothing at all) in the folder.
            auto left = engine::Files::List(dir + "/nested");
            auto expected = c.fileBefore || c.result == WebRequestResult::Success ? std::vector<std::string>{"file.bin"}
                                                                                  : std::vector<std::string>{};
            EXPECT_EQ(left, expected);
        }
}

TEST_F(WebRequestTest, DownloadFileThatCannotBeCreatedIsADataProcessingError) {
    // A regular file stands where the target's parent folder would have to be, so neither the
    // folder nor the download file can be created.
    std::ofstream(tempDir + "/plain") << "a file, not a folder";
    auto request = WebRequest::Get(Url("/hello"));
    request->SetDownloadFile(tempDir + "/plain/inside.bin");
    auto op = request->SendWebRequest();
    EXPECT_FALSE(op->isDone());  // even a failure is reported in PollAll
    ASSERT_TRUE(Finish(op));
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request->error(), "");
}

TEST_F(WebRequestTest, BodyLimitEndsTheTransferAsADataProcessingError) {
    const std::string dir = tempDir + "/limited";
    struct Case {
        // 0 means no limit. The limit is inclusive: 11 lets the 11 bytes of "/hello" through,
        // while 10 ends the transfer.
        uint64_t limit;
        bool toFile;
        WebRequestResult result;
    };
    // "/hello" answers 11 bytes.
    const Case cases[] = {
        {0, false, WebRequestResult::Success},
        {11, false, WebRequestResult::Success},
        {10, false, WebRequestResult::DataProcessingError},
        {10, true, WebRequestResult::DataProcessingError},
        {1, false, WebRequestResult::DataProcessingError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " file " << c.toFile);
        auto request = WebRequest::Get(Url("/hello"));
        request->maxBodyBytes = c.limit;
        if (c.toFile) request->SetDownloadFile(dir + "/body.bin");
        Run(request);
        EXPECT_EQ(request->result(), c.result) << request->error();
        // The count must stay within the limit even when the transfer is cut, so bytes over it are
        // not counted as downloaded.
        EXPECT_LE(request->downloadedBytes(), c.limit == 0 ? 11u : c.limit);
        if (c.result != WebRequestResult::Success) {
            EXPECT_NE(request->error().find("exceeds"), std::string::npos) << request->error();
            EXPECT_FALSE(engine::Files::Exists(dir + "/body.bin"));
        }
    }
}

// The body observer sees every piece once it is stored, in order, to memory or to a file (so a
// digest needs no second read); one that throws ends the transfer as a storage failure.
TEST_F(WebRequestTest, BodyObserverSeesEveryPieceInOrder) {
    const std::string path = tempDir + "/package/observed.bin";
    const std::string content = WritePackageFile(path);
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "to a file" : "to memory");
        auto request = WebRequest::Get("file://" + path);
        if (toFile) request->SetDownloadFile(tempDir + "/observed/out.bin");
        std::string seen;
        int pieces = 0;
        // The observer refers to locals of this loop pass, which works because Run finishes the
        // request before they go out of scope.
        request->onBodyBytes = [&](std::span<const std::uint8_t> piece) {
            seen.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            ++pieces;
        };
        Run(request);
        ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
        EXPECT_EQ(seen, content);
        // With a single piece the comparison above would say nothing about order.
        EXPECT_GT(pieces, 1);
    }
    auto failing = WebRequest::Get("file://" + path);
    // The exception must not escape from PollAll; its text has to turn up in error().
    failing->onBodyBytes = [](std::span<const std::uint8_t>) { throw std::runtime_error("the digest failed"); };
    Run(failing);
    EXPECT_EQ(failing->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(failing->error().find("the digest failed"), std::string::npos) << failing->error();
}

TEST_F(WebRequestTest, ReadsPackageFilesThroughFileUrls) {
    const std::string path = tempDir + "/package/data.bin";
    const std::string content = WritePackageFile(path);

    auto request = Run(WebRequest::Get("file://" + path));
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    // Reading a file involves no HTTP status, so the code stays 0 even on success.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->text(), content);
    EXPECT_EQ(request->downloadedBytes(), content.size());
}

TEST_F(WebRequestTest, FailuresWithoutAnAnswerAreConnectionErrors) {
    ClosedPort closed;
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(closed.port()) + "/refused", "file://" + tempDir + "/no-such-file.txt",
        "nosuchscheme://127.0.0.1/x",
        Url("/to-local-file"),  // a server may not redirect into local files
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto request = Run(WebRequest::Get(url));
        EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
        // The code is not required to be 0, because the /to-local-file case does receive a
        // redirect status before it fails. What is ruled out is an error status from 400 up.
        EXPECT_EQ(request->responseCode() >= 400, false);
        EXPECT_NE(request->error(), "");
        EXPECT_TRUE(request->data().empty());
    }
}

TEST_F(WebRequestTest, UntrustedCertificateIsRefused) {
    // Certificate and key from data/tls/make-cert.sh: right address, untrusted issuer.
    const std::string tls = std::string(QV_TEST_DATA_DIR) + "/tls/";
    httplib::SSLServer secure((tls + "self-signed.crt").c_str(), (tls + "self-signed.key").c_str());
    ASSERT_TRUE(secure.is_valid());
    // Atomic because the handler would increment it on a server thread.
    std::atomic<int> served{0};
    secure.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    secure.set_keep_alive_max_count(1);
    int securePort = secure.bind_to_any_port("127.0.0.1");
    // This assertion has to come before the thread is created: returning from the test with a
    // joinable std::thread would terminate the process.
    ASSERT_GT(securePort, 0);
    std::thread thread([&] { secure.listen_after_bind(); });
    // Waits up to about 5 s for the accept loop, so that the request finds a running server and
    // stop() has a running loop to end.
    for (int i = 0; i < 5000 && !secure.is_running(); ++i) std::this_thread::sleep_for(1ms);

    auto request = Run(WebRequest::Get("https://127.0.0.1:" + std::to_string(securePort) + "/secret"));
    // Stopped and joined ahead of the checks, since the thread and the handler refer to locals of
    // this test.
    secure.stop();
    thread.join();
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->error(), "");
    EXPECT_TRUE(request->data().empty());
    // The handler never ran: the transfer ended at the certificate, before the request itself was
    // handled.
    EXPECT_EQ(served.load(), 0);
}

TEST_F(WebRequestTest, AbortStopsTheTransferAndFinishesInNextPoll) {
    const std::string target = tempDir + "/aborted.bin";
    auto request = WebRequest::Get(Url("/slow"));
    request->SetDownloadFile(target);
    auto op = request->SendWebRequest();
    for (int i = 0; i < 20; ++i) WebRequest::PollAll();
    // While the transfer is open, its data belongs in a ".download" file next to the target.
    EXPECT_TRUE(engine::Files::Exists(target + ".download"));
    request->Abort();
    // Abort works in two steps: the partial file is gone as soon as it returns, while the request
    // turns done in the next PollAll, like any other completion.
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(engine::Files::Exists(target + ".download"));
    WebRequest::PollAll();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_FALSE(engine::Files::Exists(target));
    EXPECT_EQ(WebRequest::InFlightCount(), 0);

    request->Abort();  // finished: no effect
    EXPECT_EQ(request->error(), "Request aborted");
}

TEST_F(WebRequestTest, AbortAllFinishesEverythingAtOnce) {
    std::vector<std::shared_ptr<WebRequestAsyncOperation>> ops;
    int completions = 0;
    for (int i = 0; i < 3; ++i) {
        // The test keeps the operation and no pointer of its own to the request; the operation's
        // webRequest member still reaches it below.
        ops.push_back(WebRequest::Get(Url("/slow"))->SendWebRequest());
        ops.back()->AddCompleted([&](engine::AsyncOperation&) { ++completions; });
    }
    for (int i = 0; i < 10; ++i) WebRequest::PollAll();
    EXPECT_EQ(WebRequest::InFlightCount(), 3);
    WebRequest::AbortAll();
    // Unlike Abort, AbortAll needs no further poll: the requests are finished and their callbacks
    // have run by the time it returns. TearDown relies on this, as it does not poll afterwards.
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
    EXPECT_EQ(completions, 3);
    for (const auto& op : ops) {
        EXPECT_TRUE(op->isDone());
        EXPECT_EQ(op->webRequest->result(), WebRequestResult::ConnectionError);
    }
}

TEST_F(WebRequestTest, CompletionCallbackMaySendTheNextRequest) {
    std::shared_ptr<WebRequest> second;
    auto first = WebRequest::Get(Url("/hello"));
    // The callback runs inside PollAll, so it starts a new request while the finished ones are
    // still being handled. The first body, "hello world", travels as a header and comes back as
    // the second body.
    first->SendWebRequest()->AddCompleted([&](engine::AsyncOperation&) {
        second = WebRequest::Get(Url("/echo-header"));
        second->SetRequestHeader("X-Custom", first->text());
        second->SendWebRequest();
    });
    // `second` stays null until the first request completes, so it is tested before it is used.
    ASSERT_TRUE(PumpUntil([&] { return second && second->isDone(); }));
    EXPECT_EQ(second->text(), "hello world");
}

TEST_F(WebRequestTest, SendingTwiceReturnsTheSameOperation) {
    auto request = WebRequest::Get(Url("/hello"));
    auto op = request->SendWebRequest();
    // The second call logs a message and hands back the operation already under way, so whoever
    // waits on either pointer sees the same completion.
    EXPECT_EQ(request->SendWebRequest(), op);
    EXPECT_TRUE(log.Contains("[WebRequest]"));
    ASSERT_TRUE(Finish(op));
    EXPECT_EQ(request->text(), "hello world");
}

}  // namespace
