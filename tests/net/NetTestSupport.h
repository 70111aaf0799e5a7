// Shared pieces of the network tests: the client configuration with a cipher key, a stand-in
// TcpClient that records what the link sends and hands it scripted packets, a task host, and
// a bounded real-time wait for the loopback tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "net/Net.h"
#include "net/PacketData.h"
#include "net/TcpClient.h"
#include "tests/support/EngineTest.h"

namespace nettest {

// The key the tests configure; the servers of the loopback tests use it too.
inline const std::string kKeyHex = "5A17C3E90B4D6F21";
std::vector<uint8_t> KeyBytes();

// Writes the package's ClientConfig resource with the cipher key (or none for "").
void WriteClientConfig(const std::string& keyHex = kKeyHex);

struct Host : engine::Component {};

// Runs a task on a fresh host object; `done` turns true when it has finished.
struct TaskRun {
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    bool finished() const { return *done; }
};
TaskRun Start(engine::Task task);

// Stands in for a real connection. Connect outcomes are scripted; everything sent is kept
// (already framed bytes are not: the packet bytes as handed to Send).
class FakeTcpClient : public qv::TcpClient {
public:
    enum class Outcome { Succeed, NeverComplete, Fail, NoHandle };

    FakeTcpClient(std::string host, int port) : TcpClient(std::move(host), port, true) {}

    std::shared_ptr<qv::PendingConnect> ConnectAsync() override;
    bool Connected() const override { return connected; }
    bool SetKey(std::span<const uint8_t> key) override {
        keys.emplace_back(key.begin(), key.end());
        return acceptKey;
    }
    void Send(std::span<const uint8_t> packet) override {
        if (connected) sent.emplace_back(packet.begin(), packet.end());
        ++sendCalls;
    }
    void SendPacket(const qv::PacketData& packet) override { Send(packet.ToArray()); }
    std::optional<qv::Bytes> DequeuePacket() override;
    void Close() override {
        connected = false;
        ++closeCalls;
    }

    // Queues a packet for the link to drain.
    void Deliver(uint16_t id, uint16_t seq, uint16_t ack, std::vector<uint8_t> body = {});
    void DeliverRaw(std::vector<uint8_t> bytes) { inbox.push_back(std::move(bytes)); }
    std::vector<qv::PacketData> SentPackets() const;

    std::deque<Outcome> outcomes;      // one per ConnectAsync; Succeed when empty
    std::vector<double> attemptTimes;  // monotonic seconds of each ConnectAsync
    std::vector<std::vector<uint8_t>> keys;
    std::vector<std::vector<uint8_t>> sent;
    std::deque<std::vector<uint8_t>> inbox;
    std::shared_ptr<qv::PendingConnect> pending;
    bool connected = false;
    bool acceptKey = true;  // what SetKey answers
    int sendCalls = 0;
    int closeCalls = 0;
};

// Makes Net open FakeTcpClients and remembers the last one.
struct FakeClients {
    FakeClients();
    ~FakeClients();
    std::shared_ptr<FakeTcpClient> last;
    std::vector<std::shared_ptr<FakeTcpClient>> all;
    // Applied to every new client before the link uses it.
    std::function<void(FakeTcpClient&)> setup;
};

// Ticks frames (1/60 s of the manual clock each) until the condition holds, sleeping a little
// real time between them, for at most `capMs` of real time. True when it held.
bool TickUntil(const std::function<bool()>& condition, int capMs = 5000);

}  // namespace nettest
