/*
 * Runs TcpClient over real loopback sockets against a far end driven from the test's own thread.
 * Connect keys the client, starts the connect, accepts it and waits until it is complete; after
 * that the client's receive thread fills a queue, which the tests empty with DequeuePacket. The
 * cipher state on both ends moves along with the bytes, so frames have to be built, written and
 * read in one order, and a new connection starts with fresh keys on both sides. As results come
 * from other threads, the tests poll for them with a limit of five seconds.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/FrameCodec.h"
#include "net/RC4.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/StalledListener.h"

namespace {

using qv::Bytes;

// The far end of one connection, written with plain POSIX calls and its own ciphers.
class Peer {
public:
    Peer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 in the zeroed address, so the system picks a free one, and getsockname
        // reads it back. No fixed port has to be free on the machine.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(::listen(listen_, 4), 0);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Peer() {
        CloseConnection();
        ::close(listen_);
    }
    bool Accept() {
        CloseConnection();
        pollfd p{listen_, POLLIN, 0};
        // Waiting in poll before accept4 bounds the wait: if no client connects within 5 s, the
        // test fails instead of hanging.
        if (::poll(&p, 1, 5000) <= 0) return false;
        fd_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        // Both key streams start over with each connection, to match a client that has just been
        // keyed. The new decoder also drops any partial frame left from the connection before.
        in_.SetKey(nettest::KeyBytes());
        out_.SetKey(nettest::KeyBytes());
        decoder_ = std::make_unique<qv::FrameDecoder>(&in_);
        return fd_ >= 0;
    }
    // Encoding moves out_ forward, so frames must be written in the order in which they were made.
    // A frame that is made but not written puts the two ends out of step.
    Bytes Frame(const Bytes& packet) { return *qv::FrameCodec::Encode(packet, true, &out_); }
    void Write(const Bytes& wire) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here; without it SIGPIPE
        // would end the whole test process.
        ASSERT_EQ(::send(fd_, wire.data(), wire.size(), MSG_NOSIGNAL), (ssize_t)wire.size());
    }
    // Packets read from the client, waiting at most 5 s for `count` of them.
    std::vector<Bytes> Read(size_t count) {
        std::vector<Bytes> got;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        uint8_t buf[65536];
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // Short polls bring the loop back to its deadline every 20 ms, even when nothing
            // arrives.
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            // One recv may hold part of a frame or several frames. The decoder carries the rest
            // over to the next call, so got can also end up with more than count packets.
            decoder_->Feed(std::span<uint8_t>(buf, static_cast<size_t>(n)), got);
        }
        return got;
    }
    // Every byte the client wrote, read until it closes (at most 5 s).
    Bytes ReadRawUntilClosed() {
        // The bytes go around the decoder, so even data that is no valid frame would show up in
        // the result.
        Bytes got;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        uint8_t buf[4096];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // 0 means the client closed in order, and a negative result, such as a reset, also
            // ends the reading.
            if (n <= 0) return got;
            got.insert(got.end(), buf, buf + n);
        }
        ADD_FAILURE() << "the client did not close";
        return got;
    }
    void CloseConnection() {
        // Setting the descriptor to -1 makes repeated calls harmless; Accept and the destructor
        // both call this without knowing whether a connection is open.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    uint16_t port = 0;

private:
    int listen_ = -1;
    int fd_ = -1;
    // One cipher for each direction, because RC4 state advances with every byte and the two
    // directions carry different amounts.
    qv::RC4 in_, out_;
    // Holds a pointer to in_ and is declared after it, so it is destroyed first.
    std::unique_ptr<qv::FrameDecoder> decoder_;
};

class TcpClientTest : public qvtest::EngineTest {
protected:
    // The condition is tested before the clock, so one that already holds returns at once. False
    // means it did not come true within 5 s.
    bool Wait(const std::function<bool()>& condition) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Keys, connects and accepts; the client's receive thread then runs.
    void Connect(qv::TcpClient& client) {
        // The key goes in before the connect starts, because the receive thread needs its cipher
        // as soon as data can arrive.
        client.SetKey(nettest::KeyBytes());
        auto pending = client.ConnectAsync();
        ASSERT_TRUE(pending);
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(Wait([&] { return pending->IsCompleted(); }));
        ASSERT_TRUE(pending->Succeeded());
        ASSERT_TRUE(client.Connected());
    }
    // Each poll empties the queue into got, so packets that arrive one by one are gathered in
    // order. If too few come in time, the shorter list is returned and the caller's comparison
    // fails.
    std::vector<Bytes> Dequeue(qv::TcpClient& client, size_t count) {
        std::vector<Bytes> got;
        Wait([&] {
            while (auto p = client.DequeuePacket()) got.push_back(std::move(*p));
            return got.size() >= count;
        });
        return got;
    }
    // Being a fixture member, it outlives the client that each test declares in its body.
    Peer peer;
};

// Byte i is i * 7 + salt modulo 256, so Pattern(3, 2) is 2, 9, 16. A different salt for each
// packet makes swapped or mixed packets visible.
Bytes Pattern(size_t n, uint8_t salt) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + salt);
    return b;
}

TEST_F(TcpClientTest, FramesTravelBothWaysOnOneKeyStreamPerDirection) {
    qv::TcpClient client("127.0.0.1", peer.port, true);
    Connect(client);
    const std::vector<Bytes> down = {Pattern(6, 1), Pattern(5000, 2), Pattern(129, 3), Pattern(40000, 4)};
    // The frames are joined into a single write, so the client has to find the packet borders
    // itself and cannot rely on one read for each packet.
    Bytes wire;
    for (const auto& p : down) {
        Bytes f = peer.Frame(p);
        wire.insert(wire.end(), f.begin(), f.end());
    }
    peer.Write(wire);
    EXPECT_EQ(Dequeue(client, down.size()), down);

    const std::vector<Bytes> up = {Pattern(10, 5), Pattern(3000, 6), Pattern(128, 7)};
    for (const auto& p : up) client.Send(p);
    EXPECT_EQ(peer.Read(up.size()), up);
    client.Close();
    EXPECT_FALSE(client.Connected());
}

TEST_F(TcpClientTest, PeerCloseEndsTheConnectionAndKeepsQueuedPackets) {
    qv::TcpClient client("127.0.0.1", peer.port, true);
    Connect(client);
    peer.Write(peer.Frame(Pattern(20, 1)));
    // The packet must be in the queue before the peer closes. Otherwise the test would depend on
    // which of the two the client sees first.
    ASSERT_TRUE(Wait([&] { return client.QueuedPackets() == 1; }));
    peer.CloseConnection();
    ASSERT_TRUE(Wait([&] { return !client.Connected(); }));
    EXPECT_TRUE(Wait([&] { return log.Contains("Close Socket"); }));
    auto packet = client.DequeuePacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(*packet, Pattern(20, 1));
    EXPECT_FALSE(client.DequeuePacket());
    client.Send(Pattern(10, 1));  // no socket: dropped quietly
    client.Close();
}

TEST_F(TcpClientTest, ConnectionCutInsideAFrameIsClosedAndReported) {
    qv::TcpClient client("127.0.0.1", peer.port, true);
    Connect(client);
    Bytes frame = peer.Frame(Pattern(1000, 9));
    // Half of the frame arrives, then the pause gives the receive thread time to take it in before
    // the end of the stream. Nothing of such a packet may reach the queue.
    frame.resize(frame.size() / 2);
    peer.Write(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.CloseConnection();
    ASSERT_TRUE(Wait([&] { return !client.Connected(); }));
    EXPECT_TRUE(Wait([&] { return log.Contains("connection ended in the middle of a frame"); }));
    EXPECT_FALSE(client.DequeuePacket());
}

TEST_F(TcpClientTest, CloseReturnsWhileThePeerStallsInsideAFrame) {
    qv::TcpClient client("127.0.0.1", peer.port, true);
    Connect(client);
    Bytes frame = peer.Frame(Pattern(500, 9));
    // Ten bytes begin a frame for a 500-byte packet, and the connection stays open, so the receive
    // thread is left waiting for the rest when Close is called.
    frame.resize(10);
    peer.Write(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.Close();  // must not wait for bytes that never come
    EXPECT_FALSE(client.Connected());
    client.Close();
}

TEST_F(TcpClientTest, ReKeyingClosesTheOldConnectionAndRestartsBothStreams) {
    qv::TcpClient client("127.0.0.1", peer.port, true);
    Connect(client);
    // Traffic in both directions moves both key streams away from their start. Without it the
    // second connection would work even if the streams were not restarted.
    client.Send(Pattern(50, 1));
    ASSERT_EQ(peer.Read(1).size(), 1u);
    peer.Write(peer.Frame(Pattern(50, 2)));
    ASSERT_EQ(Dequeue(client, 1).size(), 1u);

    Connect(client);  // SetKey first: the old receive thread has ended before the re-key
    client.Send(Pattern(60, 3));
    // The peer's ciphers were reset in Accept, so it can read this packet only if the client's
    // send stream also began again; the next exchange checks the receive stream in the same way.
    EXPECT_EQ(peer.Read(1), (std::vector<Bytes>{Pattern(60, 3)}));
    peer.Write(peer.Frame(Pattern(60, 4)));
    EXPECT_EQ(Dequeue(client, 1), (std::vector<Bytes>{Pattern(60, 4)}));
}

// Without a key the cipher would leave every byte as it is: an unkeyed client, never keyed or
// given a key its cipher refuses, sends nothing at all and reads nothing.
TEST_F(TcpClientTest, AnUnkeyedClientPutsNothingOnTheWire) {
    for (bool triedAKey : {false, true}) {
        SCOPED_TRACE(triedAKey ? "empty key" : "never keyed");
        // Both passes look for the same messages, so those of the first pass must not satisfy the
        // second.
        log.Clear();
        qv::TcpClient client("127.0.0.1", peer.port, true);
        if (triedAKey) {
            EXPECT_FALSE(client.SetKey({}));
        }
        // The connection itself needs no key and is expected to succeed; the refusal comes when
        // bytes are to be sent or read.
        auto pending = client.ConnectAsync();
        ASSERT_TRUE(pending);
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(Wait([&] { return pending->IsCompleted(); }));
        ASSERT_TRUE(client.Connected());
        client.Send(Pattern(10, 1));
        client.Send(Pattern(500, 2));
        client.SendPacket(qv::PacketData(qv::PacketHead(3, 1, 0), Pattern(20, 3)));
        // A properly keyed frame gives the client something to receive, so the empty queue below
        // means that it was refused and not that nothing came.
        peer.Write(peer.Frame(Pattern(30, 4)));
        EXPECT_TRUE(Wait([&] { return log.Contains("the receive cipher has no key"); }));
        EXPECT_FALSE(client.DequeuePacket());
        // The raw read ends when the client closes, so Close has to come first. An empty result
        // then covers all three sends above.
        client.Close();
        EXPECT_TRUE(peer.ReadRawUntilClosed().empty());
        EXPECT_TRUE(log.Contains("[TcpClient] the send cipher has no key: packet of 10 bytes not sent"));
    }
}

TEST_F(TcpClientTest, RefusedConnectCompletesUnconnected) {
    uint16_t port = peer.port;
    {
        // A listener is opened to obtain a port and closed again at the end of the block, so
        // nothing listens there when the client connects.
        Peer gone;
        port = gone.port;
    }
    qv::TcpClient client("127.0.0.1", port, true);
    client.Close();  // never connected: nothing happens
    auto pending = client.ConnectAsync();
    ASSERT_TRUE(pending);
    ASSERT_TRUE(Wait([&] { return pending->IsCompleted(); }));
    // A refused connect still completes; the failure is seen in Succeeded, which means something
    // once IsCompleted is true.
    EXPECT_FALSE(pending->Succeeded());
    EXPECT_FALSE(client.Connected());
    client.Close();

    // 70000 is above 65535, the largest port, so no connect is started and there is no pending
    // object to wait for.
    qv::TcpClient invalid("127.0.0.1", 70000, true);
    EXPECT_FALSE(invalid.ConnectAsync());
    EXPECT_TRUE(log.Contains("invalid port"));
}

// Close must not keep the main thread waiting for a handshake that never comes.
TEST_F(TcpClientTest, CloseCutsAPendingConnectShort) {
    // The listener leaves the handshake unanswered, which keeps the connect pending. Where the
    // kernel completes it anyway, the situation cannot be set up and the test is skipped.
    qvtest::StalledListener full;
    if (!full.stalled()) GTEST_SKIP() << "this kernel completes handshakes past a full accept queue";
    qv::TcpClient client("127.0.0.1", full.port(), true);
    auto pending = client.ConnectAsync();
    ASSERT_TRUE(pending);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the connect thread is waiting now
    EXPECT_FALSE(pending->IsCompleted());
    auto start = std::chrono::steady_clock::now();
    client.Close();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(100));
    // There is no Wait here on purpose: the pending connect must already be complete, and
    // unsuccessful, when Close returns.
    EXPECT_TRUE(pending->IsCompleted());
    EXPECT_FALSE(pending->Succeeded());
    EXPECT_FALSE(client.Connected());
}

}  // namespace
