/*
 * Lets a test play the server without a socket. FakeClients makes Net build FakeTcpClients, whose
 * connect results come from a script and whose incoming packets come from an inbox the test fills.
 * Beside them stand a config writer, a task starter and a frame loop bounded by real time.
 */
#include "tests/net/NetTestSupport.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "net/NetSettings.h"

namespace nettest {

std::vector<uint8_t> KeyBytes() { return *qv::NetSettings::ParseHexKey(kKeyHex); }

void WriteClientConfig(const std::string& keyHex) {
    std::filesystem::path dir = std::filesystem::path(engine::Application::dataPath()) / "Resources";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "ClientConfig.json", std::ios::trunc);
    out << "{\"Version\":\"1.0.0.1\"";
    // Without a key the field is left out, not written as an empty string.
    if (!keyHex.empty()) out << ",\"NetCipherKey\":\"" << keyHex << "\"";
    out << "}";
}

namespace {

// Holds the flag by shared pointer, so it can still be set after the caller has dropped its
// TaskRun.
engine::Task Wrap(engine::Task task, std::shared_ptr<bool> done) {
    co_await task;
    *done = true;
}

}  // namespace

TaskRun Start(engine::Task task) {
    TaskRun run;
    engine::GameObject* go = engine::GameObject::Create("task-host");
    go->AddComponent<Host>()->StartCoroutine(Wrap(std::move(task), run.done));
    return run;
}

std::shared_ptr<qv::PendingConnect> FakeTcpClient::ConnectAsync() {
    connected = false;  // a real client closes the previous connection first
    attemptTimes.push_back(engine::Clock::MonotonicSeconds());
    Outcome outcome = Outcome::Succeed;
    if (!outcomes.empty()) {
        outcome = outcomes.front();
        outcomes.pop_front();
    }
    if (outcome == Outcome::NoHandle) return nullptr;
    pending = std::make_shared<qv::PendingConnect>();
    if (outcome == Outcome::Succeed) {
        // Set before Complete, so whoever that wakes finds Connected() true. NeverComplete matches
        // neither branch and leaves the handle open for the test to complete.
        connected = true;
        pending->Complete(true);
    } else if (outcome == Outcome::Fail) {
        pending->Complete(false);
    }
    return pending;
}

std::optional<qv::Bytes> FakeTcpClient::DequeuePacket() {
    if (inbox.empty()) return std::nullopt;
    qv::Bytes front = std::move(inbox.front());
    inbox.pop_front();
    return front;
}

void FakeTcpClient::Deliver(uint16_t id, uint16_t seq, uint16_t ack, std::vector<uint8_t> body) {
    inbox.push_back(qv::PacketData(qv::PacketHead(id, seq, ack), std::move(body)).ToArray());
}

std::vector<qv::PacketData> FakeTcpClient::SentPackets() const {
    std::vector<qv::PacketData> out;
    for (const auto& bytes : sent) out.push_back(*qv::PacketData::Parse(bytes));
    return out;
}

FakeClients::FakeClients() {
    qv::Net::SetClientFactory([this](const std::string& host, int port, bool) {
        auto client = std::make_shared<FakeTcpClient>(host, port);
        // Runs before Net gets the client, so outcomes scripted here already apply to the first
        // ConnectAsync.
        if (setup) setup(*client);
        last = client;
        all.push_back(client);
        return std::static_pointer_cast<qv::TcpClient>(client);
    });
}

// The factory captures `this` and must not outlive it.
FakeClients::~FakeClients() { qv::Net::SetClientFactory(nullptr); }

// The condition is tested before the deadline, so one that holds at the start costs no frame. With
// at least 1 ms of sleep a frame, 1000 ms cover at most about 1000 frames, or 16.7 s of frame
// time.
bool TickUntil(const std::function<bool()>& condition, int capMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        engine::Runtime::Tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace nettest
