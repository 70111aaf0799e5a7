/*
 * Runs TcpSocket against real peers on the loopback interface and checks its results, its error
 * texts and its use from two threads. Listener and EchoServer supply the other end with plain
 * socket calls, ConnectPair joins a socket to a listener within one thread, and ReceiveExactly
 * collects a stream that may arrive in pieces. Where a thread shares plain variables with the
 * test, they are read only after the join. Waits have caps or are ended by a Shutdown, so that a
 * broken socket tends to fail a test instead of hanging it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/TcpSocket.h"
#include "tests/support/EngineTest.h"
#include "tests/support/StalledListener.h"

namespace {

using engine::ReceiveResult;
using engine::SocketStatus;
using engine::TcpSocket;
using namespace std::chrono_literals;

// A listening socket on loopback made with plain POSIX calls (the engine has no listener).
class Listener {
public:
    // A failed step leaves the descriptor at -1, which ok() reports; the constructor itself raises
    // nothing. That is how a machine without IPv6 shows itself to the tests.
    explicit Listener(int family = AF_INET, int backlog = 16) {
        fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Large enough and aligned for both address families. The zeroed port asks the kernel for
        // a free one, so that parallel runs do not collide on a fixed number.
        sockaddr_storage storage{};
        socklen_t len;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof *a;
        }
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&storage), len) != 0 || ::listen(fd_, backlog) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &len);
        // The chosen port is known only after getsockname, and both families store it in network
        // byte order.
        port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                         : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::uint16_t port() const { return port_; }
    // The next connection, or -1 after the cap.
    int Accept(int capMs = 10000) const {
        // accept4 alone could block without limit, so poll bounds the wait first. The listener's
        // destructor closes its own descriptor only, not the ones returned here.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, capMs) <= 0) return -1;
        return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// Echoes everything on one connection until the client closes.
class EchoServer {
public:
    // The thread starts in the constructor body, when listener_ is already built, and it uses that
    // member from then on. Because the destructor joins first, the listener outlives the thread.
    EchoServer() {
        thread_ = std::thread([this] {
            int fd = listener_.Accept();
            if (fd < 0) return;
            char buf[16384];
            for (;;) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                // Zero is the client's orderly close and a negative value an error; both end the
                // echo.
                if (n <= 0) break;
                // A send may take only part of the data. If 10000 of 16384 bytes go out, the next
                // round offers the other 6384 from offset 10000.
                for (ssize_t off = 0; off < n;) {
                    // MSG_NOSIGNAL turns a vanished client into an error return; the default
                    // SIGPIPE would end the whole test process.
                    ssize_t w = ::send(fd, buf + off, static_cast<size_t>(n - off), MSG_NOSIGNAL);
                    if (w <= 0) break;
                    off += w;
                }
            }
            ::close(fd);
        });
    }
    // Blocks until the echo loop ends, so the client has to close or shut down its side before
    // this runs. Without a client, the cap in Accept ends the thread.
    ~EchoServer() { thread_.join(); }
    std::uint16_t port() const { return listener_.port(); }

private:
    Listener listener_;
    std::thread thread_;
};

// Receives until `size` bytes, a close, an error or the cap.
std::string ReceiveExactly(TcpSocket& socket, std::size_t size) {
    std::string out;
    char buf[65536];
    auto end = std::chrono::steady_clock::now() + 30s;
    while (out.size() < size && std::chrono::steady_clock::now() < end) {
        // Asks for no more than is missing, so bytes past `size` stay in the socket. The
        // one-second slices bring control back to the loop, which can then check the 30 s cap. On
        // failure the caller gets what had arrived and notices by comparing.
        ReceiveResult r = socket.Receive(buf, std::min(sizeof buf, size - out.size()), 1000);
        if (r.status == SocketStatus::TimedOut) continue;
        if (r.status != SocketStatus::Ok) break;
        out.append(buf, r.bytes);
    }
    return out;
}

// Connects the socket to the listener and accepts the other end: the peer's descriptor, or -1
// (with the reason recorded as a failure) when either step fails.
int ConnectPair(const Listener& listener, TcpSocket& socket) {
    if (!listener.ok()) {
        ADD_FAILURE() << "the listener did not open";
        return -1;
    }
    if (!socket.Connect("127.0.0.1", listener.port(), 5000)) {
        ADD_FAILURE() << "connect failed: " << socket.LastError();
        return -1;
    }
    // Connecting before accepting works in a single thread, because the kernel completes the
    // handshake for a connection waiting in the listen queue.
    return listener.Accept();
}

using TcpSocketTest = qvtest::EngineTest;

TEST_F(TcpSocketTest, EchoesOverEachAddressFamily) {
    struct Case {
        const char* host;
        int family;
    };
    // "localhost" has to be resolved first, and the connection must end up on IPv4, since that
    // case listens there only.
    const Case cases[] = {{"127.0.0.1", AF_INET}, {"localhost", AF_INET}, {"::1", AF_INET6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Listener probe(c.family);
        if (!probe.ok()) {
            std::cout << "no loopback for family " << c.family << ", case skipped\n";
            continue;
        }
        std::thread server([&] {
            int fd = probe.Accept();
            char buf[64];
            ssize_t n = fd >= 0 ? ::recv(fd, buf, sizeof buf, 0) : -1;
            if (n > 0) ::send(fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL);
            if (fd >= 0) ::close(fd);
        });
        TcpSocket socket;
        bool connected = socket.Connect(c.host, probe.port(), 5000);
        // An ASSERT would leave the function while the server thread is still joinable, and
        // destroying such a thread terminates the program. After a failed connect the thread ends
        // by itself once Accept reaches its cap.
        EXPECT_TRUE(connected) << socket.LastError();
        if (connected) {
            EXPECT_TRUE(socket.IsConnected());
            EXPECT_EQ(socket.Send(std::string("ping")), SocketStatus::Ok);
            EXPECT_EQ(ReceiveExactly(socket, 4), "ping");
        }
        server.join();
        socket.Close();
        EXPECT_FALSE(socket.IsConnected());
    }
}

TEST_F(TcpSocketTest, RefusedPortFailsWithReason) {
    // Bound but not listening: the kernel answers with a reset.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Holding the port for the whole test keeps other programs from opening it, so the refusal is
    // dependable.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    TcpSocket socket;
    EXPECT_FALSE(socket.Connect("127.0.0.1", ntohs(addr.sin_port), 5000));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_NE(socket.LastError().find("refused"), std::string::npos) << socket.LastError();
    EXPECT_TRUE(log.Contains("[TcpSocket]"));
    ::close(fd);
}

TEST_F(TcpSocketTest, ConnectGivesUpAfterTheTimeOut) {
    qvtest::StalledListener full;
    // The test needs a handshake that stays unanswered; where the kernel completes it anyway,
    // Connect would succeed and there would be nothing to time.
    if (!full.stalled()) GTEST_SKIP() << "this kernel completes handshakes past a full accept queue";
    TcpSocket socket;
    EXPECT_FALSE(socket.Connect("127.0.0.1", full.port(), 200));
    EXPECT_NE(socket.LastError().find("timed out"), std::string::npos) << socket.LastError();
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(TcpSocketTest, ShutdownFromAnotherThreadEndsAPendingConnect) {
    qvtest::StalledListener full;
    if (!full.stalled()) GTEST_SKIP() << "this kernel completes handshakes past a full accept queue";
    TcpSocket socket;
    // `done` is read while the thread runs and so is atomic, whereas `connected` is read only
    // after the join. It starts as true, so a false can only come from Connect.
    std::atomic<bool> done{false};
    bool connected = true;
    std::thread connecting([&] {
        connected = socket.Connect("127.0.0.1", full.port(), 30000);
        done.store(true);
    });
    std::this_thread::sleep_for(50ms);  // let the handshake start waiting
    EXPECT_FALSE(done.load());
    // Should the thread be so slow that Connect has not begun yet, the outcome is the same,
    // because an earlier Shutdown refuses the connect too.
    socket.Shutdown();
    connecting.join();  // long before the 30 s time-out
    EXPECT_FALSE(connected);
    EXPECT_EQ(socket.LastError(), "connect interrupted");
    EXPECT_FALSE(socket.IsConnected());

    // A Shutdown before the connect starts refuses it too; Close makes the socket usable again.
    EXPECT_FALSE(socket.Connect("127.0.0.1", full.port(), 30000));
    EXPECT_EQ(socket.LastError(), "connect interrupted");
    socket.Close();
    // A fresh listener is needed, as connections to the stalled one still get no answer.
    Listener open;
    EXPECT_GE(ConnectPair(open, socket), 0);
}

TEST_F(TcpSocketTest, ReceiveTimesOutThenGetsDataThenSeesTheClose) {
    Listener listener;
    TcpSocket socket;
    int peer = ConnectPair(listener, socket);
    ASSERT_GE(peer, 0);

    char buf[16];
    ReceiveResult r = socket.Receive(buf, sizeof buf, 50);
    EXPECT_EQ(r.status, SocketStatus::TimedOut);
    EXPECT_EQ(r.bytes, 0u);
    // A time-out of zero looks once without waiting; finding nothing counts as TimedOut, not as an
    // error.
    EXPECT_EQ(socket.WaitReadable(0), SocketStatus::TimedOut);
    EXPECT_TRUE(socket.IsConnected());  // a time-out leaves the connection usable

    ASSERT_EQ(::send(peer, "hey", 3, 0), 3);
    // Waiting takes nothing out of the stream: the Receive after it still gets all three bytes.
    EXPECT_EQ(socket.WaitReadable(10000), SocketStatus::Ok);
    r = socket.Receive(buf, sizeof buf, 10000);
    ASSERT_EQ(r.status, SocketStatus::Ok);
    EXPECT_EQ(std::string(buf, r.bytes), "hey");
    EXPECT_EQ(r.Count(), 3);

    ::close(peer);
    EXPECT_EQ(socket.WaitReadable(10000), SocketStatus::Ok);  // a close is readable
    r = socket.Receive(buf, sizeof buf, 10000);
    EXPECT_EQ(r.status, SocketStatus::Closed);
    EXPECT_EQ(r.Count(), 0);
    // The socket counts as disconnected once a Receive has reported the close.
    EXPECT_FALSE(socket.IsConnected());
}

// Count folds status and size into one number in the manner of recv: the bytes on Ok, 0 on a
// close, -1 otherwise. Error and TimedOut both give -1, so only the status tells them apart.
TEST_F(TcpSocketTest, ResultCounts) {
    struct Case {
        ReceiveResult result;
        long count;
    };
    const Case cases[] = {
        {{SocketStatus::Ok, 12}, 12},
        {{SocketStatus::Closed, 0}, 0},
        {{SocketStatus::Error, 0}, -1},
        {{SocketStatus::TimedOut, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::SocketStatusName(c.result.status));
        EXPECT_EQ(c.result.Count(), c.count);
    }
}

TEST_F(TcpSocketTest, ReaderThreadAndWriterThreadTogether) {
    // More than the socket buffers hold: Send must wait for room while the reader drains the echo.
    constexpr std::size_t kSize = 8 << 20;
    std::string payload(kSize, '\0');
    // Takes bits 24 to 31 of the product: index 1 gives 0x9E and index 2 gives 0x3C. Lost,
    // repeated or swapped blocks then show up in the comparison, which a constant fill would hide.
    for (std::size_t i = 0; i < kSize; ++i) payload[i] = static_cast<char>((i * 2654435761u) >> 24);
    EchoServer echo;
    TcpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", echo.port(), 5000)) << socket.LastError();
    std::string received;
    // The reader has to run during the Send. With nobody draining the echo, the server would block
    // in its own send, stop receiving, and the Send here would never find room.
    std::thread reader([&] { received = ReceiveExactly(socket, kSize); });
    EXPECT_EQ(socket.Send(payload.data(), payload.size()), SocketStatus::Ok) << socket.LastError();
    reader.join();
    // EXPECT_EQ would print both 8 MiB strings on a failure; this reports only the sizes.
    EXPECT_TRUE(received == payload) << "received " << received.size() << " of " << kSize << " bytes";
    // Ending the connection stops the server's recv loop, which the join in EchoServer's
    // destructor waits for.
    socket.Shutdown();
    socket.Close();
}

TEST_F(TcpSocketTest, ShutdownWakesABlockedReader) {
    EchoServer echo;
    TcpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", echo.port(), 5000)) << socket.LastError();
    std::atomic<bool> inside{false};
    ReceiveResult result;
    std::thread reader([&] {
        char buf[64];
        inside = true;
        result = socket.Receive(buf, sizeof buf, -1);  // no time-out: only Shutdown ends it
    });
    while (!inside) std::this_thread::sleep_for(1ms);
    // The flag is set just before Receive is called, so this pause gives the reader time to really
    // block inside it.
    std::this_thread::sleep_for(20ms);
    socket.Shutdown();
    reader.join();
    EXPECT_EQ(result.status, SocketStatus::Closed);
    EXPECT_FALSE(socket.IsConnected());
    // Close waits until the reader has been joined, so the two never use the socket at the same
    // time.
    socket.Close();
}

TEST_F(TcpSocketTest, SendToAResetPeerFailsWithoutSignal) {
    Listener listener;
    TcpSocket socket;
    int peer = ConnectPair(listener, socket);
    ASSERT_GE(peer, 0);
    linger hard{1, 0};  // close with a reset instead of an orderly close
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(peer);

    SocketStatus status = SocketStatus::Ok;
    const std::string chunk(4096, 'x');
    // The first sends may still be accepted locally; the reset shows up within a few.
    for (int i = 0; i < 1000 && status == SocketStatus::Ok; ++i) {
        status = socket.Send(chunk, 1000);
        // Gives the reset time to arrive. The loop stops at the first status other than Ok, or
        // after 1000 tries if none comes.
        if (status == SocketStatus::Ok) std::this_thread::sleep_for(1ms);
    }
    // Getting here is part of the check: a SIGPIPE raised by one of the sends would have ended the
    // process.
    EXPECT_EQ(status, SocketStatus::Error);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_NE(socket.LastError(), "");
    EXPECT_TRUE(log.Contains("[TcpSocket]"));
}

TEST_F(TcpSocketTest, UseWithoutConnectionIsAnError) {
    TcpSocket socket;
    char buf[4];
    EXPECT_EQ(socket.Send(std::string("x")), SocketStatus::Error);
    // Even with a zero time-out the missing connection is reported as Error, not as TimedOut.
    EXPECT_EQ(socket.Receive(buf, sizeof buf, 0).status, SocketStatus::Error);
    EXPECT_EQ(socket.WaitReadable(0), SocketStatus::Error);
    EXPECT_NE(socket.LastError(), "");
    socket.Shutdown();
    socket.Close();  // both harmless when never connected
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(TcpSocketTest, SecondConnectIsRefusedWhileConnected) {
    Listener listener;
    ASSERT_TRUE(listener.ok());
    TcpSocket socket;
    // Nothing accepts here; the listen queue alone lets the handshakes complete.
    ASSERT_TRUE(socket.Connect("127.0.0.1", listener.port(), 5000)) << socket.LastError();
    EXPECT_FALSE(socket.Connect("127.0.0.1", listener.port(), 5000));
    EXPECT_NE(socket.LastError().find("already connected"), std::string::npos);
    // The refused attempt must leave the first connection as it was.
    EXPECT_TRUE(socket.IsConnected());
    socket.Close();
    // After Close the same object connects again.
    EXPECT_TRUE(socket.Connect("127.0.0.1", listener.port(), 5000)) << socket.LastError();
}

}  // namespace
